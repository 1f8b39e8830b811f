#include "board_window/heat_map.h"

#include <cmath>

namespace velmorastine {

namespace {

// from + (to - from) * part / whole, rounded, channel by channel.
HeatColour Mix(const HeatColour& from, const HeatColour& to, std::int64_t part,
               std::int64_t whole) {
  const auto channel = [&](std::uint8_t a, std::uint8_t b) {
    const std::int64_t step = (static_cast<std::int64_t>(b) - a) * part;
    const std::int64_t rounded = (2 * step + (step < 0 ? -whole : whole)) / (2 * whole);
    return static_cast<std::uint8_t>(a + rounded);
  };
  return HeatColour{channel(from.red, to.red), channel(from.green, to.green),
                    channel(from.blue, to.blue)};
}

// A channel of sRGB in linear light.
double Linear(std::uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const HeatColour& c) {
  return 0.2126 * Linear(c.red) + 0.7152 * Linear(c.green) + 0.0722 * Linear(c.blue);
}

}  // namespace

HeatColour HeatOf(std::int32_t hits, std::int32_t most) {
  if (hits <= 0 || most <= 0) return HeatCold;
  if (hits >= most) return HeatHot;
  // The share hits / most: its first half from cold to warm, the second
  // from warm to hot.
  const std::int64_t twice = 2 * static_cast<std::int64_t>(hits);
  if (twice <= most) return Mix(HeatCold, HeatWarm, twice, most);
  return Mix(HeatWarm, HeatHot, twice - most, most);
}

double ContrastRatio(const HeatColour& a, const HeatColour& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

}  // namespace velmorastine
