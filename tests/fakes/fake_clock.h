#pragma once

#include "platform/clock.h"

namespace velmorastine {

// A clock the test sets by hand; stepPerRead > 0 lets busy-waits end.
class FakeClock final : public Clock {
 public:
  Tick now = 0;
  Tick stepPerRead = 0;
  int reads = 0;
  int periodDepth = 0;

  Tick Now() override {
    ++reads;
    const Tick t = now;
    now += stepPerRead;
    return t;
  }
  WallTime wall = {2027, 1, 3, 9, 30, 0, 0, 60};
  WallTime LocalNow() override { return wall; }
  void BeginPeriod() override { ++periodDepth; }
  void EndPeriod() override { --periodDepth; }
};

}  // namespace velmorastine
