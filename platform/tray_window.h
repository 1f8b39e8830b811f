#pragma once

#include "platform/tray_menu_state.h"
#include "platform/types.h"

// What the tray window notes while it handles a message, for the main loop
// to serve in its own turn: whoever sent the message never waits for the
// work it asks for. The window reaches the record through its context.
struct TrayRequests {
  bool devicesChanged;          // a device arrived or went (WM_DEVICECHANGE)
  bool reloadSettings;          // the menu's reload item
  bool openSettings;            // the menu's open item
  bool togglePause;             // the menu's pause item
  bool toggleStartWithWindows;  // the menu's start-with-Windows item
  bool showBoard;               // the menu's board item, or a double-click on the icon
  // What the menu's check marks show; null until the run can answer.
  TrayMenuState* menuState;
};

// The tray window's set-up and end.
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
  // A second copy's last act: posts the tray window of the copy that runs
  // the board item, as its menu sends it, so that copy shows its board
  // window. Posted, so a copy that hangs never holds this one up; nothing
  // happens when no such window is found.
  virtual void ShowRunningCopysBoard() = 0;

 protected:
  ~WindowSetup() = default;
};
