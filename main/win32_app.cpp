#include "main/win32_app.h"

#include "app/run.h"
#include "platform/win32/win32_direct_input.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_sockets.h"
#include "settings/settings.h"
#include "ui/win32/board_window/window.h"
#include "ui/win32/phrases.h"
#include "ui/win32/tray_messages.h"
#include "ui/win32/win32_start_up_alert.h"
#include "ui/win32/win32_tray_window.h"

namespace velmorastine {

int RunOnWin32(HINSTANCE instance, HINSTANCE previous, int showCommand, MessagePump& loopPump) {
  Win32InstanceGuard guard;
  Win32ProfileStore profile;
  Win32ModulePath module;
  Win32TrayWindow window;
  Win32FileShell files;
  Win32DirectInputApi directInput;
  Win32DebugOutput debug;
  Win32Clock clock(&debug);
  Win32Cursor cursor;
  Win32KeySender keys;
  Win32KeyLayout layout;
  Win32Foreground foreground;
  Win32ProgramList programs;
  Win32BoardWindow board(instance);  // made on first use
  Win32TrayIcon icon;
  Win32StartUpAlert alert(instance);
  Win32RunAtLogon logon;
  Win32FolderFiles folders;
  Win32ThrowLogFile throwLog;
  Win32BoardSignal signal;  // outlives the input manager, which takes it back from the board
  Win32InputThread thread(WM_INPUT_REPORTS);
  Win32Sockets sockets(WM_FEED_SOCKET);
  LoadedFeedPhrases phrases(instance);
  Settings settings = DefaultSettings();  // lives for the whole run

  const AppPlatform platform{SystemPorts{guard, profile, module, files, folders, throwLog,
                                         foreground, programs, logon, debug},
                             InputPlatform{directInput, clock, cursor, signal.Event(), &debug},
                             LoopPlatform{clock, loopPump, keys, layout, thread},
                             TrayPorts{window, icon, board, alert},
                             FeedPorts{sockets, phrases.phrases}};
  const int code = RunUtility(platform, settings, instance, previous, showCommand);
  // An input thread that did not end within the close's wait still uses
  // the objects above: the process ends before they go.
  if (!thread.Join(0)) ExitProcess(static_cast<UINT>(code));
  return code;
}

}  // namespace velmorastine
