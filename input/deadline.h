// Deadlines on the millisecond clock, which wraps every 49.7 days.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace velmorastine {

// True once now is strictly after deadline. The difference is taken signed,
// so a deadline set just before the clock wraps is still passed just after
// it, and one just after the wrap is not passed just before it; deadlines
// lie within 2^31 ms of the clock.
inline bool IsPast(Tick now, Tick deadline) {
  return static_cast<std::int32_t>(now - deadline) > 0;
}

}  // namespace velmorastine
