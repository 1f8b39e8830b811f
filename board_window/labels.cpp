#include "board_window/labels.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "keys/virtual_keys.h"

namespace velmorastine {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr std::uint8_t VkOem5 = 0xDC;  // the backslash key (the yen key on a Japanese keyboard)

// Each class's letters as a share of the board's radius, as tall as its
// narrowest segments allow a short name in one line.
constexpr double ClassShare[LabelClassCount] = {
    0.075,  // DoubleBull
    0.06,   // SingleBull
    0.06,   // Inner
    0.075,  // Treble
    0.075,  // Outer
    0.075,  // Double
    0.09,   // Button
};
constexpr double NumberShare = 0.11;
constexpr double CaptionShare = 0.055;

// Where the label sits between a ring's inner and outer edge: the inner
// singles narrow towards the bull, so their labels sit further out.
constexpr double InnerShare = 0.56;
constexpr double RingShare = 0.5;

// A line's ink about the middle of its capitals, in its letters' height:
// the ascenders above, the descenders below.
constexpr double InkAbove = 0.42;
constexpr double InkBelow = 0.38;
constexpr double InkBelowDescenders = 0.62;
// Room left around a label's ink, in its letters' height: across the line,
// and along it for ink beyond the advance widths.
constexpr double PaddingAcross = 0.06;
constexpr double PaddingAlong = 0.1;

bool HasDescender(const char* line) {
  for (; *line != '\0'; ++line)
    if (std::strchr("gjpqy,;_", *line) != nullptr) return true;
  return false;
}

// The shares of a ring's depth a label may also sit at, nearest its own
// first.
constexpr double OtherShares[] = {0.6, 0.4, 0.7, 0.3, 0.8, 0.2};

void Copy(char* text, std::size_t capacity, const char* from) {
  std::size_t n = 0;
  while (from[n] != '\0' && n + 1 < capacity) {
    text[n] = from[n];
    ++n;
  }
  text[n] = '\0';
}

int Scaled(int pixels, int dpi) { return (pixels * dpi + 95) / 96; }

// The text on one line, or broken at its last space onto two.
struct Form {
  char lines[2][LabelTextCapacity];
  int lineCount;
};
bool MakeForm(const char* text, bool twoLines, Form* form) {
  if (text == nullptr || text[0] == '\0') return false;
  if (!twoLines) {
    Copy(form->lines[0], LabelTextCapacity, text);
    form->lines[1][0] = '\0';
    form->lineCount = 1;
    return true;
  }
  const char* space = std::strrchr(text, ' ');
  if (space == nullptr || space == text || space[1] == '\0') return false;
  const std::size_t first = static_cast<std::size_t>(space - text);
  if (first + 1 > LabelTextCapacity) return false;
  std::memcpy(form->lines[0], text, first);
  form->lines[0][first] = '\0';
  Copy(form->lines[1], LabelTextCapacity, space + 1);
  form->lineCount = 2;
  return true;
}

// The box the lines' ink takes, centred where the label is drawn: as tall
// as twice its farther edge from there.
double BoxHeight(const Form& form, int height) {
  double farthest = 0.0;
  for (int i = 0; i < form.lineCount; ++i) {
    const double middle = (i - (form.lineCount - 1) / 2.0) * LabelLineStep;
    const double below = HasDescender(form.lines[i]) ? InkBelowDescenders : InkBelow;
    farthest = std::fmax(farthest, std::fmax(std::fabs(middle - InkAbove), middle + below));
  }
  return height * 2.0 * (farthest + PaddingAcross);
}

double BoxWidth(const Form& form, int height, LabelMeasure& measure) {
  double width = 0.0;
  for (int i = 0; i < form.lineCount; ++i)
    width = std::fmax(width, measure.Width(form.lines[i], height));
  return width + 2.0 * PaddingAlong * height;
}

}  // namespace

LabelClass ClassOf(int button) {
  switch (button >= 0 && button < KeyCount ? BoardButtons[button].place.ring : Ring::None) {
    case Ring::DoubleBull:
      return LabelClass::DoubleBull;
    case Ring::SingleBull:
      return LabelClass::SingleBull;
    case Ring::SingleInner:
      return LabelClass::Inner;
    case Ring::Treble:
      return LabelClass::Treble;
    case Ring::SingleOuter:
      return LabelClass::Outer;
    case Ring::Double:
      return LabelClass::Double;
    default:
      return LabelClass::Button;
  }
}

bool LabelSizes::operator==(const LabelSizes& o) const {
  if (minimum != o.minimum || numbers != o.numbers || captions != o.captions) return false;
  for (int i = 0; i < LabelClassCount; ++i)
    if (label[i] != o.label[i]) return false;
  return true;
}

LabelSizes SizesFor(double radius, int dpi) {
  LabelSizes sizes{};
  sizes.minimum = Scaled(LabelMinimumHeight, dpi > 0 ? dpi : 96);
  const auto grown = [&](double share) {
    const int height = static_cast<int>(radius * share);
    return height > sizes.minimum ? height : sizes.minimum;
  };
  for (int i = 0; i < LabelClassCount; ++i) sizes.label[i] = grown(ClassShare[i]);
  sizes.numbers = grown(NumberShare);
  sizes.captions = grown(CaptionShare);
  return sizes;
}

namespace {

// A sector ring's label at a share of its ring's depth.
LabelPlace RingPlace(const BoardGeometry& g, BoardPlace place, double share) {
  const RingBand band = DrawnBand(place.ring);
  const double radii = band.inner + share * (band.outer - band.inner);
  const double degrees = SectorIndexOf(place.number) * SectorDegrees;
  const double a = degrees * Pi / 180.0;
  double turn;
  if (place.ring == Ring::SingleInner)
    // Along the radius: reading outward on the right half, inward on the left.
    turn = degrees <= 180.0 ? degrees - 90.0 : degrees + 90.0;
  else
    // Along the ring, never upside down.
    turn = degrees <= 90.0 || degrees >= 270.0 ? degrees : degrees - 180.0;
  return {g.centreX + std::sin(a) * radii * g.radius, g.centreY - std::cos(a) * radii * g.radius,
          turn};
}

bool IsSectorRing(Ring ring) {
  return ring == Ring::SingleInner || ring == Ring::Treble || ring == Ring::SingleOuter ||
         ring == Ring::Double;
}

}  // namespace

LabelPlace PlaceOfLabel(const BoardGeometry& g, int button) {
  const BoardPlace place = BoardButtons[button].place;
  switch (place.ring) {
    case Ring::DoubleBull:
      return {static_cast<double>(g.centreX), static_cast<double>(g.centreY), 0.0};
    case Ring::SingleBull: {
      const RingBand band = DrawnBand(Ring::SingleBull);
      return {static_cast<double>(g.centreX),
              g.centreY - (band.inner + band.outer) / 2.0 * g.radius, 0.0};
    }
    case Ring::Up:
    case Ring::Down:
    case Ring::Enter: {
      const ViewRect& r = g.controls[static_cast<int>(place.ring) - static_cast<int>(Ring::Up)];
      return {(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, 0.0};
    }
    case Ring::None:
      return {static_cast<double>(g.centreX), static_cast<double>(g.centreY), 0.0};
    default:
      return RingPlace(g, place, place.ring == Ring::SingleInner ? InnerShare : RingShare);
  }
}

bool BoxInSegment(const BoardGeometry& g, int button, const LabelPlace& place, double width,
                  double height) {
  const double a = place.turn * Pi / 180.0;
  // Along the baseline, and down across it, in screen coordinates.
  const double ux = std::cos(a), uy = std::sin(a);
  const double vx = -std::sin(a), vy = std::cos(a);
  constexpr double Steps[] = {-1.0, -0.5, 0.0, 0.5, 1.0};
  for (double s : Steps) {
    for (double t : Steps) {
      // The box's edge only: its inside lies between.
      if (std::fabs(s) != 1.0 && std::fabs(t) != 1.0) continue;
      const double x = place.x + s * ux * width / 2.0 + t * vx * height / 2.0;
      const double y = place.y + s * uy * width / 2.0 + t * vy * height / 2.0;
      const Ring ring = BoardButtons[button].place.ring;
      if (ring == Ring::Up || ring == Ring::Down || ring == Ring::Enter) {
        const ViewRect& r = g.controls[static_cast<int>(ring) - static_cast<int>(Ring::Up)];
        if (x < r.left || x > r.right || y < r.top || y > r.bottom) return false;
        continue;
      }
      if (DrawnButtonAt(x - g.centreX, y - g.centreY, g.radius) != button) return false;
    }
  }
  return true;
}

const char* LabelName(const SegmentLabel& label, const Phrases& phrases) {
  if (label.key == VkOem5 && phrases[Phrase::BackslashLabel] != nullptr &&
      phrases[Phrase::BackslashLabel][0] != '\0')
    return phrases[Phrase::BackslashLabel];
  return label.text;
}

const char* LabelShortForm(const SegmentLabel& label, const Phrases& phrases) {
  if (label.key == VkOem5) return phrases[Phrase::BackslashShort];
  // A code the table cannot name shows "key N", which has no other form.
  if (VirtualKeyName(label.key) == nullptr) return nullptr;
  return VirtualKeyShortName(label.key);
}

FittedLabel FitLabel(const BoardGeometry& geometry, const LabelSizes& sizes, int button,
                     const SegmentLabel& label, const Phrases& phrases, LabelMeasure& measure) {
  FittedLabel fitted{};
  const char* texts[2] = {LabelName(label, phrases), LabelShortForm(label, phrases)};
  if (texts[0] == nullptr || texts[0][0] == '\0') {
    fitted.fits = true;
    fitted.height = sizes.minimum;
    return fitted;
  }
  // The label's own place, then others along its radius.
  LabelPlace places[1 + sizeof OtherShares / sizeof OtherShares[0]];
  int placeCount = 0;
  places[placeCount++] = PlaceOfLabel(geometry, button);
  const BoardPlace board = BoardButtons[button].place;
  if (IsSectorRing(board.ring))
    for (double share : OtherShares) places[placeCount++] = RingPlace(geometry, board, share);
  fitted.place = places[0];

  // The ring's height, one between and the least.
  const int ringHeight = sizes.label[static_cast<int>(ClassOf(button))];
  const int heights[3] = {ringHeight, (ringHeight + sizes.minimum) / 2, sizes.minimum};
  // The name on one line and on two, at each height from the largest;
  // only then the short form.
  for (const char* text : texts) {
    for (int h = 0; h < 3; ++h) {
      if (h > 0 && heights[h] == heights[h - 1]) continue;
      for (bool twoLines : {false, true}) {
        Form form;
        if (!MakeForm(text, twoLines, &form)) continue;
        const double width = BoxWidth(form, heights[h], measure);
        const double height = BoxHeight(form, heights[h]);
        for (int p = 0; p < placeCount; ++p) {
          if (!BoxInSegment(geometry, button, places[p], width, height)) continue;
          std::memcpy(fitted.lines, form.lines, sizeof fitted.lines);
          fitted.lineCount = form.lineCount;
          fitted.height = heights[h];
          fitted.fits = true;
          fitted.place = places[p];
          return fitted;
        }
      }
    }
  }
  // Nothing fits: the shortest form at the least height, on one line.
  Form shortest{};
  MakeForm(texts[1] != nullptr && texts[1][0] != '\0' ? texts[1] : texts[0], false, &shortest);
  std::memcpy(fitted.lines, shortest.lines, sizeof fitted.lines);
  fitted.lineCount = 1;
  fitted.height = sizes.minimum;
  fitted.fits = false;
  return fitted;
}

}  // namespace velmorastine
