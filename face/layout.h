// The dartboard's geometry: the order of the numbers round the board, the
// rings' radii, the place under a point of the face, and the board as the
// window draws it, with its three control buttons beside it, laid out in an
// area of pixels and hit-tested there.
#pragma once

#include <cstdint>

#include "face/buttons.h"

namespace velmorastine {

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

// Rectangles are half-open: left and top inside, right and bottom outside.
struct ViewRect {
  std::int32_t left, top, right, bottom;
  bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
};

// The board face and its three control buttons inside the area given to
// them, in client pixels: the board stays round whatever the area's shape.
struct BoardGeometry {
  std::int32_t centreX, centreY;
  double radius;         // the double ring's outer edge
  double numberRadius;   // where the sector numbers sit, outside the double ring
  ViewRect controls[3];  // UP, DOWN, ENTER, beside the board on the right
};

// The ring of each of BoardGeometry::controls.
constexpr Ring ControlRings[3] = {Ring::Up, Ring::Down, Ring::Enter};

// The board is drawn as a key map is, not to a real board's scale: the
// trebles, doubles and bulls are wider, so that a key's name fits in them.
// The radii of each drawn ring as fractions of the double ring's outer
// edge; clicks find their segment by these too.
RingBand DrawnBand(Ring ring);
// The button under a point of the drawn face, in the coordinates of
// PlaceAt; -1 outside every segment.
int DrawnButtonAt(double x, double y, double radius);

BoardGeometry LayOutBoard(const ViewRect& area);

// The button under a point of the area, or -1 outside every segment and
// control button.
int ButtonAtPoint(const BoardGeometry& geometry, std::int32_t x, std::int32_t y);

}  // namespace velmorastine
