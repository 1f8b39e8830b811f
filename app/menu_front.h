// Where the front goes once the tray menu closes. The tray window must
// take the front to show its menu; left there, the hidden window would take
// every key a dart sends, and an Alt or F10 would start its keyboard menu.
#pragma once

#include <cstdint>

#include "platform/types.h"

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

// True when the window in front before the menu gets the front back: it
// still exists, nothing else took the front while the menu was open (the
// front is still the tray window's, or nobody's), and the item chosen
// opens no window that takes the front itself.
bool GivesFrontBack(const MenuClosed& closed);
