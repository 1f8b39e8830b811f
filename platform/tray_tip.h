#pragma once

#include "platform/types.h"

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
