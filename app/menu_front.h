// Where the front goes once the tray menu closes. The tray window must
// take the front to show its menu; left there, the hidden window would take
// every key a dart sends, and an Alt or F10 would start its keyboard menu.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace velmorastine {

// What a chosen menu item opens.
enum class MenuItemOpens : std::uint8_t {
  Nothing,         // a reload, the pause, Exit, or no choice at all
  OurWindow,       // the board window, which takes the front itself
  AnotherProgram,  // the settings file's editor, which takes the front itself
};

struct MenuClosed {
  WindowHandle before;  // in front at the press, before the tray window took the front
  bool beforeExists;    // before is still a window once the menu closed
  WindowHandle now;     // in front once the menu closed
  WindowHandle tray;    // the tray window
  MenuItemOpens chosen;
};

// A window as a candidate for the front once the menu closed.
struct FrontCandidate {
  WindowHandle window;
  bool visible;
  bool toolWindow;        // WS_EX_TOOLWINDOW: a tip, a balloon, a floating palette
  const char* className;  // its window class
};

// Whether a window is one the front goes back to: a visible window that is
// neither the tray window, nor a tool window, nor one of the shell's own
// (the taskbar, the notification area, the desktop). A press on the icon
// gives the front to the notification area's window (as a click on the
// taskbar does), so the window that had it before is then the topmost
// one that is not.
bool TakesFrontBack(const FrontCandidate& candidate, WindowHandle tray);

// True when the window in front before the menu gets the front back: it
// still exists, nothing else took the front while the menu was open (the
// front is still the tray window's, or nobody's), and the item chosen
// opens no window that takes the front itself.
bool GivesFrontBack(const MenuClosed& closed);

}  // namespace velmorastine
