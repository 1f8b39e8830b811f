// The entry point: builds the Win32 side of every platform interface and
// hands the whole run to RunUtility.
#include <windows.h>

#include "app/run.h"
#include "platform/win32/win32_direct_input.h"
#include "platform/win32/win32_platform.h"
#include "settings/settings.h"
#include "tray/tray_window.h"

#ifdef VELMORASTINE_SPIN_IDLE
// Bench-only build: idle turns return at once, so the loop spins on the
// clock as a loop that never waits would.
class SpinningPump final : public MessagePump {
 public:
  explicit SpinningPump(MessagePump& pump) : pump_(pump) {}
  bool Peek(Message* taken) override { return pump_.Peek(taken); }
  void Dispatch() override { pump_.Dispatch(); }
  void WaitForInput(std::uint32_t /*timeoutMs*/) override {}

 private:
  MessagePump& pump_;
};
#endif

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR /*commandLine*/, int showCommand) {
  // Before anything else: the window procedure loads the icon and the menu
  // with it, from inside window creation.
  StoreTrayInstance(instance);

  Win32InstanceGuard guard;
  Win32ProfileStore profile;
  Win32ModulePath module;
  TrayWindowSetup window;
  TrayIconTip tip;
  Win32FileShell files;
  Win32DirectInputApi directInput;
  Win32Clock clock;
  Win32Cursor cursor;
  Win32MessagePump pump;
#ifdef VELMORASTINE_SPIN_IDLE
  SpinningPump spinningPump(pump);
  MessagePump& loopPump = spinningPump;
#else
  MessagePump& loopPump = pump;
#endif
  Win32KeySender keys;
  Win32KeyLayout layout;
  Settings settings = DefaultSettings();  // lives for the whole run

  const AppPlatform platform{guard,
                             profile,
                             module,
                             window,
                             tip,
                             files,
                             InputPlatform{directInput, clock, cursor},
                             LoopPlatform{clock, loopPump, keys, layout}};
  return RunUtility(platform, settings, instance, previous, showCommand);
}
