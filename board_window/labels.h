// How each segment's label is drawn on the board window: where it sits,
// which way it runs, how tall its letters are and which of its forms fits
// inside the segment. A label runs along its ring (turned to stay upright)
// in the trebles, doubles and outer singles, along the radius in the
// narrow inner singles, and level in the bulls and on the board's buttons.
// Its letters are at least LabelMinimumHeight pixels at 96 dpi, scaled by
// the DPI, and grow with the board; a name that does not fit is broken in
// two lines, or gives way to its short form from the key table, and only
// then to smaller letters. Every form is measured as the window draws it.
#pragma once

#include <cstdint>

#include "board_window/status.h"

namespace velmorastine {

// The letters' least height at 96 dpi, in pixels (the font's em), and the
// smallest they are made where nothing fits at the least.
constexpr int LabelMinimumHeight = 11;
constexpr int LabelSmallestHeight = 7;

// The labels of a ring share one height; so do the board's buttons.
enum class LabelClass : std::uint8_t {
  DoubleBull,
  SingleBull,
  Inner,
  Treble,
  Outer,
  Double,
  Button
};
constexpr int LabelClassCount = 7;
LabelClass ClassOf(int button);

// The letters' heights for a board of a radius at a DPI, in pixels; a
// label may also be drawn halfway between its ring's and the least, and
// where nothing fits at the least, smaller, down to smallest. The window
// makes its fonts from these, so a new size whose heights are all the same
// needs no new font.
struct LabelSizes {
  int minimum;
  int smallest;
  int label[LabelClassCount];
  int numbers;    // the sector numbers round the board
  int captions;   // "UP", "DOWN", "ENTER" above the buttons
  double margin;  // LabelInkMargin at the DPI
  bool operator==(const LabelSizes& o) const;
  bool operator!=(const LabelSizes& o) const { return !(*this == o); }
};
LabelSizes SizesFor(double radius, int dpi);

// Where a button's label is centred, in client pixels, and its turn: the
// angle of its baseline, clockwise from level, in degrees.
struct LabelPlace {
  double x, y;
  double turn;
};
LabelPlace PlaceOfLabel(const BoardGeometry& geometry, int button);

// A line of text in the window's label font at a height, in pixels, as
// the device context it is painted on draws it: how far the line advances
// (it is centred by that), and where its glyphs' ink lies from the start
// of its baseline (x to the right, y downwards: top is negative).
struct LineInk {
  double advance;
  double left, top, right, bottom;
};

// Measures lines (the window with the DC it paints on and the fonts it
// draws with; tests with a model of one).
class LabelMeasure {
 public:
  virtual LineInk Ink(const char* text, int height) = 0;

 protected:
  ~LabelMeasure() = default;
};

// The space between two lines of a label, in its letters' heights, and
// how far below a line's middle its baseline runs.
constexpr double LabelLineStep = 1.15;
constexpr double LabelBaselineDrop = 0.36;

// The room kept between a label's ink and its segment's edge, in pixels
// at 96 dpi: the wire drawn on the edge, and a pixel of the text's
// smoothing.
constexpr double LabelInkMargin = 1.5;

// A label as it is drawn: one or two lines at a height. fits is false when
// not even the shortest form fits at the least height; it is then drawn
// so, over its segment's edge.
constexpr int LabelTextCapacity = 24;
struct FittedLabel {
  char lines[2][LabelTextCapacity];
  int lineCount;
  int height;
  bool fits;
  LabelPlace place;  // moved along its radius from PlaceOfLabel where that gives it room
};

// The texts a label may be drawn with, longest first: the name, the
// window's word for the backslash key, or the key's short form.
const char* LabelName(const SegmentLabel& label, const Phrases& phrases);
const char* LabelShortForm(const SegmentLabel& label, const Phrases& phrases);

// The first that fits of: the name on one line and on two, at the ring's
// height, at one between and at the least; then the short form so.
// Each is tried at the label's place and then nearer either edge of its
// ring.
FittedLabel FitLabel(const BoardGeometry& geometry, const LabelSizes& sizes, int button,
                     const SegmentLabel& label, const Phrases& phrases, LabelMeasure& measure);

// Whether a box of the given width and height, centred at place and turned
// with it, lies inside the button's drawn segment.
bool BoxInSegment(const BoardGeometry& geometry, int button, const LabelPlace& place, double width,
                  double height);

// A box about a label's place, in the label's own turned coordinates (x
// along its baseline, y down across it), in pixels.
struct LabelBox {
  double left, top, right, bottom;
};
// Whether such a box, turned with place, lies inside the button's drawn
// segment: its edge, looked at every pixel or two, is.
bool BoxInSegment(const BoardGeometry& geometry, int button, const LabelPlace& place,
                  const LabelBox& box);

// Where a line's ink lies about the label's place: line index of lineCount
// lines, drawn centred at a height, with margin pixels of room all round.
LabelBox InkBoxOf(const LineInk& ink, int line, int lineCount, int height, double margin);

}  // namespace velmorastine
