// The tray window's icon in the notification area, as the core sees it:
// its tip, its picture and the balloons over it. Each call names the tray
// window that owns the icon; a window that is not the tray window is left
// alone.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace velmorastine {

// The notices a balloon over the tray icon can give.
enum class BalloonNotice : std::uint8_t {
  BoardDisconnected,  // the board that served darts is gone
  BoardConnected,     // a board serves darts again, or at last
  SettingsReloaded,   // the settings file was read again
  BuiltInKeys,        // the settings file could not be read: the built-in keys are in force
  // The settings file was read again and one problem, or count of them,
  // was found in it: the board window lists them.
  SettingsReloadedWithAProblem,
  SettingsReloadedWithProblems,
};

class TrayIcon {
 public:
  // Shell_NotifyIconA(NIM_MODIFY, NIF_TIP) of the window's icon with tip
  // (ASCII, at most 63 characters). The tip is kept: an icon added again
  // for a restarted notification area shows it too.
  virtual void SetTip(WindowHandle window, const char* tip) = 0;
  // Shell_NotifyIconA(NIM_MODIFY, NIF_ICON): the greyed picture while the
  // utility is paused, the plain one otherwise. The choice is kept, as the
  // tip is.
  virtual void ShowPaused(WindowHandle window, bool paused) = 0;
  // Whether the user is in a state where a balloon would disturb them
  // (SHQueryUserNotificationState): true while a full-screen game
  // (Direct3D), a presentation or a full-screen program marks the user
  // busy. A failed query answers false: the balloon is then shown, as on a
  // system without the call.
  virtual bool UserIsBusy() = 0;
  // Shell_NotifyIconW(NIM_MODIFY, NIF_INFO) with the notice's text in the
  // user's language and the title "velmorastine". count is the number a
  // notice tells (the problems found), 0 for the others.
  virtual void ShowBalloon(WindowHandle window, BalloonNotice notice, int count) = 0;

 protected:
  ~TrayIcon() = default;
};

}  // namespace velmorastine
