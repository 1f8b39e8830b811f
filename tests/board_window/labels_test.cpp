#include "board_window/labels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "keys/key_label.h"
#include "keys/virtual_keys.h"
#include "settings/settings.h"
#include "settings/value_text.h"

namespace velmorastine {

namespace {

// A bold sans-serif's advance widths in ems, about those of DejaVu Sans
// Bold (what Wine draws with here; Segoe UI and Tahoma are narrower), for
// the printable ASCII characters from the space on.
constexpr double Advance[95] = {
    .348, .438, .521, .838, .696, 1.00, .872, .306, .457, .457, .523, .838, .380, .415, .380, .365,
    .696, .696, .696, .696, .696, .696, .696, .696, .696, .696, .400, .400, .838, .838, .838, .580,
    1.00, .774, .762, .734, .830, .683, .683, .821, .837, .372, .372, .775, .637, .995, .837, .850,
    .733, .850, .770, .720, .682, .812, .774, 1.10, .771, .724, .725, .457, .365, .457, .838, .500,
    .500, .675, .716, .593, .716, .678, .435, .716, .712, .343, .343, .665, .343, 1.04, .712, .687,
    .716, .716, .493, .595, .478, .712, .652, .924, .645, .652, .582, .712, .365, .712, .838,
};
// Its ink: from the first advance's start to the last one's end, a tenth
// of an em beyond either, from the ascenders down to the baseline, or to
// the descenders where a letter has one.
struct SansBold final : LabelMeasure {
  LineInk Ink(const char* text, int height) override {
    double ems = 0.0;
    bool descends = false;
    for (; *text != '\0'; ++text) {
      ems += *text >= 32 && *text < 127 ? Advance[*text - 32] : 1.0;
      descends = descends || std::strchr("gjpqy,;_", *text) != nullptr;
    }
    return LineInk{ems * height, -0.1 * height, -0.76 * height, (ems + 0.1) * height,
                   (descends ? 0.24 : 0.0) * height};
  }
};

SegmentLabel Named(std::uint8_t key) {
  SegmentLabel label{};
  const char* name = VirtualKeyName(key);
  std::strcpy(label.text, name != nullptr ? name : "");
  label.key = key;
  return label;
}

std::string Text(const FittedLabel& f) {
  return f.lineCount == 2 ? std::string(f.lines[0]) + "|" + f.lines[1] : f.lines[0];
}

// The window as it first opens: its client area at 96 and at 144 dpi.
WindowLayout StartLayout(int dpi) {
  return LayOutWindow((StartWindowWidth - 16) * dpi / 96, (StartWindowHeight - 39) * dpi / 96, dpi);
}

TEST(BoardLabels, SizesGrowWithTheBoardAndNeverFallBelowTheLeast) {
  const LabelSizes small = SizesFor(50.0, 96), start = SizesFor(220.0, 96),
                   large = SizesFor(500.0, 96), scaled = SizesFor(50.0, 144);
  for (int c = 0; c < LabelClassCount; ++c) {
    EXPECT_EQ(small.label[c], 11);
    EXPECT_GT(large.label[c], start.label[c]);
    EXPECT_GE(scaled.label[c], 17) << "11 px at 96 dpi is 16.5 at 144";
  }
  EXPECT_GT(large.numbers, start.numbers) << "the ring's numbers grow too";
  EXPECT_GE(small.captions, 11);
  EXPECT_EQ(SizesFor(220.0, 96), SizesFor(221.0, 96)) << "a pixel more needs no new fonts";
  EXPECT_NE(SizesFor(220.0, 96), SizesFor(220.0, 120)) << "a new DPI does";
}

// At the window's first size every key fits in every segment, at 96 and
// at 144 dpi: short keys at their ring's height, long names on two lines
// or in their short forms, never below the least height.
TEST(BoardLabels, EveryKeyFitsInEverySegmentAtTheFirstSize) {
  SansBold measure;
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    const WindowLayout layout = StartLayout(dpi);
    const LabelSizes sizes = SizesFor(layout.geometry.radius, dpi);
    for (int b = 0; b < KeyCount; ++b) {
      if (BoardButtons[b].place.ring == Ring::None) continue;
      for (int i = 0; i < VirtualKeyCount; ++i) {
        const FittedLabel f = FitLabel(layout.geometry, sizes, b, Named(VirtualKeys[i].virtualKey),
                                       EnglishPhrases, measure);
        EXPECT_TRUE(f.fits) << BoardButtons[b].keyName << " " << VirtualKeys[i].name;
        EXPECT_GE(f.height, sizes.smallest);
      }
    }
  }
}

TEST(BoardLabels, TheLongestNamesTakeTheirShortFormsWhereTheyMust) {
  SansBold measure;
  const WindowLayout layout = StartLayout(96);
  const LabelSizes sizes = SizesFor(layout.geometry.radius, 96);
  const int SI20 = ButtonNamed("SI20"), T20 = ButtonNamed("T20"), D06 = ButtonNamed("D06"),
            SO01 = ButtonNamed("SO01"), DBull = ButtonNamed("DBULL"), SBull = ButtonNamed("SBULL"),
            Down = ButtonNamed("DOWN");
  struct Row {
    int button;
    std::uint8_t key;
    const char* shown;
  } const rows[] = {
      {Down, 0xAB, "Browser|Favorites"},  // the board's buttons have room for the name
      {SO01, 0x90, "Num|Lock"},           // two lines in the outer single
      {T20, 0x60, "Num|0"},
      {T20, 0xA4, "Left|Alt"},
      {SI20, 0xA0, "L Shift"},
      {T20, 0xE2, "OEM|102"},
      {SI20, 0x30, "Digit 0"},
      {D06, 0xA1, "Right|Shift"},
      {SI20, 0xB1, "Prev"},
      {SBull, 0x65, "Num 5"},
      {DBull, 0x77, "F8"},
      {DBull, 0x2C, "PrtSc"},
      {90, 0xDC, "Backslash"},  // the window's word: a Japanese font draws "\" as the yen sign
      {T20, 0xDC, "\\"},        // or its short form
      {SI20, 0x4F, "O"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    const FittedLabel f =
        FitLabel(layout.geometry, sizes, row.button, Named(row.key), EnglishPhrases, measure);
    EXPECT_EQ(Text(f), row.shown);
    EXPECT_TRUE(f.fits);
  }
  const FittedLabel single =
      FitLabel(layout.geometry, sizes, T20, Named(0x41), EnglishPhrases, measure);
  EXPECT_EQ(single.height, sizes.label[static_cast<int>(LabelClass::Treble)])
      << "a letter at its ring's height, above the least";
  EXPECT_GT(single.height, sizes.minimum);

  Phrases japanese = EnglishPhrases;
  japanese.text[static_cast<int>(Phrase::BackslashLabel)] = "\\";
  EXPECT_EQ(Text(FitLabel(layout.geometry, sizes, T20, Named(0xDC), japanese, measure)), "\\")
      << "where the key cap shows the yen sign, the font's sign is right";
  EXPECT_EQ(Text(FitLabel(layout.geometry, sizes, T20, SegmentLabel{}, EnglishPhrases, measure)),
            "")
      << "no key, no label";
}

// Whatever a label shows reads back through the file as its key: every
// code's label, name and short form alike, in the English window. (The
// Japanese window shows the backslash key as the yen sign, the sign its
// key cap carries, which that keyboard types as the file's "\\".)
TEST(BoardLabels, EveryLabelReadsBackAsItsKey) {
  int forms = 0;
  for (int code = 1; code < 256; ++code) {
    SegmentLabel label{};
    KeyLabel(code, label.text, sizeof label.text);
    label.key = static_cast<std::uint8_t>(code);
    for (const char* text :
         {LabelName(label, EnglishPhrases), LabelShortForm(label, EnglishPhrases)}) {
      if (text == nullptr) continue;
      SCOPED_TRACE(text);
      const KeyValue value = ReadKeyValue(text, -7);
      EXPECT_EQ(value.kind, KeyValueKind::Name);
      EXPECT_EQ(value.code, code);
      ++forms;
    }
  }
  EXPECT_GT(forms, 300);
}

TEST(BoardLabels, PlacesRunAlongTheRingUprightAndAlongTheInnerSinglesRadius) {
  const BoardGeometry g = StartLayout(96).geometry;
  const int SI20 = ButtonNamed("SI20"), T20 = ButtonNamed("T20"), T03 = ButtonNamed("T03"),
            D06 = ButtonNamed("D06"), SI06 = ButtonNamed("SI06"), DBull = ButtonNamed("DBULL");
  struct Row {
    int button;
    double turn;
  } const rows[] = {
      {T20, 0.0}, {T03, 0.0}, {D06, 90.0}, {SI20, -90.0}, {SI06, 0.0}, {DBull, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(BoardButtons[row.button].keyName);
    const LabelPlace place = PlaceOfLabel(g, row.button);
    EXPECT_DOUBLE_EQ(place.turn, row.turn);
    EXPECT_TRUE(BoxInSegment(g, row.button, place, 4.0, 4.0)) << "it sits inside its segment";
  }
  EXPECT_FALSE(BoxInSegment(g, T20, PlaceOfLabel(g, T20), g.radius, 4.0)) << "a long box spills";
}

// Smaller letters come only after the short form; where not even the
// short form fits at the smallest height, it is drawn so and told.
TEST(BoardLabels, SmallerLettersComeLastAndNothingFittingIsTold) {
  SansBold measure;
  const WindowLayout least = LayOutWindow(LeastWindowWidth - 16, LeastWindowHeight - 39, 96);
  const LabelSizes sizes = SizesFor(least.geometry.radius, 96);
  EXPECT_EQ(sizes.smallest, 7);
  const FittedLabel f =
      FitLabel(least.geometry, sizes, 80 /* DBULL */, Named(0xAB), EnglishPhrases, measure);
  EXPECT_TRUE(f.fits);
  EXPECT_EQ(Text(f), "Br|Fav") << "the short form";
  EXPECT_LT(f.height, sizes.minimum) << "in smaller letters";
  EXPECT_EQ(Text(FitLabel(least.geometry, sizes, ButtonNamed("SI13"), Named(0x35), EnglishPhrases,
                          measure)),
            "Dig5")
      << "the digit keys' short forms";

  const WindowLayout tiny = LayOutWindow(160, 150, 96);
  const LabelSizes tinySizes = SizesFor(tiny.geometry.radius, 96);
  const FittedLabel none =
      FitLabel(tiny.geometry, tinySizes, 80 /* DBULL */, Named(0xAB), EnglishPhrases, measure);
  EXPECT_FALSE(none.fits);
  EXPECT_EQ(Text(none), "Br Fav");
  EXPECT_EQ(none.height, tinySizes.smallest);
  EXPECT_TRUE(FitLabel(least.geometry, sizes, 0, Named(0x4F), EnglishPhrases, measure).fits)
      << "a letter fits even at the least size";
}

}  // namespace

}  // namespace velmorastine
