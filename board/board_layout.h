// Where each button sits on the dartboard: its ring and number, the order
// of the numbers round the board, the rings' radii, and the place under a
// point of the board's face. The key table, the key map and the board
// window all read this one table.
#pragma once

#include <cstdint>

// Button indices 0 to 127: the key table's rows, one a button.
constexpr int KeyCount = 128;

enum class Ring : std::uint8_t {
  None,         // a button with no place on the board
  SingleInner,  // between the bull and the treble ring
  Treble,
  SingleOuter,  // between the treble and the double ring
  Double,
  SingleBull,  // the outer bull, 25
  DoubleBull,  // the inner bull, 50
  Up,          // the board's control buttons
  Down,
  Enter,
};

// A ring and, for the four rings of a sector, its number 1 to 20 (0 for
// the bulls, the control buttons and no place).
struct BoardPlace {
  Ring ring;
  std::uint8_t number;

  bool operator==(const BoardPlace& o) const { return ring == o.ring && number == o.number; }
  bool operator!=(const BoardPlace& o) const { return !(*this == o); }
};

constexpr BoardPlace NoPlace = {Ring::None, 0};

// The place of every button index.
extern const BoardPlace BoardLayout[KeyCount];

// The numbers clockwise from the top; each sector spans 18 degrees, the 20
// from -9 to +9 degrees.
constexpr int SectorCount = 20;
constexpr std::uint8_t SectorOrder[SectorCount] = {20, 1,  18, 4,  13, 6,  10, 15, 2,  17,
                                                   3,  19, 7,  16, 8,  11, 14, 9,  12, 5};
constexpr double SectorDegrees = 360.0 / SectorCount;

// The rings' outer radii as fractions of the double ring's outer edge, in
// a regulation board's proportions (170 mm to the double's outer wire).
constexpr double DoubleBullRadius = 6.35 / 170.0;
constexpr double SingleBullRadius = 15.9 / 170.0;
constexpr double TrebleInnerRadius = 99.0 / 170.0;
constexpr double TrebleOuterRadius = 107.0 / 170.0;
constexpr double DoubleInnerRadius = 162.0 / 170.0;
constexpr double DoubleOuterRadius = 1.0;

// The radii of a sector ring's inner and outer edge, as fractions as above;
// both 0 for a ring that is not one of a sector's four.
struct RingBand {
  double inner;
  double outer;
};
RingBand BandOf(Ring ring);

// The sector's position clockwise from the top (0 for the 20), or -1 for a
// number that is no sector.
int SectorIndexOf(std::uint8_t number);

// The sector under a point, x to the right and y downward from the
// board's centre: its position clockwise from the top (0 for the 20's),
// one on a boundary belonging to the sector clockwise of it.
int SectorIndexAt(double x, double y);

// The place under a point of the board's face: x to the right and y
// downward (screen coordinates) from the centre, with the double ring's
// outer edge at radius. A point on a boundary belongs to the ring outside
// it and to the sector clockwise of it. NoPlace outside the board, or for
// a radius that is not positive.
BoardPlace PlaceAt(double x, double y, double radius);

// The button index of a place, or -1 when no button sits there.
int ButtonAt(BoardPlace place);
