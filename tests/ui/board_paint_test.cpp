// The board's face as GDI really draws it, under Wine: the face painted
// into a bitmap at 96, 120 and 144 dpi, at the window's least, first and a
// large size, and each segment's label drawn alone to see where its ink
// lies. Every pixel of it must lie inside its own segment, so that the
// fit the core makes from the measured text can never drift from what the
// window draws.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "board_window/labels.h"
#include "board_window/status.h"
#include "board_window/view.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "keys/virtual_keys.h"
#include "settings/settings.h"
#include "ui/win32/board_window/paint.h"
#include "ui/win32/dpi.h"
#include "ui/win32/gdi.h"

namespace velmorastine {

namespace {

// Nothing a label is drawn in: any other pixel after its drawing is ink.
constexpr COLORREF Blank = RGB(0, 0, 255);

// A bitmap the size of the client area, made as the window makes its
// face (compatible with the screen), its pixels read back once drawn.
class Canvas {
 public:
  Canvas(HDC like, SIZE size)
      : size_(size),
        dc_(like),
        bitmap_(CreateCompatibleBitmap(like, size.cx, size.cy)),
        pixels_(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy)) {
    old_ = SelectObject(dc_.get(), bitmap_.get());
  }
  ~Canvas() { SelectObject(dc_.get(), old_); }
  HDC dc() const { return dc_.get(); }
  bool ok() const { return bitmap_.get() != nullptr; }
  // The pixels of box filled with the blank colour.
  void Clear(const RECT& box) {
    Brush blank(CreateSolidBrush(Blank));
    FillRect(dc_.get(), &box, blank.get());
  }
  // The pixels of box as drawn, read back: bottom-up rows, so that a
  // band of them is read alone.
  void Read(const RECT& box) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size_.cx;
    info.bmiHeader.biHeight = size_.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    band_ = box;
    SelectObject(dc_.get(), old_);
    GetDIBits(dc_.get(), bitmap_.get(), static_cast<UINT>(size_.cy - box.bottom),
              static_cast<UINT>(box.bottom - box.top), pixels_.data(), &info, DIB_RGB_COLORS);
    old_ = SelectObject(dc_.get(), bitmap_.get());
  }
  // A pixel of the box read last.
  bool Inked(LONG x, LONG y) const {
    const std::size_t row = static_cast<std::size_t>(band_.bottom - 1 - y);
    return (pixels_[row * static_cast<std::size_t>(size_.cx) + static_cast<std::size_t>(x)] &
            0xFFFFFF) != Blank32;
  }

 private:
  static constexpr std::uint32_t Blank32 = 0x000000FF;  // blue, as 32-bit pixels hold it
  SIZE size_;
  MemoryDc dc_;
  Bitmap bitmap_;
  std::vector<std::uint32_t> pixels_;
  RECT band_ = {0, 0, 0, 0};
  HGDIOBJ old_ = nullptr;
};

struct Size {
  const char* name;
  LONG width, height;  // the client area at 96 dpi; 0: the screen's
};

// The client areas: the least the window may be made, its first, and a
// large screen's. A window's frame and caption take about 16 by 39 pixels.
constexpr Size Sizes[] = {
    {"least", LeastWindowWidth - 16, LeastWindowHeight - 39},
    {"first", StartWindowWidth - 16, StartWindowHeight - 39},
    {"large", 0, 0},
};

std::string LabelText(const FittedLabel& f) {
  std::string text = f.lines[0];
  if (f.lineCount == 2) text += std::string("|") + f.lines[1];
  return text;
}

// Where a label's ink lies outside its segment: the pixels counted, for a
// message that names the segment, its label and the first such pixel.
struct Spill {
  int pixels = 0;
  LONG x = 0, y = 0;
};

Spill SpillOf(const Canvas& canvas, const RECT& box, const BoardGeometry& g, int button) {
  Spill spill;
  const Ring ring = BoardButtons[button].place.ring;
  const bool control = ring == Ring::Up || ring == Ring::Down || ring == Ring::Enter;
  const ViewRect& r = g.controls[control ? static_cast<int>(ring) - static_cast<int>(Ring::Up) : 0];
  for (LONG y = box.top; y < box.bottom; ++y) {
    for (LONG x = box.left; x < box.right; ++x) {
      if (!canvas.Inked(x, y)) continue;
      const bool inside =
          control ? x >= r.left && x < r.right && y >= r.top && y < r.bottom
                  : DrawnButtonAt(x + 0.5 - g.centreX, y + 0.5 - g.centreY, g.radius) == button;
      if (inside) continue;
      if (spill.pixels++ == 0) {
        spill.x = x;
        spill.y = y;
      }
    }
  }
  return spill;
}

// Every segment's label with the settings given, at each DPI and size.
void ExpectEveryLabelInsideItsSegment(const Settings& given,
                                      std::initializer_list<int> dpis = {96, 120, 144},
                                      std::initializer_list<Size> sizes = {Sizes[0], Sizes[1],
                                                                           Sizes[2]}) {
  Settings settings = given;
  FakeProfileStore profile;
  FakeModulePath module;
  FakeClock clock;
  const BoardView view(settings, nullptr, profile, module, clock);
  const WindowDc screen(nullptr);
  for (const int dpi : dpis) {
    for (const Size& size : sizes) {
      SCOPED_TRACE(std::to_string(dpi) + " dpi, " + size.name + " size");
      const SIZE client = size.width > 0 ? SIZE{Scale(static_cast<UINT>(dpi), size.width),
                                                Scale(static_cast<UINT>(dpi), size.height)}
                                         : SIZE{1920 - 16, 1080 - 39 - 40};
      const WindowLayout layout = LayOutWindow(client.cx, client.cy, dpi);
      BoardPainter painter;
      SizePainter(painter, static_cast<UINT>(dpi), layout.geometry.radius);
      BuildFace(painter, screen.get(), view, EnglishPhrases, layout, client);
      Canvas canvas(screen.get(), client);
      SetGraphicsMode(canvas.dc(), GM_ADVANCED);
      SetBkMode(canvas.dc(), TRANSPARENT);
      for (int b = 0; b < KeyCount; ++b) {
        if (BoardButtons[b].place.ring == Ring::None) continue;
        const FittedLabel& label = painter.labels[b];
        if (label.lineCount == 0) continue;
        SCOPED_TRACE(std::string(BoardButtons[b].keyName) + " " + LabelText(label));
        EXPECT_TRUE(label.fits);
        // Room all round the label's place for any ink a wrong fit spills.
        const LONG reach = static_cast<LONG>(label.height * (LabelTextCapacity + 2));
        RECT box = {
            static_cast<LONG>(label.place.x) - reach, static_cast<LONG>(label.place.y) - reach,
            static_cast<LONG>(label.place.x) + reach, static_cast<LONG>(label.place.y) + reach};
        const RECT all = {0, 0, client.cx, client.cy};
        IntersectRect(&box, &box, &all);
        canvas.Clear(box);
        DrawButtonLabel(painter, canvas.dc(), layout.geometry, b);
        canvas.Read(box);
        const Spill spill = SpillOf(canvas, box, layout.geometry, b);
        EXPECT_EQ(spill.pixels, 0)
            << "first at " << spill.x << "," << spill.y << ", height " << label.height;
      }
    }
  }
}

// The face a new player meets: the start wrote every key into the file.
Settings AsWritten() {
  Settings settings = DefaultSettings();
  for (bool& given : settings.inKeycode) given = true;
  return settings;
}

TEST(BoardPaint, TheDefaultKeysLabelsLieInsideTheirSegments) {
  ExpectEveryLabelInsideItsSegment(AsWritten());
}

// A map's keys that come from below it are drawn in italics.
TEST(BoardPaint, InheritedLabelsInItalicsLieInsideTheirSegments) {
  ExpectEveryLabelInsideItsSegment(DefaultSettings());
}

// At the window's first size any key fits in any segment, and so do the
// labels of codes the key table cannot name.
TEST(BoardPaint, EveryKeyFitsInEverySegmentAtTheFirstSize) {
  std::vector<std::int32_t> codes = {0x07, 0xFF};
  for (int i = 0; i < VirtualKeyCount; ++i) codes.push_back(VirtualKeys[i].virtualKey);
  for (const std::int32_t code : codes) {
    SCOPED_TRACE(code);
    Settings settings = AsWritten();
    for (std::int32_t& c : settings.keyCodes) c = code;
    ExpectEveryLabelInsideItsSegment(settings, {96, 144}, {Sizes[1]});
    if (HasFailure()) break;  // one key's failures are enough to read
  }
}

}  // namespace

}  // namespace velmorastine
