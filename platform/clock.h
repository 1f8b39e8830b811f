#pragma once

#include <cstdint>

#include "platform/types.h"

namespace velmorastine {

// The local time of day, to the millisecond, and how far it stands from
// UTC: what a dart's row and the live feed give as its time.
struct WallTime {
  std::int16_t year;
  std::uint8_t month;  // 1 to 12
  std::uint8_t day;    // 1 to 31
  std::uint8_t hour;
  std::uint8_t minute;
  std::uint8_t second;
  std::uint16_t millisecond;
  std::int16_t utcOffsetMinutes;  // local minus UTC: +60 in Paris in winter, -300 in New York
};

// The multimedia clock (timeGetTime) and its timer resolution, and the
// wall clock.
class Clock {
 public:
  virtual Tick Now() = 0;
  // The local time now (GetSystemTime, SystemTimeToTzSpecificLocalTime).
  virtual WallTime LocalNow() = 0;
  // timeBeginPeriod(1) / timeEndPeriod(1): a 1 ms resolution for the waits
  // of the main loop.
  virtual void BeginPeriod() = 0;
  virtual void EndPeriod() = 0;

 protected:
  ~Clock() = default;
};

}  // namespace velmorastine
