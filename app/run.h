// The utility's whole life on its one thread: guard, settings, tray
// window, input set-up, main loop, shutdown.
#pragma once

#include "app/main_loop.h"
#include "input/input_manager.h"
#include "platform/board_display.h"
#include "platform/debug_output.h"
#include "platform/file_shell.h"
#include "platform/folder_files.h"
#include "platform/foreground.h"
#include "platform/instance_guard.h"
#include "platform/module_path.h"
#include "platform/notification_state.h"
#include "platform/profile_store.h"
#include "platform/run_at_logon.h"
#include "platform/tray_balloon.h"
#include "platform/tray_icon_image.h"
#include "platform/tray_tip.h"
#include "platform/tray_window.h"
#include "settings/settings.h"

struct AppPlatform {
  InstanceGuard& guard;
  ProfileStore& profile;
  ModulePath& module;
  WindowSetup& window;
  TrayTip& tip;
  FileShell& files;
  InputPlatform input;
  LoopPlatform loop;
  DebugOutput& debug;
  Foreground& foreground;
  BoardDisplay& board;
  // The tray menu's pause and start-with-Windows items, and the balloons.
  TrayIconImage& icon;
  TrayBalloon& balloon;
  NotificationState& notifications;
  RunAtLogon& logon;
  FolderFiles& folders;  // the maps folder beside the exe
};

// Returns the process exit code: 0 for a second instance, -1 when the tray
// window or the input set-up fails, otherwise the quit message's code. A
// start-up that fails writes which step failed, and its status, to the
// debug output; so does each change of the board's state in the loop.
int RunUtility(const AppPlatform& p, Settings& settings, InstanceHandle instance,
               InstanceHandle previous, int showCommand);
