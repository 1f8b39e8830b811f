// The tray window as the core sees it: the hidden window that owns the
// notification-area icon and its menu. Its handlers only note what the
// player asked for; the main loop serves each request in its own turn.
#pragma once

#include <cstdint>

#include "platform/sockets.h"
#include "platform/tray_menu_state.h"
#include "platform/types.h"

namespace velmorastine {

// What the window notes, in the order the loop serves them.
enum class TrayRequest : std::uint8_t {
  DevicesChanged,          // a device arrived or went (the system's notice)
  ReloadSettings,          // the menu's reload item
  TogglePause,             // the menu's pause item
  ToggleStartWithWindows,  // the menu's start-with-Windows item
  OpenSettings,            // the menu's open item
  ShowBoard,               // the menu's board item, or a double-click on the icon
};
constexpr int TrayRequestCount = 6;

// What the tray window hands the run at once, in the handler itself: the
// input thread's reports (a posted message says they wait), and the close,
// before the window goes, since the devices are bound to it.
class TrayInputLink {
 public:
  virtual void TakeReports() = 0;
  // Ends the input thread, waiting a bounded time; again, it does nothing.
  virtual void StopInput() = 0;

 protected:
  ~TrayInputLink() = default;
};

// What the tray window hands the live feed at once: a socket's events, as
// its message (WSAAsyncSelect) tells them.
class TraySocketLink {
 public:
  virtual void SocketEvent(SocketHandle socket, std::uint32_t events, std::uint32_t error) = 0;

 protected:
  ~TraySocketLink() = default;
};

// What the tray window notes while it handles a message, for the main loop
// to serve in its own turn: whoever sent the message never waits for the
// work it asks for. The window reaches the record through its context.
struct TrayRequests {
  bool noted[TrayRequestCount];
  // What the menu's check marks show; null until the run can answer.
  TrayMenuState* menuState;
  // The input thread's link; null until it runs.
  TrayInputLink* input;
  // The live feed's sockets; null while there is no feed.
  TraySocketLink* sockets;

  void Note(TrayRequest request) { noted[static_cast<int>(request)] = true; }
  bool& operator[](TrayRequest request) { return noted[static_cast<int>(request)]; }
  bool operator[](TrayRequest request) const { return noted[static_cast<int>(request)]; }
};

// Making the window and ending it.
class TrayWindow {
 public:
  // Makes the tray window, which adds the icon, and shows it with
  // showCommand only to hide it at once (the window class is registered
  // when previous is null). A negative status when the window cannot be
  // made. The window notes its requests in *requests, which must outlive it.
  virtual HResult Create(InstanceHandle instance, InstanceHandle previous, int showCommand,
                         TrayRequests* requests, WindowHandle* window) = 0;
  // At shutdown: the window goes and takes the icon with it, also when the
  // loop ended on a quit message from outside. A window already gone is
  // left as it is.
  virtual void Destroy(WindowHandle window) = 0;
  // A second copy's last act: asks the tray window of the copy that runs
  // for its board window, as the menu's board item does. Posted, so a copy
  // that hangs never holds this one up; nothing happens when no such
  // window is found.
  virtual void ShowRunningCopysBoard() = 0;

 protected:
  ~TrayWindow() = default;
};

}  // namespace velmorastine
