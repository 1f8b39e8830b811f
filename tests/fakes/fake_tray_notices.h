// The tray's balloons, the user's notification state and the icon's
// picture, recorded call by call.
#pragma once

#include <vector>

#include "platform/notification_state.h"
#include "platform/tray_balloon.h"
#include "platform/tray_icon.h"

class FakeTrayBalloon final : public TrayBalloon {
 public:
  void Show(WindowHandle window, BalloonNotice notice, int count) override {
    windows.push_back(window);
    notices.push_back(notice);
    counts.push_back(count);
  }

  std::vector<WindowHandle> windows;
  std::vector<BalloonNotice> notices;
  std::vector<int> counts;
};

class FakeNotificationState final : public NotificationState {
 public:
  bool busy = false;
  int queries = 0;

  bool UserIsBusy() override {
    ++queries;
    return busy;
  }
};

class FakeTrayIcon final : public TrayIcon {
 public:
  void ShowPaused(WindowHandle /*window*/, bool paused) override { shown.push_back(paused); }

  std::vector<bool> shown;
};
