#include "app/run.h"

#include <cstddef>
#include <new>

#include "app/board_view.h"
#include "app/failure_report.h"
#include "app/handover.h"
#include "app/input_side.h"
#include "app/session.h"
#include "app/window_loop.h"
#include "base/text_line.h"
#include "settings/settings_problems.h"

namespace {

constexpr HResult StatusOutOfMemory = static_cast<HResult>(0x8007000Eu);  // E_OUTOFMEMORY

// "velmorastine: start-up failed: keyboard SetDataFormat returned 0x80070057"
int StartUpFailed(DebugOutput& debug, const Failure& failure) {
  ReportFailure(debug, "start-up failed", failure);
  return -1;
}

// What the run allocates once, before the loops start: a stroke, a reload
// and a report allocate nothing.
struct RunRecords {
  SettingsProblems problems;
  LoadedMaps maps;
  Handover handover;
};

}  // namespace

int RunUtility(const AppPlatform& p, Settings& settings, InstanceHandle instance,
               InstanceHandle previous, int showCommand) {
  DebugOutput& debug = p.system.debug;
  // A second copy leaves before it touches the settings file, and asks the
  // copy that runs to show its board window: the player who starts it
  // again is looking for it.
  if (p.system.guard.AnotherInstanceRuns()) {
    p.tray.window.ShowRunningCopysBoard();
    return 0;
  }

  RunRecords* records = new (std::nothrow) RunRecords;
  if (records == nullptr)
    return StartUpFailed(debug, HResultFailure("run record allocation", StatusOutOfMemory));
  SettingsProblems& problems = records->problems;
  ClearProblems(problems);
  LoadSettings(settings, p.system.profile, p.system.module, &debug, &problems);

  // A window that cannot be made is a failure, never a normal end.
  // Outlives every message the window handles during this run.
  TrayRequests requests{};
  WindowHandle window = nullptr;
  const HResult made = p.tray.window.Create(instance, previous, showCommand, &requests, &window);
  if (made < 0) return StartUpFailed(debug, HResultFailure("tray window creation", made));

  LoadMaps(records->maps, p.system, problems);

  // Allocated once; every poll works inside it.
  InputManager* input = new (std::nothrow) InputManager(p.input);
  if (input == nullptr)
    return StartUpFailed(debug, HResultFailure("InputManager allocation", StatusOutOfMemory));
  const InputSidePorts inputPorts{p.loop.clock,        p.loop.keys,     p.loop.layout,
                                  p.system.foreground, p.system.module, p.tray.board,
                                  p.system.debug,      p.loop.thread};
  InputThreadWork* work =
      new (std::nothrow) InputThreadWork(*input, records->handover, inputPorts, instance, window);
  if (work == nullptr)
    return StartUpFailed(debug, HResultFailure("input thread allocation", StatusOutOfMemory));

  // The board window's model: it shows and changes [KEYCODE] and the game
  // maps of the window side, which hands each change to the input thread.
  BoardView boardView =
      MakeBoardView(settings, &records->maps.maps, p.system.profile, p.system.module, p.loop.clock);
  boardView.problems = &problems;  // what the last read of the settings found
  boardView.programs = &p.system.programs;
  boardView.folders = &p.system.folders;  // where "Save map as file…" writes

  // The first rules go over before the thread starts; the thread sets the
  // devices up on itself, bound to the tray window.
  {
    DartRules& draft = records->handover.rules.Draft();
    draft.settings = settings;
    draft.maps = records->maps.maps;
    records->handover.rules.Publish();
  }
  const HResult started = p.loop.thread.Start(*work, p.input.boardEvent, window);
  if (started < 0) {
    // On a failed set-up the process ends at once; the system reclaims the
    // devices and the window.
    const Failure& failed = work->FailedStep();
    return StartUpFailed(debug,
                         failed.failed() ? failed : HResultFailure("input thread start", started));
  }

  Session session(records->handover, requests, window, p, settings, records->maps, problems,
                  boardView, work->StartState());
  session.PublishRules();  // the board view's generation counted as handed over
  session.ShowState();     // no board found shows at once
  requests.menuState = &session;
  requests.input = &session;
  session.TakeReports();  // what the thread told before the link was there
  const std::uintptr_t code =
      RunWindowLoop(p.loop.pump, p.loop.clock, session, RequestServeInterval);
  // A quit from outside leaves the window: the thread ends before it goes.
  session.StopInput();
  requests.menuState = nullptr;  // the window outlives the session
  requests.input = nullptr;

  p.tray.board.Close();  // before the model it paints goes
  // A thread that did not end may still reach them: the process's end
  // reclaims them then.
  if (session.InputEnded()) {
    delete work;
    delete input;  // runs Release once more, which finds nothing left
    delete records;
  }
  // Gone already after Exit; still there when the quit came from outside.
  p.tray.window.Destroy(window);
  return static_cast<int>(code);
}
