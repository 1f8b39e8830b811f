#include "app/run.h"

#include <new>

#include "app/board_tip.h"

namespace {

// The main loop's view of the run: the input object, the requests the
// tray window noted while it handled the message just dispatched, and the
// icon's tip, which follows the board's state. A request is served here,
// between two turns of the loop, so a key stroke in progress always ends
// with the code and the hold it began with.
class LoopInput {
 public:
  LoopInput(InputManager& input, TrayRequests& requests, TrayTip& tip, WindowHandle window,
            const AppPlatform& platform, Settings& settings)
      : input_(input),
        requests_(requests),
        tip_(tip),
        window_(window),
        platform_(platform),
        settings_(settings) {}

  HResult Poll() {
    const HResult status = input_.Poll();
    ShowBoardState();
    return status;
  }
  std::int32_t GetFiredButton() const { return input_.GetFiredButton(); }

  void ShowBoardState() { FollowBoardState(tip_, window_, input_.boardState, &shown_); }

  void ServeRequests() {
    if (requests_.devicesChanged) {
      requests_.devicesChanged = false;
      input_.DevicesChanged();
      ShowBoardState();
    }
    if (requests_.reloadSettings) {
      requests_.reloadSettings = false;
      // The loop reads the record afresh at each use; its pacing tick, the
      // tracker and the devices are left as they are.
      ReloadSettings(settings_, platform_.profile, platform_.module);
    }
    if (requests_.openSettings) {
      requests_.openSettings = false;
      OpenSettingsFile(settings_, platform_.profile, platform_.module, platform_.files);
    }
  }

 private:
  InputManager& input_;
  TrayRequests& requests_;
  TrayTip& tip_;
  WindowHandle window_;
  ShownTip shown_;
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
  if (p.window.Create(instance, previous, showCommand, &requests, &window) < 0) return -1;

  // Allocated once; every poll works inside it.
  InputManager* input = new (std::nothrow) InputManager(p.input);
  if (input == nullptr) return -1;
  // On a failed set-up the process ends at once; the system reclaims the
  // devices and the window.
  if (input->Init(instance, window) < 0) return -1;

  LoopInput loopInput(*input, requests, p.tip, window, p, settings);
  loopInput.ShowBoardState();  // no board found shows at once, not at the first poll
  const std::uintptr_t code = RunMainLoop(p.loop, loopInput, settings);

  input->Release();
  delete input;  // runs Release once more, which finds nothing left
  // Gone already after Exit; still there when the quit came from outside.
  p.window.Destroy(window);
  return static_cast<int>(code);
}
