// The box of a failed start-up, recorded call by call.
#pragma once

#include <functional>
#include <vector>

#include "platform/start_up_alert.h"

namespace velmorastine {

class FakeStartUpAlert final : public StartUpAlert {
 public:
  void Show(const StartUpNotice& notice) override {
    if (onShow) onShow();
    shown.push_back(notice);
  }

  std::vector<StartUpNotice> shown;
  std::function<void()> onShow;  // what a test looks at as the box shows
};

}  // namespace velmorastine
