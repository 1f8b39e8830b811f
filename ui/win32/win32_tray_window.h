// The tray window: a hidden top-level window that owns the notification-area
// icon; its menu opens or reloads the settings and ends the utility. No
// <windows.h> here; its messages are in ui/win32/tray_messages.h for
// Windows-only code.
#pragma once

#include "platform/tray_icon.h"
#include "platform/tray_window.h"
#include "platform/types.h"

namespace velmorastine {

// Registers the class "window" (unless previous is non-null), creates the
// tray window (whose WM_CREATE adds the icon), shows it and hides it at once.
// A failed registration or creation answers its call's last error as an
// HRESULT (E_FAIL when it set none), which the start-up's box shows.
class Win32TrayWindow final : public TrayWindow {
 public:
  Win32TrayWindow() = default;
  HResult Create(InstanceHandle instance, InstanceHandle previous, int showCommand,
                 TrayRequests* requests, WindowHandle* window) override;
  void Destroy(WindowHandle window) override;
  void ShowRunningCopysBoard() override;
};

// The tray window's icon: NIM_MODIFY of the icon the window added, with
// the tip set last (at first "velmorastine"), the plain or the greyed
// picture at the notification area's small size, or a balloon
// (Shell_NotifyIconW with NIF_INFO, its text from the string table in the
// user's language); and the user's notification state, which the balloons
// ask.
class Win32TrayIcon final : public TrayIcon {
 public:
  Win32TrayIcon() = default;
  void SetTip(WindowHandle window, const char* tip) override;
  void ShowPaused(WindowHandle window, bool paused) override;
  bool UserIsBusy() override;
  void ShowBalloon(WindowHandle window, BalloonNotice notice, int count) override;
};

}  // namespace velmorastine
