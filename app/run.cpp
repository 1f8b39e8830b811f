#include "app/run.h"

#include <cstddef>
#include <new>

#include "app/failure_report.h"
#include "app/feed_side.h"
#include "app/handover.h"
#include "app/input_side.h"
#include "app/session.h"
#include "app/start_up_notice.h"
#include "app/window_loop.h"
#include "base/text_line.h"
#include "board_window/view.h"
#include "settings/settings_problems.h"

namespace velmorastine {

namespace {

constexpr HResult StatusOutOfMemory = static_cast<HResult>(0x8007000Eu);  // E_OUTOFMEMORY

// The end of a failed start-up: the debug line names the step that failed
// and its status ("velmorastine: start-up failed: keyboard SetDataFormat
// returned 0x80070057"); a tray window already made goes, and its icon
// with it; then the box tells the player, and the run ends with -1 once
// the player closed it.
int StartUpFailed(const AppPlatform& p, StartUpStep step, const Failure& failure,
                  WindowHandle window = nullptr) {
  ReportFailure(p.system.debug, "start-up failed", failure);
  if (window != nullptr) p.tray.window.Destroy(window);
  p.tray.alert.Show(StartUpNoticeFor(step, failure));
  return -1;
}

// What the run allocates once, before the loops start: a stroke, a reload
// and a report allocate nothing.
struct RunRecords {
  explicit RunRecords(const SystemPorts& s)
      : log(s.throwLog, s.folders, s.module, s.debug, problems) {}
  SettingsProblems problems;
  LoadedMaps maps;
  Handover handover;
  SessionFigures figures{};
  ThrowLog log;  // its problems go to the list with the settings'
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

  RunRecords* records = new (std::nothrow) RunRecords(p.system);
  if (records == nullptr) {
    return StartUpFailed(p, StartUpStep::Allocation,
                         HResultFailure("run record allocation", StatusOutOfMemory));
  }
  SettingsProblems& problems = records->problems;
  ClearProblems(problems);
  LoadSettings(settings, p.system.profile, p.system.module, &debug, &problems);

  // A window that cannot be made is a failure, never a normal end.
  // Outlives every message the window handles during this run.
  TrayRequests requests{};
  WindowHandle window = nullptr;
  const HResult made = p.tray.window.Create(instance, previous, showCommand, &requests, &window);
  if (made < 0)
    return StartUpFailed(p, StartUpStep::TrayWindow, HResultFailure("tray window creation", made));

  LoadMaps(records->maps, p.system, problems);

  // Allocated once; every poll works inside it.
  InputManager* input = new (std::nothrow) InputManager(p.input);
  if (input == nullptr) {
    return StartUpFailed(p, StartUpStep::Allocation,
                         HResultFailure("InputManager allocation", StatusOutOfMemory), window);
  }
  const InputSidePorts inputPorts{p.loop.clock,        p.loop.keys,     p.loop.layout,
                                  p.system.foreground, p.system.module, p.tray.board,
                                  p.system.debug,      p.loop.thread};
  InputThreadWork* work =
      new (std::nothrow) InputThreadWork(*input, records->handover, inputPorts, instance, window);
  if (work == nullptr) {
    return StartUpFailed(p, StartUpStep::Allocation,
                         HResultFailure("input thread allocation", StatusOutOfMemory), window);
  }

  // The board window's model: it shows and changes [KEYCODE] and the game
  // maps of the window side, which hands each change to the input thread.
  BoardView boardView(settings, &records->maps.maps, p.system.profile, p.system.module,
                      p.loop.clock);
  boardView.SetProblems(&problems);  // what the last read of the settings found
  boardView.SetPrograms(&p.system.programs);
  boardView.SetFolders(&p.system.folders);  // where "Save map as file…" writes
  ResetFigures(records->figures);
  boardView.SetFigures(&records->figures);  // the session's, shown under the board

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
    // The devices are left as the failed set-up left them, for the end of
    // the process to reclaim: the thread that made them has ended.
    const Failure& failed = work->FailedStep();
    if (failed.failed()) return StartUpFailed(p, StartUpStep::InputSetUp, failed, window);
    return StartUpFailed(p, StartUpStep::InputThread, HResultFailure("input thread start", started),
                         window);
  }

  // The live feed, as [FEED] says: its sockets tell the tray window.
  FeedSide feed(p, window, work->StartState());
  feed.Apply(problems);
  requests.sockets = &feed;
  Session session(records->handover, requests, window, p, settings, records->maps, problems,
                  boardView, records->log, records->figures, work->StartState(), feed);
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
  requests.sockets = nullptr;
  feed.Stop();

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

}  // namespace velmorastine
