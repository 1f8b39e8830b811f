// The entry point: the Windows run with the real message pump.
#include <windows.h>

#include "main/win32_app.h"
#include "platform/win32/win32_platform.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR /*commandLine*/, int showCommand) {
  velmorastine::Win32MessagePump pump;
  return velmorastine::RunOnWin32(instance, previous, showCommand, pump);
}
