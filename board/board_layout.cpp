/*
 * The table BoardLayout ties each button index to a place on the dartboard, and the functions
 * below go between places, angles and points. A point becomes a button in two steps: PlaceAt takes
 * the ring from the distance to the centre and the number from SectorIndexAt's angle, then
 * ButtonAt searches the table for that place. BandOf gives a ring's edges from the same radii that
 * PlaceAt compares with, so the two must stay in step. Nothing here keeps state.
 */
#include "board/board_layout.h"

#include <cmath>

namespace {

// The table's rows are written with these. Dbl and DB are easily confused: Dbl is the double ring,
// DB the inner bull.
constexpr Ring SI = Ring::SingleInner;
constexpr Ring Tr = Ring::Treble;
constexpr Ring SO = Ring::SingleOuter;
constexpr Ring Dbl = Ring::Double;
constexpr Ring SB = Ring::SingleBull;
constexpr Ring DB = Ring::DoubleBull;
constexpr Ring Up = Ring::Up;
constexpr Ring Dn = Ring::Down;
constexpr Ring En = Ring::Enter;
constexpr Ring No = Ring::None;

constexpr double Pi = 3.14159265358979323846;

}  // namespace

// Rows 0 to 31: the numbers 20, 12, 14, 8, 7, 19, 16 and 11, eight a ring,
// single inner, single outer, double, treble. Rows 32 to 63: 1, 4, 6, 15,
// 17, 3, 2 and 10, treble, double, single outer, single inner. Rows 64 to
// 79: four rows each for 9, 13, 5 and 18. Then the bulls; 82 to 87 and 91
// on have no place (84 to 86 are the held-repeat buttons); 88 to 90 are UP,
// DOWN and ENTER.
// clang-format off
const BoardPlace BoardLayout[KeyCount] = {
    {SI, 20}, {SI, 12}, {SI, 14}, {SI, 8},  // 0-3
    {SI, 7}, {SI, 19}, {SI, 16}, {SI, 11},  // 4-7
    {SO, 20}, {SO, 12}, {SO, 14}, {SO, 8},  // 8-11
    {SO, 7}, {SO, 19}, {SO, 16}, {SO, 11},  // 12-15
    {Dbl, 20}, {Dbl, 12}, {Dbl, 14}, {Dbl, 8},  // 16-19
    {Dbl, 7}, {Dbl, 19}, {Dbl, 16}, {Dbl, 11},  // 20-23
    {Tr, 20}, {Tr, 12}, {Tr, 14}, {Tr, 8},  // 24-27
    {Tr, 7}, {Tr, 19}, {Tr, 16}, {Tr, 11},  // 28-31
    {Tr, 1}, {Tr, 4}, {Tr, 6}, {Tr, 15},  // 32-35
    {Tr, 17}, {Tr, 3}, {Tr, 2}, {Tr, 10},  // 36-39
    {Dbl, 1}, {Dbl, 4}, {Dbl, 6}, {Dbl, 15},  // 40-43
    {Dbl, 17}, {Dbl, 3}, {Dbl, 2}, {Dbl, 10},  // 44-47
    {SO, 1}, {SO, 4}, {SO, 6}, {SO, 15},  // 48-51
    {SO, 17}, {SO, 3}, {SO, 2}, {SO, 10},  // 52-55
    {SI, 1}, {SI, 4}, {SI, 6}, {SI, 15},  // 56-59
    {SI, 17}, {SI, 3}, {SI, 2}, {SI, 10},  // 60-63
    {SI, 9}, {SO, 9}, {Dbl, 9}, {Tr, 9},  // 64-67
    {Tr, 13}, {Dbl, 13}, {SO, 13}, {SI, 13},  // 68-71
    {SI, 5}, {SO, 5}, {Dbl, 5}, {Tr, 5},  // 72-75
    {Tr, 18}, {Dbl, 18}, {SO, 18}, {SI, 18},  // 76-79
    {DB, 0}, {SB, 0}, {No, 0}, {No, 0},  // 80-83
    {No, 0}, {No, 0}, {No, 0}, {No, 0},  // 84-87
    {Up, 0}, {Dn, 0}, {En, 0}, {No, 0},  // 88-91
    {No, 0}, {No, 0}, {No, 0}, {No, 0},  // 92-95
    {No, 0}, {No, 0}, {No, 0}, {No, 0},  // 96-99
    {No, 0}, {No, 0}, {No, 0}, {No, 0},  // 100-103
    {No, 0}, {No, 0}, {No, 0}, {No, 0},  // 104-107
    {No, 0}, {No, 0}, {No, 0}, {No, 0},  // 108-111
    {No, 0}, {No, 0}, {No, 0}, {No, 0},  // 112-115
    {No, 0}, {No, 0}, {No, 0}, {No, 0},  // 116-119
    {No, 0}, {No, 0}, {No, 0}, {No, 0},  // 120-123
    {No, 0}, {No, 0}, {No, 0}, {No, 0},  // 124-127
};
// clang-format on

RingBand BandOf(Ring ring) {
  // Each band ends where the next one out begins, so the four rings leave no gap. The bulls fall
  // to the default and get an empty band.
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
  // The 6 gives 5; the bulls' number 0 is not in the order and gives -1.
  for (int i = 0; i < SectorCount; ++i)
    if (SectorOrder[i] == number) return i;
  return -1;
}

BoardPlace PlaceAt(double x, double y, double radius) {
  // Written as a negation so that a NaN radius is refused too.
  if (!(radius > 0.0)) return NoPlace;
  const double r = std::sqrt(x * x + y * y) / radius;
  // The strict comparisons put a point exactly on an edge into the ring outside it.
  if (r < DoubleBullRadius) return {Ring::DoubleBull, 0};
  if (r < SingleBullRadius) return {Ring::SingleBull, 0};
  if (r >= DoubleOuterRadius) return NoPlace;

  // Double is what remains once the bulls and the outside are ruled out. With radius 170, the
  // point (0, -103) has r = 103/170, between 99/170 and 107/170: the treble 20.
  Ring ring = Ring::Double;
  if (r < TrebleInnerRadius)
    ring = Ring::SingleInner;
  else if (r < TrebleOuterRadius)
    ring = Ring::Treble;
  else if (r < DoubleInnerRadius)
    ring = Ring::SingleOuter;

  // The angle does not depend on the scale, so x and y go in undivided.
  return {ring, SectorOrder[SectorIndexAt(x, y)]};
}

int SectorIndexAt(double x, double y) {
  // Degrees clockwise from the top; y grows downward. Shifted by half a
  // sector, so that the 20 covers [-9, +9).
  double degrees = std::atan2(x, -y) * 180.0 / Pi + SectorDegrees / 2.0;
  degrees = std::fmod(degrees, 360.0);
  // fmod keeps the sign, so angles left of the top arrive negative: straight left is -90 + 9 =
  // -81, which becomes 279 and sector 15, the 11.
  if (degrees < 0.0) degrees += 360.0;
  const int sector = static_cast<int>(degrees / SectorDegrees);
  return sector >= SectorCount ? 0 : sector;  // rounding at the 360 edge
}

int ButtonAt(BoardPlace place) {
  // Many rows hold no place, so a search for it would wrongly find the first of them, 82.
  if (place.ring == Ring::None) return -1;
  for (int b = 0; b < KeyCount; ++b)
    if (BoardLayout[b] == place) return b;
  return -1;
}
