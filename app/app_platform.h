// Every port the run reaches, in four groups: the system around it, the
// board's input, the main loop's pace and strokes, and the windows the
// player sees (the tray icon and its menu, the board window).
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
#include "platform/program_list.h"
#include "platform/run_at_logon.h"
#include "platform/tray_balloon.h"
#include "platform/tray_icon.h"
#include "platform/tray_tip.h"
#include "platform/tray_window.h"

// The system: one copy at a time, the settings file and the maps folder
// beside it, the program in front and the others running, the log-on
// entry, whether the user is busy, and the debug output.
struct SystemPorts {
  InstanceGuard& guard;
  ProfileStore& profile;
  ModulePath& module;
  FileShell& files;
  FolderFiles& folders;  // the maps folder beside the exe
  Foreground& foreground;
  ProgramList& programs;
  RunAtLogon& logon;
  NotificationState& notifications;
  DebugOutput& debug;
};

// What the player sees: the tray window, its icon's tip and picture and
// its balloons, and the board window.
struct TrayPorts {
  TrayWindow& window;
  TrayTip& tip;
  TrayIcon& icon;
  TrayBalloon& balloon;
  BoardDisplay& board;
};

struct AppPlatform {
  SystemPorts system;
  InputPlatform input;
  LoopPlatform loop;
  TrayPorts tray;
};
