// The Windows run: the Win32 side of every platform interface, assembled
// around RunUtility. Windows-only.
#pragma once

#include <windows.h>

#include "platform/message_pump.h"

namespace velmorastine {

// Runs the utility with loopPump as the main loop's pump (the product
// passes a Win32MessagePump) and returns the process exit code.
int RunOnWin32(HINSTANCE instance, HINSTANCE previous, int showCommand, MessagePump& loopPump);

}  // namespace velmorastine
