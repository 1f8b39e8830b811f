#include "keys/key_stroke.h"

#include "keys/virtual_keys.h"

namespace velmorastine {

std::uint32_t HoldInForce(std::int32_t keyOnTime) {
  std::int32_t hold = keyOnTime < 0 ? DefaultKeyOnTime : keyOnTime;
  if (hold > MostKeyOnTime) hold = MostKeyOnTime;
  return static_cast<std::uint32_t>(hold);
}

PlannedStroke StrokeForCode(std::int32_t code, std::int32_t keyOnTime, KeyLayout& layout) {
  // Only the low byte of a code is a virtual key: 321 sends 65.
  const auto virtualKey = static_cast<std::uint8_t>(code & 0xFF);
  return PlannedStroke{StrokeFor(virtualKey, layout), HoldInForce(keyOnTime)};
}

}  // namespace velmorastine
