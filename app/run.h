// The utility's whole life: guard, settings, tray window, the input
// thread (which sets the devices up on itself), the window side's loop,
// shutdown.
#pragma once

#include "app/app_platform.h"
#include "settings/settings.h"

namespace velmorastine {

// Returns the process exit code: 0 for a second instance, -1 when the tray
// window or the input set-up fails, otherwise the quit message's code. A
// start-up that fails writes which step failed, and its status, to the
// debug output, and tells the player in a box (StartUpAlert) before it
// returns; a second instance shows none. Each change of the board's state
// in the loop goes to the debug output too.
int RunUtility(const AppPlatform& p, Settings& settings, InstanceHandle instance,
               InstanceHandle previous, int showCommand);

}  // namespace velmorastine
