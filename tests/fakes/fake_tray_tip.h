// The tray icon's tip, recorded call by call.
#pragma once

#include <string>
#include <vector>

#include "platform/tray_tip.h"

class FakeTrayTip final : public TrayTip {
 public:
  void SetTip(WindowHandle window, const char* tip) override {
    windows.push_back(window);
    tips.emplace_back(tip);
  }

  std::vector<WindowHandle> windows;
  std::vector<std::string> tips;
};
