#pragma once

#include "platform/types.h"

namespace velmorastine {

// The multimedia clock (timeGetTime) and its timer resolution.
class Clock {
 public:
  virtual Tick Now() = 0;
  // timeBeginPeriod(1) / timeEndPeriod(1): a 1 ms resolution for the waits
  // of the main loop.
  virtual void BeginPeriod() = 0;
  virtual void EndPeriod() = 0;

 protected:
  ~Clock() = default;
};

}  // namespace velmorastine
