// The entry point: builds the Win32 side of every platform interface and
// hands the whole run to RunUtility.
#include <windows.h>

#include "app/run.h"
#include "platform/win32/win32_direct_input.h"
#include "platform/win32/win32_platform.h"
#include "settings/settings.h"
#include "tray/tray_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR /*commandLine*/, int showCommand) {
  // Before anything else: the window procedure loads the icon and the menu
  // with it, from inside window creation.
  StoreTrayInstance(instance);

  Win32InstanceGuard guard;
  Win32ProfileStore profile;
  Win32ModulePath module;
  TrayWindowSetup window;
  Win32DirectInputApi directInput;
  Win32Clock clock;
  Win32Cursor cursor;
  Win32MessagePump pump;
  Win32KeySender keys;
  static Settings settings = DefaultSettings();

  const AppPlatform platform{guard,
                             profile,
                             module,
                             window,
                             InputPlatform{directInput, clock, cursor},
                             LoopPlatform{clock, pump, keys}};
  return RunUtility(platform, settings, instance, previous, showCommand);
}
