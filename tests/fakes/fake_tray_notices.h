// The tray's balloons, the user's notification state, the icon's picture
// and the box of a failed start-up, recorded call by call.
#pragma once

#include <functional>
#include <vector>

#include "platform/notification_state.h"
#include "platform/start_up_alert.h"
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

class FakeStartUpAlert final : public StartUpAlert {
 public:
  void Show(const StartUpNotice& notice) override {
    if (onShow) onShow();
    shown.push_back(notice);
  }

  std::vector<StartUpNotice> shown;
  std::function<void()> onShow;  // what a test looks at as the box shows
};
