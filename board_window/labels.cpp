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
  if (minimum != o.minimum || smallest != o.smallest || numbers != o.numbers ||
      captions != o.captions || margin != o.margin)
    return false;
  for (int i = 0; i < LabelClassCount; ++i)
    if (label[i] != o.label[i]) return false;
  return true;
}

LabelSizes SizesFor(double radius, int dpi) {
  LabelSizes sizes{};
  const int at = dpi > 0 ? dpi : 96;
  sizes.minimum = Scaled(LabelMinimumHeight, at);
  // Rounded down, so that a higher DPI never makes it larger than at 96.
  sizes.smallest = LabelSmallestHeight * at / 96;
  sizes.margin = LabelInkMargin * at / 96.0;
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
  return BoxInSegment(g, button, place,
                      LabelBox{-width / 2.0, -height / 2.0, width / 2.0, height / 2.0});
}

bool BoxInSegment(const BoardGeometry& g, int button, const LabelPlace& place,
                  const LabelBox& box) {
  const double a = place.turn * Pi / 180.0;
  // Along the baseline, and down across it, in screen coordinates.
  const double ux = std::cos(a), uy = std::sin(a);
  const double vx = -std::sin(a), vy = std::cos(a);
  const Ring ring = BoardButtons[button].place.ring;
  const auto inside = [&](double s, double t) {
    const double x = place.x + s * ux + t * vx;
    const double y = place.y + s * uy + t * vy;
    if (ring == Ring::Up || ring == Ring::Down || ring == Ring::Enter) {
      const ViewRect& r = g.controls[static_cast<int>(ring) - static_cast<int>(Ring::Up)];
      return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    }
    return DrawnButtonAt(x - g.centreX, y - g.centreY, g.radius) == button;
  };
  // The box's edge only, a point every pixel and a half: a segment has no
  // hole, so its inside lies between.
  const double width = box.right - box.left, height = box.bottom - box.top;
  const int along = 1 + static_cast<int>(std::ceil(width / 1.5));
  const int across = 1 + static_cast<int>(std::ceil(height / 1.5));
  for (int i = 0; i <= along; ++i) {
    const double s = box.left + width * i / along;
    if (!inside(s, box.top) || !inside(s, box.bottom)) return false;
  }
  for (int i = 1; i < across; ++i) {
    const double t = box.top + height * i / across;
    if (!inside(box.left, t) || !inside(box.right, t)) return false;
  }
  return true;
}

LabelBox InkBoxOf(const LineInk& ink, int line, int lineCount, int height, double margin) {
  const double middle = (line - (lineCount - 1) / 2.0) * LabelLineStep * height;
  const double baseline = middle + LabelBaselineDrop * height;
  // Drawn from its advance's left end, which is half of it left of the place.
  const double start = -ink.advance / 2.0;
  return LabelBox{start + ink.left - margin, baseline + ink.top - margin,
                  start + ink.right + margin, baseline + ink.bottom + margin};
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

namespace {

// Whether a form's every line, measured, lies inside the segment at place.
bool FormFits(const BoardGeometry& g, int button, const LabelPlace& place, const Form& form,
              int height, double margin, const LineInk* inks) {
  for (int i = 0; i < form.lineCount; ++i)
    if (!BoxInSegment(g, button, place, InkBoxOf(inks[i], i, form.lineCount, height, margin)))
      return false;
  return true;
}

}  // namespace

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

  const auto tryForm = [&](const char* text, int height) {
    for (bool twoLines : {false, true}) {
      Form form;
      if (!MakeForm(text, twoLines, &form)) continue;
      LineInk inks[2];
      for (int i = 0; i < form.lineCount; ++i) inks[i] = measure.Ink(form.lines[i], height);
      for (int p = 0; p < placeCount; ++p) {
        if (!FormFits(geometry, button, places[p], form, height, sizes.margin, inks)) continue;
        std::memcpy(fitted.lines, form.lines, sizeof fitted.lines);
        fitted.lineCount = form.lineCount;
        fitted.height = height;
        fitted.fits = true;
        fitted.place = places[p];
        return true;
      }
    }
    return false;
  };
  // The ring's height, one between and the least: the name, then the
  // short form; only then smaller letters, the name before the short form.
  const int ringHeight = sizes.label[static_cast<int>(ClassOf(button))];
  const int heights[3] = {ringHeight, (ringHeight + sizes.minimum) / 2, sizes.minimum};
  for (const char* text : texts) {
    if (text == nullptr || text[0] == '\0') continue;
    for (int h = 0; h < 3; ++h)
      if ((h == 0 || heights[h] != heights[h - 1]) && tryForm(text, heights[h])) return fitted;
  }
  for (int height = sizes.minimum - 1; height >= sizes.smallest; --height)
    for (const char* text : texts)
      if (text != nullptr && text[0] != '\0' && tryForm(text, height)) return fitted;
  // Nothing fits: the shortest form at the smallest height, on one line.
  Form shortest{};
  MakeForm(texts[1] != nullptr && texts[1][0] != '\0' ? texts[1] : texts[0], false, &shortest);
  std::memcpy(fitted.lines, shortest.lines, sizeof fitted.lines);
  fitted.lineCount = 1;
  fitted.height = sizes.smallest;
  fitted.fits = false;
  return fitted;
}

}  // namespace velmorastine
