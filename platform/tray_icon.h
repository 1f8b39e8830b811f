#pragma once

#include "platform/types.h"

// Which picture the tray icon shows.
class TrayIcon {
 public:
  // Shell_NotifyIconA(NIM_MODIFY, NIF_ICON): the greyed picture while the
  // utility is paused, the plain one otherwise. The choice is kept: an icon
  // added again for a restarted notification area shows it too.
  virtual void ShowPaused(WindowHandle window, bool paused) = 0;

 protected:
  ~TrayIcon() = default;
};
