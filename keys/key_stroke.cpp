#include "keys/key_stroke.h"

#include "keys/virtual_keys.h"
#include "settings/game_maps.h"
#include "settings/settings.h"

namespace {

constexpr std::int32_t LongestHold = 1000;

}  // namespace

std::uint32_t HoldInForce(std::int32_t keyOnTime) {
  std::int32_t hold = keyOnTime < 0 ? DefaultKeyOnTime : keyOnTime;
  if (hold > LongestHold) hold = LongestHold;
  return static_cast<std::uint32_t>(hold);
}

PlannedStroke StrokeForButton(const Settings& settings, const GameMap* map, int button,
                              KeyLayout& layout) {
  // Only the low byte of a code is a virtual key: 321 sends 65.
  const auto code = static_cast<std::uint8_t>(KeyCodeFor(settings, map, button) & 0xFF);
  return PlannedStroke{StrokeFor(code, layout), HoldInForce(KeyOnTimeFor(settings, map))};
}
