#include "app/run.h"

#include <cstddef>
#include <new>

#include "app/board_view.h"
#include "app/session.h"
#include "base/text_line.h"
#include "settings/settings_problems.h"

namespace {

constexpr HResult StatusOutOfMemory = static_cast<HResult>(0x8007000Eu);  // E_OUTOFMEMORY

// "velmorastine: start-up failed: keyboard SetDataFormat returned 0x80070057"
void ReportStartUpFailure(DebugOutput& debug, const char* device, const char* step,
                          HResult status) {
  TextLine<128> line;
  line << "velmorastine: start-up failed: ";
  if (device != nullptr) line << device << " ";
  line << step << " returned " << Hex32{static_cast<std::uint32_t>(status)} << "\n";
  debug.Write(line.text());
}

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

  // The mistakes each read of the settings finds: allocated once, cleared
  // and filled afresh at start-up and at every reload.
  SettingsProblems* problems = new (std::nothrow) SettingsProblems;
  if (problems == nullptr) {
    ReportStartUpFailure(debug, nullptr, "settings problem list allocation", StatusOutOfMemory);
    return -1;
  }
  ClearProblems(*problems);
  LoadSettings(settings, p.system.profile, p.system.module, &debug, problems);

  // A window that cannot be made is a failure, never a normal end.
  // Outlives every message the window handles during this run.
  TrayRequests requests{};
  WindowHandle window = nullptr;
  const HResult made = p.tray.window.Create(instance, previous, showCommand, &requests, &window);
  if (made < 0) {
    ReportStartUpFailure(debug, nullptr, "tray window creation", made);
    return -1;
  }

  // Allocated once; every poll works inside it.
  InputManager* input = new (std::nothrow) InputManager(p.input);
  if (input == nullptr) {
    ReportStartUpFailure(debug, nullptr, "InputManager allocation", StatusOutOfMemory);
    return -1;
  }
  // On a failed set-up the process ends at once; the system reclaims the
  // devices and the window.
  if (input->Init(instance, window) < 0) {
    const SetupFailure& failed = input->FailedStep();
    ReportStartUpFailure(debug, failed.device, failed.call, failed.status);
    return -1;
  }

  LoadedMaps* maps = new (std::nothrow) LoadedMaps;
  if (maps == nullptr) {
    ReportStartUpFailure(debug, nullptr, "game map allocation", StatusOutOfMemory);
    return -1;
  }
  LoadMaps(*maps, p.system, *problems);

  // The board window's model: it shows and changes [KEYCODE] and the game
  // maps in the records the loop reads.
  BoardView boardView =
      MakeBoardView(settings, &maps->maps, p.system.profile, p.system.module, p.loop.clock);
  boardView.problems = problems;  // what the last read of the settings found
  boardView.programs = &p.system.programs;
  boardView.folders = &p.system.folders;  // where "Save map as file…" writes
  Session session(*input, requests, window, p, settings, *maps, *problems, boardView);
  session.ShowState();  // no board found shows at once, not at the first poll
  requests.menuState = &session;
  const std::uintptr_t code = RunMainLoop(p.loop, session, settings);
  requests.menuState = nullptr;  // the window outlives the session

  p.tray.board.Close();  // before the model it paints goes
  input->Release();
  delete input;  // runs Release once more, which finds nothing left
  delete maps;
  delete problems;
  // Gone already after Exit; still there when the quit came from outside.
  p.tray.window.Destroy(window);
  return static_cast<int>(code);
}
