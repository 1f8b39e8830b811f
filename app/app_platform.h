// Every port the run reaches, in five groups: the system around it, the
// board's input, the two loops' pace, strokes and thread, the windows the
// player sees (the tray icon and its menu, the board window, the box of a
// failed start-up), and the live feed.
#pragma once

#include "feed/page.h"
#include "input/input_manager.h"
#include "platform/board_window.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/file_shell.h"
#include "platform/folder_files.h"
#include "platform/foreground.h"
#include "platform/input_thread.h"
#include "platform/instance_guard.h"
#include "platform/key_layout.h"
#include "platform/key_sender.h"
#include "platform/message_pump.h"
#include "platform/module_path.h"
#include "platform/profile_store.h"
#include "platform/program_list.h"
#include "platform/run_at_logon.h"
#include "platform/sockets.h"
#include "platform/start_up_alert.h"
#include "platform/throw_log_file.h"
#include "platform/tray_icon.h"
#include "platform/tray_window.h"

namespace velmorastine {

// The system: one copy at a time, the settings file, the maps folder and
// the throw log beside it, the program in front and the others running,
// the log-on entry, and the debug output.
struct SystemPorts {
  InstanceGuard& guard;
  ProfileStore& profile;
  ModulePath& module;
  FileShell& files;
  FolderFiles& folders;    // the maps folder and the throw log's beside the exe
  ThrowLogFile& throwLog;  // the throw log's file open
  Foreground& foreground;
  ProgramList& programs;
  RunAtLogon& logon;
  DebugOutput& debug;
};

// The clock both sides read, the window side's message queue, the input
// thread itself and the strokes it sends.
struct LoopPlatform {
  Clock& clock;
  MessagePump& pump;
  KeySender& keys;
  KeyLayout& layout;
  InputThread& thread;
};

// What the player sees: the tray window, its icon (the tip, the picture
// and the balloons over it), the board window, and the box of a failed
// start-up.
struct TrayPorts {
  TrayWindow& window;
  TrayIcon& icon;
  BoardWindow& board;
  StartUpAlert& alert;
};

// The live feed: its sockets, and its page's words from the string tables.
struct FeedPorts {
  Sockets& sockets;
  const FeedPhrases& phrases;
};

struct AppPlatform {
  SystemPorts system;
  InputPlatform input;
  LoopPlatform loop;
  TrayPorts tray;
  FeedPorts feed;
};

}  // namespace velmorastine
