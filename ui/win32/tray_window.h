// The tray window: a hidden top-level window that owns the notification-area
// icon; its menu opens or reloads the settings and ends the utility. No <windows.h> here; the
// window procedure is declared in ui/win32/wnd_proc.h for Windows-only code.
#pragma once

#include "platform/tray_tip.h"
#include "platform/tray_window.h"
#include "platform/types.h"

// Registers the class "window" (unless previous is non-null), creates the
// tray window (whose WM_CREATE adds the icon), shows it and hides it at once.
// StatusFail when the class cannot be registered or the window not created.
class TrayWindowSetup final : public WindowSetup {
 public:
  TrayWindowSetup() = default;
  HResult Create(InstanceHandle instance, InstanceHandle previous, int showCommand,
                 TrayRequests* requests, WindowHandle* window) override;
  void Destroy(WindowHandle window) override;
};

// The icon's tip: NIM_MODIFY of the tray window's icon; the window adds the
// icon with the tip set last (at first "velmorastine").
class TrayIconTip final : public TrayTip {
 public:
  TrayIconTip() = default;
  void SetTip(WindowHandle window, const char* tip) override;
};
