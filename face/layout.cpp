/*
 * Maps points to board places and lays the board out in pixels, keeping no state. Two sets of ring
 * radii live side by side: BandOf and PlaceAt use a regulation board's proportions, DrawnBand and
 * DrawnButtonAt the wider ones that are drawn and clicked. Both hit tests take the sector from
 * SectorIndexAt, since only the rings differ and not the angles. LayOutBoard turns an area into a
 * BoardGeometry, which ButtonAtPoint then needs to turn a pixel into a button.
 */
#include "face/layout.h"

#include <cmath>

namespace velmorastine {

namespace {

constexpr double Pi = 3.14159265358979323846;

// The board face with its numbers takes 2 x NumberSpan radii across; the
// control buttons stand in a column beside it.
constexpr double NumberSpan = 1.2;
constexpr double ControlGap = 0.1;
constexpr double ControlWidth = 0.6;
constexpr double ControlHeight = 0.3;
constexpr double ControlSpacing = 0.1;

// The drawn rings' outer edges, from the bull out, in the double ring's
// radii: a key map's proportions (docs/make_keymap.py draws the same).
constexpr double DrawnDoubleBull = 0.095;
// These must keep rising and stay below 1.0, because DrawnButtonAt takes the first edge that lies
// beyond the point.
constexpr double DrawnSingleBull = 0.22;
constexpr double DrawnSingleInner = 0.45;
constexpr double DrawnTreble = 0.64;
constexpr double DrawnSingleOuter = 0.81;

}  // namespace

RingBand BandOf(Ring ring) {
  switch (ring) {
    case Ring::SingleInner:
      return {SingleBullRadius, TrebleInnerRadius};
    case Ring::Treble:
      return {TrebleInnerRadius, TrebleOuterRadius};
    case Ring::SingleOuter:
      return {TrebleOuterRadius, DoubleInnerRadius};
    case Ring::Double:
      return {DoubleInnerRadius, DoubleOuterRadius};
    default:
      return {0.0, 0.0};
  }
}

int SectorIndexOf(std::uint8_t number) {
  for (int i = 0; i < SectorCount; ++i)
    if (SectorOrder[i] == number) return i;
  return -1;
}

BoardPlace PlaceAt(double x, double y, double radius) {
  // Written as a negation so that a NaN radius is turned away together with zero and negative
  // ones.
  if (!(radius > 0.0)) return NoPlace;
  const double r = std::sqrt(x * x + y * y) / radius;
  if (r < DoubleBullRadius) return {Ring::DoubleBull, 0};
  if (r < SingleBullRadius) return {Ring::SingleBull, 0};
  if (r >= DoubleOuterRadius) return NoPlace;

  // Here r is in [SingleBullRadius, 1). With radius 170, the point (0, -103) gives r = 0.606,
  // between 0.582 and 0.629: the treble, in sector 0, so treble 20.
  Ring ring = Ring::Double;
  if (r < TrebleInnerRadius)
    ring = Ring::SingleInner;
  else if (r < TrebleOuterRadius)
    ring = Ring::Treble;
  else if (r < DoubleInnerRadius)
    ring = Ring::SingleOuter;

  return {ring, SectorOrder[SectorIndexAt(x, y)]};
}

int SectorIndexAt(double x, double y) {
  // Degrees clockwise from the top; y grows downward. Shifted by half a
  // sector, so that the 20 covers [-9, +9).
  double degrees = std::atan2(x, -y) * 180.0 / Pi + SectorDegrees / 2.0;
  // atan2 plus the shift gives -171 to 189 and fmod keeps the sign, so negative angles still need
  // a full turn added. The point (-1, 0) gives -90 + 9 = -81, then 279, sector 15: the 11.
  degrees = std::fmod(degrees, 360.0);
  if (degrees < 0.0) degrees += 360.0;
  const int sector = static_cast<int>(degrees / SectorDegrees);
  return sector >= SectorCount ? 0 : sector;  // rounding at the 360 edge
}

RingBand DrawnBand(Ring ring) {
  switch (ring) {
    case Ring::DoubleBull:
      return {0.0, DrawnDoubleBull};
    case Ring::SingleBull:
      return {DrawnDoubleBull, DrawnSingleBull};
    case Ring::SingleInner:
      return {DrawnSingleBull, DrawnSingleInner};
    case Ring::Treble:
      return {DrawnSingleInner, DrawnTreble};
    case Ring::SingleOuter:
      return {DrawnTreble, DrawnSingleOuter};
    case Ring::Double:
      return {DrawnSingleOuter, 1.0};
    default:
      return {0.0, 0.0};
  }
}

// At r = 0.5 this finds a treble, where PlaceAt would find the inner single.
int DrawnButtonAt(double x, double y, double radius) {
  if (!(radius > 0.0)) return -1;
  const double r = std::sqrt(x * x + y * y) / radius;
  // A point on a boundary belongs to the ring outside it.
  if (r < DrawnDoubleBull) return ButtonAt({Ring::DoubleBull, 0});
  if (r < DrawnSingleBull) return ButtonAt({Ring::SingleBull, 0});
  if (r >= 1.0) return -1;
  Ring ring = Ring::Double;
  if (r < DrawnSingleInner)
    ring = Ring::SingleInner;
  else if (r < DrawnTreble)
    ring = Ring::Treble;
  else if (r < DrawnSingleOuter)
    ring = Ring::SingleOuter;
  return ButtonAt({ring, SectorOrder[SectorIndexAt(x, y)]});
}

BoardGeometry LayOutBoard(const ViewRect& area) {
  const double width = area.right - area.left;
  const double height = area.bottom - area.top;
  const double across = 2.0 * NumberSpan + ControlGap + ControlWidth;  // in radii
  // The tighter direction decides. An area of 620 x 480 at the origin gives 620 / 3.1 = 200 and
  // 480 / 2.4 = 200; the centre is then (240, 240), and the buttons start at x 500 and y 130, 210
  // and 290.
  double radius = std::fmin(width / across, height / (2.0 * NumberSpan));
  // An area turned inside out would give a negative radius; at 0 the control rectangles are empty
  // and DrawnButtonAt answers -1.
  if (radius < 0.0) radius = 0.0;

  BoardGeometry g{};
  const double left = area.left + (width - across * radius) / 2.0;
  g.centreX = static_cast<std::int32_t>(std::lround(left + NumberSpan * radius));
  g.centreY = static_cast<std::int32_t>(std::lround(area.top + height / 2.0));
  g.radius = radius;
  g.numberRadius = (1.0 + NumberSpan) / 2.0 * radius;

  const double controlLeft = left + (2.0 * NumberSpan + ControlGap) * radius;
  const double columnTop = g.centreY - (1.5 * ControlHeight + ControlSpacing) * radius;
  for (int i = 0; i < 3; ++i) {
    const double top = columnTop + i * (ControlHeight + ControlSpacing) * radius;
    g.controls[i] = {static_cast<std::int32_t>(std::lround(controlLeft)),
                     static_cast<std::int32_t>(std::lround(top)),
                     static_cast<std::int32_t>(std::lround(controlLeft + ControlWidth * radius)),
                     static_cast<std::int32_t>(std::lround(top + ControlHeight * radius))};
  }
  return g;
}

int ButtonAtPoint(const BoardGeometry& geometry, std::int32_t x, std::int32_t y) {
  for (int i = 0; i < 3; ++i)
    if (geometry.controls[i].Contains(x, y)) return ButtonAt({ControlRings[i], 0});
  // Pixel centres: the point (x, y) covers x to x + 1.
  return DrawnButtonAt(x + 0.5 - geometry.centreX, y + 0.5 - geometry.centreY, geometry.radius);
}

}  // namespace velmorastine
