#pragma once

#include <cstdint>

#include "platform/types.h"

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

// A balloon over the tray window's icon.
class TrayBalloon {
 public:
  // Shell_NotifyIconW(NIM_MODIFY, NIF_INFO) with the notice's text in the
  // user's language and the title "velmorastine". count is the number a
  // notice tells (the problems found), 0 for the others.
  virtual void Show(WindowHandle window, BalloonNotice notice, int count) = 0;

 protected:
  ~TrayBalloon() = default;
};
