#pragma once

#include "platform/types.h"

// The process-wide pieces of start-up: the single-instance guard and the
// tray window's set-up.
class InstanceGuard {
 public:
  // CreateMutexA(null, TRUE, "velmorastine Ver0.90"), then GetLastError:
  // true only when the answer is ERROR_ALREADY_EXISTS (183). The handle is
  // never closed; it lives as long as the process.
  virtual bool AnotherInstanceRuns() = 0;

 protected:
  ~InstanceGuard() = default;
};

// What the tray window notes while it handles a message, for the main loop
// to serve in its own turn: whoever sent the message never waits for the
// work it asks for. The window reaches the record through its own user data.
struct TrayRequests {
  bool devicesChanged;  // a device arrived or went (WM_DEVICECHANGE)
  bool reloadSettings;  // the menu's reload item
  bool openSettings;    // the menu's open item
};

// The tray icon's tip, changed while the utility runs.
class TrayTip {
 public:
  // Shell_NotifyIconA(NIM_MODIFY) of the window's icon with tip (ASCII, at
  // most 63 characters). The tip is kept: an icon added again for a
  // restarted notification area shows it too.
  virtual void SetTip(WindowHandle window, const char* tip) = 0;

 protected:
  ~TrayTip() = default;
};

class WindowSetup {
 public:
  // Registers the window class (when previous is null), creates the tray
  // window (which adds the icon), shows it with showCommand and hides it at
  // once. A negative status when the class or the window cannot be made.
  // The window notes its requests in *requests, which must outlive it.
  virtual HResult Create(InstanceHandle instance, InstanceHandle previous, int showCommand,
                         TrayRequests* requests, WindowHandle* window) = 0;
  // DestroyWindow, at shutdown: the window's destruction takes the icon
  // away also when the loop ended on a quit message from outside. A window
  // already destroyed is left as it is.
  virtual void Destroy(WindowHandle window) = 0;

 protected:
  ~WindowSetup() = default;
};

// The settings file as the user's own programs see it.
class FileShell {
 public:
  // GetFileAttributesA: true when anything exists at path.
  virtual bool Exists(const char* path) = 0;
  // ShellExecuteA(null, "open", path, null, null, SW_SHOWNORMAL): the file
  // in the user's default program for it. False when the shell refused.
  virtual bool Open(const char* path) = 0;

 protected:
  ~FileShell() = default;
};
