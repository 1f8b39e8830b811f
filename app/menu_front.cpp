#include "app/menu_front.h"

#include "base/ascii.h"

namespace velmorastine {

namespace {

// The shell's own windows, by class: Windows' taskbar and notification
// area, its desktop, and those Wine's X11 driver gives the panel of an X
// notification area and its icons.
constexpr const char* ShellClasses[] = {
    "Shell_TrayWnd", "Shell_SecondaryTrayWnd",    "NotifyIconOverflowWindow", "Progman", "WorkerW",
    "#32769",        "__wine_x11_foreign_window", "__winex11_tray_icon",
};

}  // namespace

bool TakesFrontBack(const FrontCandidate& candidate, WindowHandle tray) {
  if (candidate.window == nullptr || candidate.window == tray || !candidate.visible ||
      candidate.toolWindow)
    return false;
  for (const char* shell : ShellClasses)
    if (SameAsciiName(candidate.className, shell)) return false;
  return true;
}

bool GivesFrontBack(const MenuClosed& closed) {
  if (closed.chosen != MenuItemOpens::Nothing) return false;
  if (closed.before == nullptr || closed.before == closed.tray || !closed.beforeExists)
    return false;
  return closed.now == closed.tray || closed.now == nullptr;
}

}  // namespace velmorastine
