/*
 * Draws the dartboard into an off-screen face bitmap and copies that face to the window, with the
 * last dart's mark and the selection laid over it. SizePainter picks the label sizes and must run
 * before a face is drawn. StartFace then opens a job in the BoardPainter, and ContinueFace carries
 * it through its stages within a time budget, over as many calls as it takes. BuildFace does both
 * at once. The finished bitmap, its fitted labels and its generation replace the old ones
 * together, so PaintBoard keeps showing the old face until then.
 */
#include "ui/win32/board_window/paint.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
// After <windows.h>, whose types it uses.
#include <mmsystem.h>

#include "board_window/figures.h"
#include "board_window/heat_map.h"
#include "face/layout.h"
#include "settings/settings.h"
#include "ui/win32/dpi.h"
#include "ui/win32/encoding.h"

namespace velmorastine {

namespace {

constexpr double Pi = 3.14159265358979323846;

// The board's own colours, and the marks plainly apart from them.
constexpr COLORREF NumberRing = RGB(0, 0, 0);
constexpr COLORREF DarkSingle = RGB(24, 24, 24);
// Also a key: InkOn compares a face with this very colour to choose the dark inks, so no other
// face should share it.
constexpr COLORREF LightSingle = RGB(236, 222, 186);
constexpr COLORREF Red = RGB(196, 32, 36);
constexpr COLORREF Green = RGB(20, 130, 60);
constexpr COLORREF Wire = RGB(150, 150, 150);
constexpr COLORREF ControlFace = RGB(64, 72, 120);
constexpr COLORREF Caption = RGB(220, 220, 220);
constexpr COLORREF Mark = RGB(30, 144, 255);
constexpr COLORREF Outline = RGB(255, 215, 0);
// A map's own keys in full contrast; the keys it takes from [KEYCODE] in
// italics and toned down, on the dark faces and on the light ones alike.
constexpr COLORREF OwnOnDark = RGB(255, 255, 255);
constexpr COLORREF OwnOnLight = RGB(0, 0, 0);
constexpr COLORREF InheritedOnDark = RGB(175, 175, 175);
constexpr COLORREF InheritedOnLight = RGB(105, 95, 75);

// The typefaces a label may be drawn in, the first one the system has:
// plain Latin faces, whose backslash is a backslash and whose letters and
// digits are apart.
constexpr const wchar_t* LabelFaces[] = {L"Segoe UI", L"Tahoma", L"Verdana", L"DejaVu Sans",
                                         L"Arial"};

// Where the numbers run round the board, in its radii.
constexpr double NumberRadius = 1.1;
// The black disc reaches 1.2 radii and lies under the segments, so numbers centred at 1.1 have a
// tenth of a radius of black outside them.
constexpr double NumberRingRadius = 1.2;

// Called only when the system has a font of the wanted name, so one call is the proof; returning 0
// ends the enumeration there.
int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// Settles p.face once and keeps it for the painter's life. It must run before FontFor, which
// copies that name into each font it makes.
void ChooseFace(BoardPainter& p, HDC dc) {
  if (p.face[0] != L'\0') return;
  for (const wchar_t* face : LabelFaces) {
    LOGFONTW wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    EnumFontFamiliesExW(dc, &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    if (found) {
      lstrcpynW(p.face, face, LF_FACESIZE);
      return;
    }
  }
  // With none of the faces reported, Tahoma is still asked for, and GDI's font mapper puts its
  // nearest match in its place.
  lstrcpynW(p.face, L"Tahoma", LF_FACESIZE);
}

// The labels' font of a height, made on first use.
HFONT FontFor(BoardPainter& p, int height, bool italic) {
  // The cache is keyed by height and slant alone, as weight and typeface are the same for all. The
  // cache owns the handle returned: it is good until that font is pushed out or SizePainter
  // empties the cache.
  for (int i = 0; i < p.fontCount; ++i)
    if (p.fonts[i].height == height && p.fonts[i].italic == italic) return p.fonts[i].font.get();
  LOGFONTW font = {};
  // A negative height asks for the character height, without the internal leading that a positive
  // cell height would include.
  font.lfHeight = -height;
  font.lfWeight = FW_BOLD;
  font.lfItalic = italic ? TRUE : FALSE;
  font.lfCharSet = ANSI_CHARSET;
  font.lfQuality = CLEARTYPE_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  lstrcpynW(font.lfFaceName, p.face, LF_FACESIZE);
  HFONT made = CreateFontIndirectW(&font);
  if (p.fontCount == MostPainterFonts) {
    // Never more than the room: the oldest goes (none is selected now).
    p.fonts[0].font.Reset();
    // The others move down one place, keeping the array in order of making, so that index 0 is
    // again the oldest next time.
    for (int i = 1; i < MostPainterFonts; ++i) {
      p.fonts[i - 1].height = p.fonts[i].height;
      p.fonts[i - 1].italic = p.fonts[i].italic;
      p.fonts[i - 1].font = static_cast<Font&&>(p.fonts[i].font);
    }
    --p.fontCount;
  }
  BoardPainter::CachedFont& slot = p.fonts[p.fontCount++];
  slot.height = height;
  slot.italic = italic;
  slot.font.Reset(made);
  return made;
}

// Widths with the window's own fonts, for the core's fit.
class FontMeasure final : public LabelMeasure {
 public:
  // Uses FontFor, as DrawLabel does, so a label is measured in the very font it will be drawn in.
  // The caller sets italic before each fit, since inherited labels are slanted and differ in
  // width.
  FontMeasure(BoardPainter& painter, HDC dc) : painter_(painter), dc_(dc) {}
  bool italic = false;
  double Width(const char* text, int height) override {
    wchar_t wide[LabelTextCapacity * 2];
    ToWide(Encoding::Utf8, text, wide, LabelTextCapacity * 2);
    Selected font(dc_, FontFor(painter_, height, italic));
    SIZE size = {};
    GetTextExtentPoint32W(dc_, wide, lstrlenW(wide), &size);
    return size.cx;
  }

 private:
  BoardPainter& painter_;
  HDC dc_;
};

POINT PointAt(const BoardGeometry& g, double degrees, double radii) {
  const double a = degrees * Pi / 180.0;
  return {static_cast<LONG>(std::lround(g.centreX + std::sin(a) * radii * g.radius)),
          static_cast<LONG>(std::lround(g.centreY - std::cos(a) * radii * g.radius))};
}

void Circle(HDC dc, const BoardGeometry& g, double radii) {
  const int r = static_cast<int>(std::lround(radii * g.radius));
  // Ellipse leaves out the right and bottom edges of its box; the extra 1 keeps the circle even
  // about the centre. With a centre of 50 and r of 10, the box 40 to 61 covers pixels 40 to 60.
  Ellipse(dc, g.centreX - r, g.centreY - r, g.centreX + r + 1, g.centreY + r + 1);
}

// A sector ring's segment: the outer arc clockwise, the inner one back.
constexpr int ArcSteps = 8;
constexpr int SegmentPointCount = 2 * (ArcSteps + 1);
void SegmentPoints(const BoardGeometry& g, const BoardPlace& place, POINT* points) {
  const RingBand band = DrawnBand(place.ring);
  // Sector 0 is centred on the top, so it begins half a sector before 0 degrees.
  const double from = SectorIndexOf(place.number) * SectorDegrees - SectorDegrees / 2.0;
  for (int i = 0; i <= ArcSteps; ++i) {
    const double a = from + SectorDegrees * i / ArcSteps;
    points[i] = PointAt(g, a, band.outer);
    // The inner arc is filled from the array's end: i = 0 goes to point 17 and i = 8 to point 9.
    // Read in order, the 18 points go out along one arc and back along the other without crossing.
    points[2 * ArcSteps + 1 - i] = PointAt(g, a, band.inner);
  }
}

bool IsControl(Ring ring) { return ring == Ring::Up || ring == Ring::Down || ring == Ring::Enter; }

// Only for the three control rings. It counts from Ring::Up, so g.controls must stand in the
// enum's order, as must the captions in ContinueFace.
const ViewRect& ControlRect(const BoardGeometry& g, Ring ring) {
  return g.controls[static_cast<int>(ring) - static_cast<int>(Ring::Up)];
}

// One button's shape in the brush and pen selected.
void DrawShape(HDC dc, const BoardGeometry& g, int button) {
  const BoardPlace place = BoardButtons[button].place;
  switch (place.ring) {
    case Ring::SingleBull:
    case Ring::DoubleBull:
      Circle(dc, g, DrawnBand(place.ring).outer);
      return;
    case Ring::Up:
    case Ring::Down:
    case Ring::Enter: {
      const ViewRect& r = ControlRect(g, place.ring);
      // The corners follow the button's height: one 30 pixels high gets corners 10 across.
      const int round = (r.bottom - r.top) / 3;
      RoundRect(dc, r.left, r.top, r.right, r.bottom, round, round);
      return;
    }
    case Ring::None:
      return;
    default: {
      POINT points[SegmentPointCount];
      SegmentPoints(g, place, points);
      Polygon(dc, points, SegmentPointCount);
      return;
    }
  }
}

// The segment's own region, for a label that does not fit in it.
HRGN ShapeRegion(const BoardGeometry& g, int button) {
  // The caller owns the region returned. It must follow the shapes of DrawShape, though a
  // control's rounded corners are taken as square here.
  const BoardPlace place = BoardButtons[button].place;
  if (place.ring == Ring::SingleBull || place.ring == Ring::DoubleBull) {
    const int r = static_cast<int>(std::lround(DrawnBand(place.ring).outer * g.radius));
    return CreateEllipticRgn(g.centreX - r, g.centreY - r, g.centreX + r + 1, g.centreY + r + 1);
  }
  if (IsControl(place.ring)) {
    const ViewRect& r = ControlRect(g, place.ring);
    return CreateRectRgn(r.left, r.top, r.right, r.bottom);
  }
  POINT points[SegmentPointCount];
  SegmentPoints(g, place, points);
  return CreatePolygonRgn(points, SegmentPointCount, WINDING);
}

COLORREF FaceOf(const BoardPlace& place) {
  // Sectors alternate by their index round the board, not by their number. Only the singles,
  // trebles and doubles use the result.
  const bool dark = SectorIndexOf(place.number) % 2 == 0;  // the 20's sector is dark, red-ringed
  switch (place.ring) {
    case Ring::SingleInner:
    case Ring::SingleOuter:
      return dark ? DarkSingle : LightSingle;
    case Ring::Treble:
    case Ring::Double:
      return dark ? Red : Green;
    case Ring::SingleBull:
      return Green;
    case Ring::DoubleBull:
      return Red;
    default:
      return ControlFace;
  }
}

// A button's colour on the face, and whether it is the heat map's, whose
// labels take the inks of its scale.
struct Look {
  COLORREF face;
  bool heated;
};

COLORREF Rgb(const HeatColour& c) { return RGB(c.red, c.green, c.blue); }

// The board's own colour, or with the heat map on a segment's share of the
// session's darts; the control buttons keep theirs.
Look LookOf(const BoardView& view, int button) {
  const BoardPlace place = BoardButtons[button].place;
  const SessionFigures* figures = view.Figures();
  if (!view.HeatMap() || figures == nullptr || IsControl(place.ring)) return {FaceOf(place), false};
  // most is the index of the button hit most, negative when there is none; the scale's top is then
  // 0.
  const std::int32_t most = figures->most >= 0 ? figures->hits[figures->most] : 0;
  return {Rgb(HeatOf(figures->hits[button], most)), true};
}

// On a heated face the heat map's own inks are used whatever the colour. Otherwise only the light
// singles take dark inks; red, green, the controls and the dart's mark take the light ones.
COLORREF InkOn(const Look& look, bool inherited) {
  if (look.heated) return Rgb(inherited ? HeatInheritedInk : HeatOwnInk);
  const bool light = look.face == LightSingle;
  if (inherited) return light ? InheritedOnLight : InheritedOnDark;
  return light ? OwnOnLight : OwnOnDark;
}

// One line of a label, measured level: a turned DC's extents are no
// widths along the line.
struct MeasuredLine {
  // Twice the label capacity in wide characters, the same room FontMeasure gives, so that both see
  // the same text.
  wchar_t text[LabelTextCapacity * 2];
  int length;
  int width;
  int zeros[LabelTextCapacity];  // where each digit zero begins
  int zeroCount;
  int zeroWidth;
};

// Needs the label's font selected and the DC not yet turned, so DrawLabel calls it for all lines
// before setting the transform.
void MeasureLine(HDC dc, const char* utf8, MeasuredLine& line) {
  ToWide(Encoding::Utf8, utf8, line.text, LabelTextCapacity * 2);
  line.length = lstrlenW(line.text);
  SIZE size = {};
  GetTextExtentPoint32W(dc, line.text, line.length, &size);
  line.width = size.cx;
  line.zeroCount = 0;
  GetTextExtentPoint32W(dc, L"0", 1, &size);
  line.zeroWidth = size.cx;
  for (int i = 0; i < line.length && line.zeroCount < LabelTextCapacity; ++i) {
    if (line.text[i] != L'0') continue;
    // The width of the text before a zero is where that zero begins: in "10" it is the width of
    // "1".
    GetTextExtentPoint32W(dc, line.text, i, &size);
    line.zeros[line.zeroCount++] = size.cx;
  }
}

// The line centred on x = 0 with its capitals' middle at y; every digit
// zero slashed, apart from the letter O.
void DrawLine(HDC dc, const MeasuredLine& line, double y, int height, COLORREF ink) {
  // Capitals are taken as about 0.72 of the height, so the baseline lies half of that below their
  // middle. At height 20 and y = 0 it is at 7.2, and the text is put at 7.
  const double baseline = y + 0.36 * height;
  const int left = -line.width / 2;
  SetTextAlign(dc, TA_LEFT | TA_BASELINE);
  TextOutW(dc, left, static_cast<int>(std::lround(baseline)), line.text, line.length);
  if (line.zeroCount == 0) return;
  Pen slash(CreatePen(PS_SOLID, height >= 18 ? 2 : 1, ink));
  Selected pen(dc, slash.get());
  // The slash rises from lower left to upper right, inside the digit: 0.28 to 0.72 of its width,
  // 0.1 to 0.62 of the height above the baseline. It turns with the text, being drawn under the
  // same transform.
  for (int i = 0; i < line.zeroCount; ++i) {
    const double x = left + line.zeros[i];
    MoveToEx(dc, static_cast<int>(std::lround(x + 0.28 * line.zeroWidth)),
             static_cast<int>(std::lround(baseline - 0.1 * height)), nullptr);
    LineTo(dc, static_cast<int>(std::lround(x + 0.72 * line.zeroWidth)),
           static_cast<int>(std::lround(baseline - 0.62 * height)));
  }
}

// A label at its place, turned with it.
void DrawLabel(BoardPainter& p, HDC dc, const BoardGeometry& g, const FittedLabel& label,
               bool inherited, int button, const Look& look) {
  // The DC must be in GM_ADVANCED mode, or the transform below fails; both callers set it. There
  // is room for two lines at most.
  if (label.lineCount == 0) return;
  Selected font(dc, FontFor(p, label.height, inherited));
  MeasuredLine lines[2];
  for (int i = 0; i < label.lineCount; ++i) MeasureLine(dc, label.lines[i], lines[i]);
  Region clip;
  if (!label.fits) {
    // The clip is in device units, so the turn set afterwards does not turn it.
    clip.Reset(ShapeRegion(g, button));
    SelectClipRgn(dc, clip.get());
  }
  const double a = label.place.turn * Pi / 180.0;
  // Moves the origin to the label's place and turns the axes about it, clockwise on the screen for
  // a positive angle. DrawLine can then work as if the label were level at 0,0.
  XFORM turn = {static_cast<FLOAT>(std::cos(a)),   static_cast<FLOAT>(std::sin(a)),
                static_cast<FLOAT>(-std::sin(a)),  static_cast<FLOAT>(std::cos(a)),
                static_cast<FLOAT>(label.place.x), static_cast<FLOAT>(label.place.y)};
  SetWorldTransform(dc, &turn);
  const COLORREF ink = InkOn(look, inherited);
  SetTextColor(dc, ink);
  const double step = LabelLineStep * label.height;
  // Lines are spread evenly about the label's middle: a single line at 0, two at half a step above
  // and below.
  for (int i = 0; i < label.lineCount; ++i)
    DrawLine(dc, lines[i], (i - (label.lineCount - 1) / 2.0) * step, label.height, ink);
  // The turn and the clip must both be undone, or the next shape drawn on this DC would be turned
  // or cut off.
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  if (clip) SelectClipRgn(dc, nullptr);
}

void DrawCentred(HDC dc, POINT at, const wchar_t* text, int half) {
  RECT box = {at.x - half, at.y - half, at.x + half, at.y + half};
  DrawTextW(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void FillShape(HDC dc, const BoardGeometry& g, int button, COLORREF colour, HPEN wire) {
  // Declared before its selection, so it is destroyed after it: GDI does not delete a brush still
  // selected into a DC.
  Brush brush(CreateSolidBrush(colour));
  Selected b(dc, brush.get());
  Selected pen(dc, wire);
  DrawShape(dc, g, button);
}

// Indices into BoardButtons, and they must stay in step with that table. The single bull is drawn
// as a whole disc, so the double bull has to be drawn after it, against the order of the indices.
constexpr int DoubleBull = 80, SingleBull = 81;

}  // namespace

// Returns true when the sizes or the dpi changed, with the fonts dropped and the face marked
// stale. A new radius that gives the same sizes returns false and keeps the fonts.
bool SizePainter(BoardPainter& p, UINT dpi, double radius) {
  const LabelSizes sizes = SizesFor(radius, static_cast<int>(dpi));
  if (p.sized && p.dpi == dpi && sizes == p.sizes) return false;
  p.sized = true;
  p.dpi = dpi;
  p.sizes = sizes;
  for (int i = 0; i < p.fontCount; ++i) p.fonts[i].font.Reset();
  p.fontCount = 0;
  p.faceStale = true;
  return true;
}

// Opens a new job, throwing away the progress of any still running. The spare bitmap left by the
// last swap is used again if its size fits.
void StartFace(BoardPainter& p, HDC like, const BoardView& view, SIZE client) {
  BoardPainter::Job& job = p.job;
  if (!job.bitmap || job.size.cx != client.cx || job.size.cy != client.cy) {
    job.bitmap.Reset(
        CreateCompatibleBitmap(like, client.cx > 0 ? client.cx : 1, client.cy > 0 ? client.cy : 1));
    // The size asked for is kept, not the one raised to 1, so that an empty client area matches
    // itself next time and makes no new bitmap.
    job.size = client;
  }
  job.running = job.bitmap.get() != nullptr;
  job.stage = 0;
  job.next = 0;
  // Noted at the start: if the model changes while the face is drawn, the finished face carries
  // the older generation and can be told to be out of date.
  job.generation = view.FaceGeneration();
}

// Returns true only when a new face has just been put in place. False means no job, no DC, or work
// left over; the stage and the next label stay in the job for the next call. A budget of 0 means
// no limit.
bool ContinueFace(BoardPainter& p, HDC like, const BoardView& view, const Phrases& phrases,
                  const WindowLayout& layout, unsigned budget) {
  BoardPainter::Job& job = p.job;
  if (!job.running) return false;
  MemoryDc dc(like);
  if (!dc) return false;
  Selected bitmap(dc.get(), job.bitmap.get());
  ChooseFace(p, dc.get());
  // The DC is new on each call, so its modes are set each time and not just in the first stage.
  SetGraphicsMode(dc.get(), GM_ADVANCED);
  SetBkMode(dc.get(), TRANSPARENT);
  const BoardGeometry& g = layout.geometry;
  // The multimedia clock: the loop keeps it at 1 ms.
  const DWORD start = timeGetTime();
  // Unsigned subtraction holds when the clock wraps: from 0xFFFFFFFE to 3 is 5 ms, which ends a
  // budget of 5.
  const auto timeLeft = [&] { return budget == 0 || timeGetTime() - start < budget; };
  Pen wire(CreatePen(PS_SOLID, 1, Wire));

  // The stages, each cheap but the labels, which go a few at a time.
  enum Stage { Background, Segments, Fit, Labels, Done };
  // Time is looked at between stages, and between labels in the last one. A stage once begun runs
  // to its end, so a call may overrun its budget.
  while (job.stage != Done && timeLeft()) {
    switch (job.stage) {
      case Background: {
        RECT all = {0, 0, job.size.cx, job.size.cy};
        Brush surround(CreateSolidBrush(BoardSurround));
        FillRect(dc.get(), &all, surround.get());
        // Too small for a board: the surround alone is the finished face. No labels are fitted,
        // and PaintBoard likewise shows no mark or selection at such a radius.
        if (g.radius < 1.0) {
          job.stage = Done;
          continue;
        }
        // The black ring of numbers.
        Brush black(CreateSolidBrush(NumberRing));
        {
          Selected b(dc.get(), black.get());
          Selected pen(dc.get(), GetStockObject(NULL_PEN));
          Circle(dc.get(), g, NumberRingRadius);
        }
        Selected font(dc.get(), FontFor(p, p.sizes.numbers, false));
        SetTextColor(dc.get(), RGB(255, 255, 255));
        for (int i = 0; i < SectorCount; ++i) {
          wchar_t number[4];
          wsprintfW(number, L"%d", SectorOrder[i]);
          // The box is made roomier than the digits, since DrawTextW clips to it: a radius of 200
          // and a height of 20 give 40 pixels each way from the centre.
          DrawCentred(dc.get(), PointAt(g, i * SectorDegrees, NumberRadius), number,
                      static_cast<int>(g.radius * 0.1) + p.sizes.numbers);
        }
        job.stage = Segments;
        break;
      }
      case Segments: {
        // The bulls over the inner singles' inner edge; the buttons with
        // their names above them.
        for (int b = 0; b < KeyCount; ++b) {
          const BoardPlace place = BoardButtons[b].place;
          if (place.ring == Ring::None || b == SingleBull || b == DoubleBull) continue;
          FillShape(dc.get(), g, b, LookOf(view, b).face, wire.get());
        }
        for (int b : {SingleBull, DoubleBull})
          FillShape(dc.get(), g, b, LookOf(view, b).face, wire.get());
        Selected font(dc.get(), FontFor(p, p.sizes.captions, false));
        SetTextColor(dc.get(), Caption);
        static const wchar_t* const ControlNames[3] = {L"UP", L"DOWN", L"ENTER"};
        for (int i = 0; i < 3; ++i) {
          const ViewRect& r = g.controls[i];
          // The caption sits at the bottom of a box two heights tall that ends just above the
          // button: for a top of 100 and a height of 12, from 76 to 99.
          RECT above = {r.left, r.top - p.sizes.captions * 2, r.right, r.top - 1};
          DrawTextW(dc.get(), ControlNames[i], -1, &above,
                    DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
        }
        job.stage = Fit;
        break;
      }
      case Fit: {
        // Each label fitted with the fonts it is drawn in.
        FontMeasure measure(p, dc.get());
        // All labels are fitted before the first is drawn and kept in the job, so later turns draw
        // from these results without asking the model for the text again.
        for (int b = 0; b < KeyCount; ++b) {
          job.labels[b] = FittedLabel{};
          job.inherited[b] = false;
          if (BoardButtons[b].place.ring == Ring::None) continue;
          const SegmentLabel label = view.LabelOf(b);
          job.inherited[b] = label.inherited;
          measure.italic = label.inherited;
          job.labels[b] = FitLabel(g, p.sizes, b, label, phrases, measure);
        }
        job.stage = Labels;
        break;
      }
      case Labels:
        for (; job.next < KeyCount && timeLeft(); ++job.next) {
          const int b = job.next;
          if (BoardButtons[b].place.ring == Ring::None) continue;
          DrawLabel(p, dc.get(), g, job.labels[b], job.inherited[b], b, LookOf(view, b));
        }
        // Reached with labels left when time runs out; the stage then stays and job.next says
        // where to go on.
        if (job.next == KeyCount) job.stage = Done;
        break;
      default:
        job.stage = Done;
        break;
    }
  }
  if (job.stage != Done) return false;

  // Done: the new face in place of the old, which is kept for the next.
  Bitmap old(p.faceBitmap.Release());
  p.faceBitmap = static_cast<Bitmap&&>(job.bitmap);
  job.bitmap = static_cast<Bitmap&&>(old);
  // The sizes change places with the bitmaps, so that StartFace can tell whether the spare one
  // still fits.
  const SIZE shown = p.faceSize;
  p.faceSize = job.size;
  job.size = shown;
  // Kept with the face so that PaintBoard can draw the marked segment's label again over its new
  // colour without fitting it anew.
  std::memcpy(p.labels, job.labels, sizeof p.labels);
  std::memcpy(p.inherited, job.inherited, sizeof p.inherited);
  p.faceGeneration = job.generation;
  p.faceStale = false;
  job.running = false;
  return true;
}

// Draws the whole face in one call, taking the place of any job under way. If the bitmap or DC
// cannot be made, the old face stays.
void BuildFace(BoardPainter& p, HDC like, const BoardView& view, const Phrases& phrases,
               const WindowLayout& layout, SIZE client) {
  StartFace(p, like, view, client);
  ContinueFace(p, like, view, phrases, layout, 0);
}

void PaintBoard(BoardPainter& p, HDC target, const RECT& part, const BoardView& view,
                const WindowLayout& layout) {
  if (part.right <= part.left || part.bottom <= part.top || !p.faceBitmap) return;
  MemoryDc face(target);
  if (!face) return;
  Selected faceBitmap(face.get(), p.faceBitmap.get());
  const BoardGeometry& g = layout.geometry;
  // A mark is shown only for a dart on a button that has a place on the board; anything else gives
  // -1, as does having no dart.
  const int mark = view.HasDart() && g.radius >= 1.0 && view.LastDart().button >= 0 &&
                           view.LastDart().button < KeyCount &&
                           BoardButtons[view.LastDart().button].place.ring != Ring::None
                       ? view.LastDart().button
                       : -1;
  const int selected = g.radius >= 1.0 ? view.Selected() : -1;

  // Where the mark and the outline lie is drawn in a small buffer; the
  // rest of the part straight from the face, so nothing is drawn twice.
  RECT overlay = {0, 0, 0, 0};
  for (int button : {mark, mark == SingleBull ? DoubleBull : -1, selected}) {
    if (button < 0) continue;
    const RECT bounds = ButtonBounds(g, button, p.dpi);
    // UnionRect ignores empty rectangles, so the first button's bounds replace the empty start.
    // The result is one box round everything: x from 10 to 50 and from 200 to 240 become 10 to
    // 240.
    UnionRect(&overlay, &overlay, &bounds);
  }
  IntersectRect(&overlay, &overlay, &part);
  const int saved = SaveDC(target);
  if (!IsRectEmpty(&overlay))
    ExcludeClipRect(target, overlay.left, overlay.top, overlay.right, overlay.bottom);
  BitBlt(target, part.left, part.top, part.right - part.left, part.bottom - part.top, face.get(),
         part.left, part.top, SRCCOPY);
  // The exclusion must be lifted before the buffer is flushed, or the overlay's own area would
  // stay clipped out.
  RestoreDC(target, saved);
  if (IsRectEmpty(&overlay)) return;

  DoubleBuffer back(target, overlay);
  if (!back) return;
  // The buffer starts as a copy of the face, so what lies round the mark and the outline within
  // the box is kept.
  BitBlt(back.get(), overlay.left, overlay.top, overlay.right - overlay.left,
         overlay.bottom - overlay.top, face.get(), overlay.left, overlay.top, SRCCOPY);
  SetGraphicsMode(back.get(), GM_ADVANCED);
  SetBkMode(back.get(), TRANSPARENT);
  Pen wire(CreatePen(PS_SOLID, 1, Wire));
  if (mark >= 0) {
    FillShape(back.get(), g, mark, Mark, wire.get());
    // The label goes again over the mark's fill, which has covered it, in the inks for a dark face
    // even with the heat map on.
    DrawLabel(p, back.get(), g, p.labels[mark], p.inherited[mark], mark, Look{Mark, false});
    // The single bull's disc has covered the double bull, which is put back in its own colour with
    // its label.
    if (mark == SingleBull) {
      const Look bull = LookOf(view, DoubleBull);
      FillShape(back.get(), g, DoubleBull, bull.face, wire.get());
      DrawLabel(p, back.get(), g, p.labels[DoubleBull], p.inherited[DoubleBull], DoubleBull, bull);
    }
  }
  // Last, so that the mark's fill does not cover it; the null brush leaves the segment and its
  // label showing inside the outline.
  if (selected >= 0) {
    Pen outline(CreatePen(PS_SOLID, Scale(p.dpi, 3), Outline));
    Selected pen(back.get(), outline.get());
    Selected brush(back.get(), GetStockObject(NULL_BRUSH));
    DrawShape(back.get(), g, selected);
  }
  back.Flush();
}

// Gives the area a button's mark or outline may touch, in client pixels. A button without a place
// gives an empty rectangle.
RECT ButtonBounds(const BoardGeometry& g, int button, UINT dpi) {
  const BoardPlace place = BoardButtons[button].place;
  RECT r = {0, 0, 0, 0};
  if (button < 0 || button >= KeyCount || place.ring == Ring::None) return r;
  if (place.ring == Ring::SingleBull || place.ring == Ring::DoubleBull) {
    const int radius = static_cast<int>(std::lround(DrawnBand(place.ring).outer * g.radius));
    r = {g.centreX - radius, g.centreY - radius, g.centreX + radius + 1, g.centreY + radius + 1};
  } else if (IsControl(place.ring)) {
    const ViewRect& c = ControlRect(g, place.ring);
    r = {c.left, c.top, c.right, c.bottom};
  } else {
    POINT points[SegmentPointCount];
    SegmentPoints(g, place, points);
    r = {points[0].x, points[0].y, points[0].x, points[0].y};
    // A segment is drawn as a polygon of straight edges, so the extremes of its points bound it;
    // no arc bulges beyond them.
    for (const POINT& pt : points) {
      if (pt.x < r.left) r.left = pt.x;
      if (pt.y < r.top) r.top = pt.y;
      if (pt.x > r.right) r.right = pt.x;
      if (pt.y > r.bottom) r.bottom = pt.y;
    }
  }
  // The outline's pen is Scale(dpi, 3) wide and centred on the edge, so about half of it falls
  // outside the shape; the margin covers that and the rounding.
  InflateRect(&r, Scale(dpi, 4), Scale(dpi, 4));
  return r;
}

}  // namespace velmorastine
