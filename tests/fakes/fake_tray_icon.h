// The tray icon's tip, picture and balloons, and the user's notification
// state, recorded call by call.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/tray_icon.h"

namespace velmorastine {

class FakeTrayIcon final : public TrayIcon {
 public:
  void SetTip(WindowHandle window, const char* tip) override {
    tipWindows.push_back(window);
    tips.emplace_back(tip);
  }

  void ShowPaused(WindowHandle /*window*/, bool paused) override { shown.push_back(paused); }

  bool UserIsBusy() override {
    ++queries;
    return busy;
  }

  void ShowBalloon(WindowHandle window, BalloonNotice notice, int count) override {
    if (onBalloon) onBalloon(notice);
    balloonWindows.push_back(window);
    notices.push_back(notice);
    counts.push_back(count);
  }

  // The tips set, and the window each was set on.
  std::vector<WindowHandle> tipWindows;
  std::vector<std::string> tips;
  // The picture shown after each change: true for the paused one.
  std::vector<bool> shown;
  // What UserIsBusy answers, and how often it was asked.
  bool busy = false;
  int queries = 0;
  // The balloons given: the window, the notice and its count of each.
  std::vector<WindowHandle> balloonWindows;
  std::vector<BalloonNotice> notices;
  std::vector<int> counts;
  std::function<void(BalloonNotice)> onBalloon;  // what a test does as a balloon shows
};

}  // namespace velmorastine
