#include "app/run.h"

#include <cstddef>
#include <new>

#include "app/balloons.h"
#include "app/board_tip.h"
#include "app/dart.h"
#include "app/start_with_windows.h"
#include "base/text_line.h"
#include "settings/settings_path.h"

namespace {

// One line of the debug output.
using DebugLine = TextLine<128>;

constexpr HResult StatusOutOfMemory = static_cast<HResult>(0x8007000Eu);  // E_OUTOFMEMORY

// "velmorastine: start-up failed: keyboard SetDataFormat returned 0x80070057"
void ReportStartUpFailure(DebugOutput& debug, const char* device, const char* step,
                          HResult status) {
  DebugLine line;
  line << "velmorastine: start-up failed: ";
  if (device != nullptr) line << device << " ";
  line << step << " returned " << Hex32{static_cast<std::uint32_t>(status)} << "\n";
  debug.Write(line.text());
}

// "velmorastine: dartboard lost": the tip's words, and "ready" for a board
// that answers again.
void ReportBoardState(DebugOutput& debug, BoardState boardState) {
  DebugLine line;
  line << (boardState == BoardState::Ready ? "velmorastine: dartboard ready" : BoardTip(boardState))
       << "\n";
  debug.Write(line.text());
}

// Passes that resuming may take to read what the board queued while the
// menu was open: a dart thrown then, or a held-repeat schedule catching up,
// each takes one pass. About a minute and a half of a held button.
constexpr int MostResumePasses = 256;

// The main loop's view of the run: the input object, the requests the
// tray window noted while it handled the message just dispatched, and the
// icon's tip, which follows the board's state (each change of that state is
// also written to the debug output). A request is served here,
// between two turns of the loop, so a key stroke in progress always ends
// with the code and the hold it began with. It also answers the menu's
// check marks.
class LoopInput final : public TrayMenuState {
 public:
  LoopInput(InputManager& input, TrayRequests& requests, WindowHandle window,
            const AppPlatform& platform, Settings& settings)
      : input_(input),
        requests_(requests),
        window_(window),
        notices_(StartBoardNotices(input.boardState)),
        platform_(platform),
        settings_(settings) {}

  bool Paused() override { return paused_; }
  bool StartsWithWindows() override {
    return ::StartsWithWindows(platform_.logon, platform_.module, platform_.debug);
  }

  HResult Poll() {
    const HResult status = input_.Poll();
    ShowBoardState();
    return status;
  }
  std::int32_t GetFiredButton() const { return input_.GetFiredButton(); }

  // What a fired button sends: its stroke in the settings, reported as a
  // dart whether sent or not. While paused nothing is sent; the board is
  // still read at every poll, so nothing waits to be sent at resume.
  bool PlanStroke(std::int32_t button, PlannedStroke* planned) {
    *planned = StrokeForButton(settings_, button, platform_.loop.layout);
    DartReport dart{button, settings_.keyCodes[button], nullptr, DartFate::Sent};
    if (paused_) dart.fate = DartFate::Paused;
    ReportDart(dart);
    return dart.fate == DartFate::Sent;
  }

  // Where a dart is told to the player.
  void ReportDart(const DartReport& /*dart*/) {}

  // The tip follows the board and the run's other states; each change of
  // the board's state is also written to the debug output, and a balloon
  // tells of a board that stops or starts serving darts.
  void ShowBoardState() {
    tipState_.boardState = input_.boardState;
    FollowTipState(platform_.tip, window_, tipState_, &shown_);
    if (reportedBoard_ != tipState_.boardState) {
      reportedBoard_ = tipState_.boardState;
      ReportBoardState(platform_.debug, reportedBoard_);
    }
    BalloonNotice notice{};
    if (BoardNoticeDue(&notices_, input_.boardState, platform_.loop.clock.Now(), &notice))
      ShowNotice(platform_.balloon, platform_.notifications, window_, notice);
  }

  // Pause and resume. Resuming first reads, still paused, whatever came
  // while the menu was open, so no dart of the pause is sent late.
  void TogglePause() {
    if (paused_) {
      for (int pass = 0; pass < MostResumePasses; ++pass) {
        input_.Poll();
        if (input_.GetFiredButton() < 0) break;
      }
    }
    paused_ = !paused_;
    platform_.debug.Write(paused_ ? "velmorastine: paused\n" : "velmorastine: resumed\n");
    platform_.icon.ShowPaused(window_, paused_);
    tipState_.paused = paused_;
    ShowBoardState();
  }

  // A reload from the menu, told by a balloon: the file read again, or,
  // when there is no usable file to read, the built-in keys in force.
  void Reload() {
    char path[SettingsPathCapacity];
    const bool fileRead = GetSettingsPath(platform_.module, path) && platform_.files.Exists(path);
    // The loop reads the record afresh at each use; its pacing tick, the
    // tracker and the devices are left as they are.
    ReloadSettings(settings_, platform_.profile, platform_.module);
    ShowNotice(platform_.balloon, platform_.notifications, window_, ReloadNotice(fileRead));
  }

  void ServeRequests() {
    if (requests_.devicesChanged) {
      requests_.devicesChanged = false;
      input_.DevicesChanged();
      ShowBoardState();
    }
    if (requests_.reloadSettings) {
      requests_.reloadSettings = false;
      Reload();
    }
    if (requests_.togglePause) {
      requests_.togglePause = false;
      TogglePause();
    }
    if (requests_.toggleStartWithWindows) {
      requests_.toggleStartWithWindows = false;
      ToggleStartWithWindows(platform_.logon, platform_.module, platform_.debug);
    }
    if (requests_.openSettings) {
      requests_.openSettings = false;
      OpenSettingsFile(settings_, platform_.profile, platform_.module, platform_.files);
    }
  }

 private:
  InputManager& input_;
  TrayRequests& requests_;
  WindowHandle window_;
  TipState tipState_;
  ShownTip shown_;
  BoardState reportedBoard_ = BoardState::Ready;  // the window starts with the ready tip
  BoardNotices notices_;
  bool paused_ = false;  // a start is never paused: nothing of it is kept
  const AppPlatform& platform_;
  Settings& settings_;
};

}  // namespace

int RunUtility(const AppPlatform& p, Settings& settings, InstanceHandle instance,
               InstanceHandle previous, int showCommand) {
  // A second copy leaves before it touches the settings file.
  if (p.guard.AnotherInstanceRuns()) return 0;

  LoadSettings(settings, p.profile, p.module);

  // A window that cannot be made is a failure, never a normal end.
  // Outlives every message the window handles during this run.
  TrayRequests requests{};
  WindowHandle window = nullptr;
  const HResult made = p.window.Create(instance, previous, showCommand, &requests, &window);
  if (made < 0) {
    ReportStartUpFailure(p.debug, nullptr, "tray window creation", made);
    return -1;
  }

  // Allocated once; every poll works inside it.
  InputManager* input = new (std::nothrow) InputManager(p.input);
  if (input == nullptr) {
    ReportStartUpFailure(p.debug, nullptr, "InputManager allocation", StatusOutOfMemory);
    return -1;
  }
  // On a failed set-up the process ends at once; the system reclaims the
  // devices and the window.
  if (input->Init(instance, window) < 0) {
    const SetupFailure& failed = input->FailedStep();
    ReportStartUpFailure(p.debug, failed.device, failed.call, failed.status);
    return -1;
  }

  LoopInput loopInput(*input, requests, window, p, settings);
  loopInput.ShowBoardState();  // no board found shows at once, not at the first poll
  requests.menuState = &loopInput;
  const std::uintptr_t code = RunMainLoop(p.loop, loopInput, settings);
  requests.menuState = nullptr;  // the window outlives the loop's view

  input->Release();
  delete input;  // runs Release once more, which finds nothing left
  // Gone already after Exit; still there when the quit came from outside.
  p.window.Destroy(window);
  return static_cast<int>(code);
}
