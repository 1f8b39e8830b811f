/*
 * Checks the board window's model without a window: where a click lands, which key a press means,
 * how keys are written and labelled, and how a choice reaches the settings file. The geometry and
 * key cases call free functions with tables of inputs. The rest use ViewFixture, whose view works
 * on the fixture's settings and maps and writes to a fake profile store. A change there follows
 * one path: select a map, click a segment, press a key, then compare the file's text, the values
 * in force and the status text.
 */
#include "app/board_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "settings/settings.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
// Button indices, valid alike in BoardLayout, KeyTable, keyCodes and hasKey; a change in the order
// of those tables has to be followed here.
constexpr int T20 = 24, T03 = 37, D06 = 42, SI20 = 0, DBull = 80, SBull = 81;
constexpr std::uint8_t VkA = 0x41, VkEscape = 0x1B;

// A point at an angle clockwise from the top and a radius in the double
// ring's radii, in the window's pixels.
struct Pixel {
  std::int32_t x, y;
};
// Zero degrees is straight up, so x takes the sine and y the cosine, subtracted because pixel rows
// grow downwards. At 90 degrees and 0.98 the point lies right of the centre, at its height.
Pixel At(const BoardGeometry& g, double degrees, double radii) {
  const double a = degrees * Pi / 180.0;
  return {static_cast<std::int32_t>(std::floor(g.centreX + std::sin(a) * radii * g.radius)),
          static_cast<std::int32_t>(std::floor(g.centreY - std::cos(a) * radii * g.radius))};
}
int ButtonAtAngle(const BoardGeometry& g, double degrees, double radii) {
  const Pixel p = At(g, degrees, radii);
  return ButtonAtPoint(g, p.x, p.y);
}

// The area starts at y = 40, not 0, so a layout that forgot the area's offset would miss its
// buttons. Its corner (0, 40) serves the tests below as a click outside every segment.
const BoardGeometry Wide = LayOutBoard({0, 40, 900, 640});

TEST(BoardGeometry, EverySegmentsCentreHitsItsButton) {
  for (int b = 0; b < KeyCount; ++b) {
    const BoardPlace place = BoardLayout[b];
    // This relies on the order of Ring: Up and whatever follows it have no place on the round
    // board. UP and the other control buttons are hit through their rectangles further down.
    if (place.ring == Ring::None || place.ring >= Ring::Up) continue;
    SCOPED_TRACE(KeyTable[b].keyName);
    double radii = 0.0, degrees = 0.0;
    // The single bull is a ring around the double bull, so its point lies midway between the two
    // radii. The double bull keeps radius 0, the exact centre.
    if (place.ring == Ring::SingleBull) {
      radii = (DoubleBullRadius + SingleBullRadius) / 2.0;
    } else if (place.ring != Ring::DoubleBull) {
      const RingBand band = BandOf(place.ring);
      radii = (band.inner + band.outer) / 2.0;
      // The sector index counts clockwise from the 20 at the top, so index times sector width is
      // the angle of the sector's middle.
      degrees = SectorIndexOf(place.number) * SectorDegrees;
    }
    EXPECT_EQ(ButtonAtAngle(Wide, degrees, radii), b);
  }
  for (int i = 0; i < 3; ++i) {
    const ViewRect& r = Wide.controls[i];
    EXPECT_EQ(ButtonAtPoint(Wide, (r.left + r.right) / 2, (r.top + r.bottom) / 2),
              ControlButtons[i]);
  }
}

TEST(BoardGeometry, SectorBoundariesBullsAndOutside) {
  const double t = (TrebleInnerRadius + TrebleOuterRadius) / 2.0;
  // The 20 is centred on 0 degrees and its neighbours begin at 9 either way, so 8.5 and 9.5
  // straddle the boundary by half a degree. Likewise 0.98 is still in the double ring, which ends
  // at 1, and 1.03 is past it.
  struct Row {
    double degrees, radii;
    int button;
    const char* note;
  } const rows[] = {
      {-8.5, t, T20, "just inside the 20 at -9"},
      {8.5, t, T20, "just inside the 20 at +9"},
      {9.5, t, 32 /* T01 */, "past +9 is the 1"},
      {-9.5, t, 75 /* T05 */, "past -9 is the 5"},
      {90.0, 0.98, D06, "the 6 at the right"},
      {180.0, t, T03, "the 3 at the bottom"},
      {0.0, 0.0, DBull, "the centre"},
      {45.0, 0.06, SBull, "the outer bull"},
      {0.0, 1.03, -1, "just outside the double ring"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    EXPECT_EQ(ButtonAtAngle(Wide, row.degrees, row.radii), row.button);
  }
  EXPECT_EQ(ButtonAtPoint(Wide, 0, 40), -1) << "the area's corner";
  // A control's right edge is outside it, while its left and top edges belong to it, as the clicks
  // on those corners in the Esc test show.
  EXPECT_EQ(ButtonAtPoint(Wide, Wide.controls[0].right, Wide.controls[0].top), -1)
      << "just right of UP";
}

TEST(BoardGeometry, StaysRoundAndInsideWhateverTheAreasShape) {
  for (const ViewRect area :
       {ViewRect{0, 0, 1200, 300}, ViewRect{0, 0, 300, 1200}, ViewRect{10, 50, 410, 450}}) {
    const BoardGeometry g = LayOutBoard(area);
    EXPECT_GT(g.radius, 50.0);
    // The numbers need room up to 1.2 times the radius; the one pixel of slack allows for
    // rounding.
    EXPECT_GE(g.centreX - g.radius * 1.2, area.left - 1) << "the numbers fit left of the board";
    EXPECT_GE(g.centreY - g.radius * 1.2, area.top - 1);
    EXPECT_LE(g.centreY + g.radius * 1.2, area.bottom + 1);
    EXPECT_LE(g.controls[0].right, area.right + 1) << "the buttons fit beside the board";
  }
  EXPECT_EQ(LayOutBoard({0, 0, 0, 0}).radius, 0.0);
  EXPECT_EQ(ButtonAtPoint(LayOutBoard({0, 0, 0, 0}), 0, 0), -1) << "no board, no segment";
}

TEST(KeyOfPress, ModifiersAreToldApartBySideOthersPassThrough) {
  // Windows reports one virtual key for both keys of a pair. The two Shifts differ only in scan
  // code (0x2A and 0x36), whereas Ctrl and Alt share a scan code and differ only in the extended
  // flag.
  struct Row {
    std::uint8_t vk, scan;
    bool extended;
    std::uint8_t key;
  } const rows[] = {
      {0x10, 0x2A, false, 0xA0}, {0x10, 0x36, false, 0xA1},  // left, right Shift
      {0x11, 0x1D, false, 0xA2}, {0x11, 0x1D, true, 0xA3},   // left, right Ctrl
      {0x12, 0x38, false, 0xA4}, {0x12, 0x38, true, 0xA5},   // left, right Alt
      {0x79, 0x44, false, 0x79}, {0x41, 0x1E, false, 0x41},  // F10, A
      {0x0D, 0x1C, true, 0x0D},                              // keypad Enter stays Enter
  };
  for (const Row& row : rows) EXPECT_EQ(KeyOfPress(row.vk, row.scan, row.extended), row.key);
}

TEST(KeyTexts, FileTakesANameWhereItCanElseTheCode) {
  // File text and label part ways on purpose: 321 is 0x141, whose low byte 0x41 is A, so the label
  // says A while the file keeps the full number. Code 0 is written as "0" but has an empty label.
  struct Row {
    std::int32_t code;
    const char* file;
    const char* label;
  } const rows[] = {
      {79, "O", "O"},         {0x77, "F8", "F8"},
      {0x30, "Digit 0", "0"},                     // a digit by its name for the file
      {0, "0", ""},           {321, "321", "A"},  // only the low byte is sent
      {0xFF, "255", "255"},                       // no name in the table
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    char text[24];
    FileTextForKey(row.code, text, sizeof text);
    EXPECT_STREQ(text, row.file);
    KeyLabel(row.code, text, sizeof text);
    EXPECT_STREQ(text, row.label);
  }
}

// A model over its own settings, file and maps.
struct ViewFixture : ::testing::Test {
  Settings settings = DefaultSettings();
  std::unique_ptr<GameMaps> maps = std::make_unique<GameMaps>();
  FakeProfileStore profile;
  FakeModulePath module;
  // Members are initialised in the order they are declared, so view has to stay below everything
  // it is built from.
  BoardView view = MakeBoardView(settings, maps.get(), profile, module);

  // Replaces the contents of the maps, not the object, so the pointer the view already holds stays
  // good. The one map has a key of its own for T20 only; any other button in it is inherited.
  void SetUp() override {
    *maps = GameMaps{};
    maps->count = 1;
    GameMap& game = maps->maps[0];
    game.kind = GameMapKind::Program;
    std::strcpy(game.section, "darts.exe");
    game.hasKey[T20] = true;
    game.keyCodes[T20] = VkA;
  }
  // The text has two lines, the board with its last dart and then the prompt. Tests that care only
  // for the prompt cut after the '\n'.
  std::string Status() const {
    char text[640];
    StatusText(view, EnglishPhrases, text, sizeof text);
    return text;
  }
  // "(none)" tells a key that is absent from one that is present with an empty value.
  std::string FileValue(const char* section, const char* key) {
    const FakeProfileStore::Entry* e = profile.Find(section, key);
    return e != nullptr ? e->text : "(none)";
  }
};

TEST_F(ViewFixture, LabelsShowTheMapsKeysAndWhichAreInherited) {
  EXPECT_STREQ(LabelOf(view, T20).text, ".");
  EXPECT_FALSE(LabelOf(view, T20).inherited) << "[KEYCODE] inherits nothing";
  EXPECT_STREQ(LabelOf(view, 88 /* UP */).text, "") << "code 0 has no label";

  SelectMap(view, 0);
  EXPECT_STREQ(LabelOf(view, T20).text, "A");
  EXPECT_FALSE(LabelOf(view, T20).inherited);
  EXPECT_STREQ(LabelOf(view, SI20).text, "O");
  EXPECT_TRUE(LabelOf(view, SI20).inherited);

  // Only index 0 exists here, so an index past the count falls back to [KEYCODE] and does not keep
  // the earlier map.
  SelectMap(view, 5);
  EXPECT_EQ(SelectedMap(view), nullptr) << "no such map: [KEYCODE]";
}

TEST_F(ViewFixture, TheLastDartStaysMarkedUntilTheNext) {
  EXPECT_FALSE(view.hasDart);
  // A null section stands for [KEYCODE] in the status text. The last argument says whether the
  // board window is in front, and only then does a dart select its segment.
  NoteDart(view, {T20, 190, nullptr, DartFate::Sent}, false);
  ClickAt(view, Wide, 0, 40);  // a click elsewhere leaves the mark
  EXPECT_EQ(view.lastDart.button, T20);
  EXPECT_EQ(view.selected, -1) << "a dart behind another program selects nothing";
  EXPECT_EQ(Status(),
            "Dartboard ready. Last dart: T20, . (190), [KEYCODE], sent\r\n"
            "Click a segment, or throw a dart at it, to change its key.");

  char section[] = "darts.exe";
  NoteDart(view, {T03, 72, section, DartFate::BoardWindowInFront}, true);
  section[0] = 'X';  // the report's text is the loop's; the model keeps a copy
  view.boardState = BoardState::Lost;
  EXPECT_EQ(view.lastDart.button, T03);
  EXPECT_EQ(view.selected, T03) << "a dart at the window in front selects its segment";
  EXPECT_EQ(Status(),
            "Dartboard lost. Last dart: T03, H (72), [darts.exe], not sent: the board window is "
            "in front\r\nT03: press its new key (Esc cancels).");
}

TEST_F(ViewFixture, ClickThenKeyWritesTheNameAndPutsTheKeyInForce) {
  const Pixel t20 = At(Wide, 0.0, (TrebleInnerRadius + TrebleOuterRadius) / 2.0);
  EXPECT_FALSE(PressKey(view, VkA)) << "a key with nothing selected is the window's own";
  ClickAt(view, Wide, 0, 40);
  EXPECT_EQ(view.prompt, BoardPrompt::Select) << "a click outside every segment does nothing";
  EXPECT_TRUE(profile.calls.empty());

  ClickAt(view, Wide, t20.x, t20.y);
  EXPECT_EQ(view.selected, T20);
  EXPECT_EQ(view.prompt, BoardPrompt::Key);
  // PressKey returns true when it has used the key up for the selection; false leaves the key to
  // the window's ordinary handling.
  EXPECT_TRUE(PressKey(view, 0xA1 /* right Shift */));

  EXPECT_EQ(FileValue("KEYCODE", "T20"), "Right Shift");
  ASSERT_EQ(profile.calls.size(), 1u) << "one line written, the rest left";
  EXPECT_EQ(profile.calls[0].path, "C:\\velmorastine\\velmorastine.ini");
  EXPECT_EQ(settings.keyCodes[T20], 0xA1) << "in force from the next dart";
  EXPECT_EQ(view.selected, -1);
  EXPECT_EQ(Status().substr(Status().find('\n') + 1), "T20 now sends Right Shift (161).");
  EXPECT_FALSE(PressKey(view, VkA)) << "the next key is no longer the segment's";
}

TEST_F(ViewFixture, EscAndClosingCancelAndLeaveTheKey) {
  ClickAt(view, Wide, Wide.controls[2].left, Wide.controls[2].top);
  EXPECT_EQ(view.selected, 90) << "ENTER";
  // Esc counts as used although it changes nothing, so it cannot be assigned by pressing it here.
  EXPECT_TRUE(PressKey(view, VkEscape));
  EXPECT_EQ(view.prompt, BoardPrompt::Cancelled);
  EXPECT_EQ(Status().substr(Status().find('\n') + 1), "Not changed.");

  ClickAt(view, Wide, Wide.controls[0].left, Wide.controls[0].top);
  CancelSelection(view);
  EXPECT_EQ(view.selected, -1);
  EXPECT_FALSE(PressKey(view, VkA));
  EXPECT_TRUE(profile.calls.empty());
  EXPECT_EQ(settings.keyCodes[88], 0);
  EXPECT_EQ(settings.keyCodes[90], 46);
}

TEST_F(ViewFixture, RightClickChoicesInKeycodeAndInAGameMap) {
  SetNoKey(view, T20);
  EXPECT_EQ(settings.keyCodes[T20], 0);
  EXPECT_EQ(FileValue("KEYCODE", "T20"), "0");
  SetBuiltInKey(view, T20);
  EXPECT_EQ(settings.keyCodes[T20], 190);
  EXPECT_EQ(FileValue("KEYCODE", "T20"), ".");

  // SetUp fills only the maps in memory. The file needs the line too, or the check that it is
  // removed would pass without any removal.
  profile.entries.push_back({"darts.exe", "T20", "A"});
  SelectMap(view, 0);
  SetBuiltInKey(view, T20);
  EXPECT_EQ(FileValue("darts.exe", "T20"), "(none)") << "the key leaves the section";
  // A null text is how the profile API deletes a key, and the fake records it as "(null)". T20
  // then sends 190 again because [KEYCODE] was put back to its built-in key above.
  EXPECT_EQ(profile.calls.back().text, "(null)");
  EXPECT_FALSE(maps->maps[0].hasKey[T20]);
  EXPECT_TRUE(LabelOf(view, T20).inherited);
  EXPECT_EQ(Status().substr(Status().find('\n') + 1), "T20 now sends . (190).");

  const std::size_t calls = profile.calls.size();
  SetBuiltInKey(view, T20);
  EXPECT_EQ(profile.calls.size(), calls) << "an inherited key has nothing to remove";

  // No key in a map is an entry of its own with code 0, not a missing entry: a missing one would
  // inherit O (79) from [KEYCODE].
  SetNoKey(view, SI20);
  EXPECT_EQ(FileValue("darts.exe", "SI20"), "0");
  EXPECT_TRUE(maps->maps[0].hasKey[SI20]);
  EXPECT_EQ(settings.keyCodes[SI20], 79) << "[KEYCODE] is left as it was";
}

TEST_F(ViewFixture, ANewMapIsWrittenWithItsFirstKey) {
  SelectProgram(view, "DARTS.EXE");
  EXPECT_EQ(view.map.index, 0) << "a program that has a map selects it";

  SelectProgram(view, "other.exe");
  // The chosen program is only remembered by the view at first. The map joins the list and the
  // file together with its first key, so merely looking at a program leaves no empty section
  // behind.
  EXPECT_EQ(maps->count, 1) << "nothing is written on selection";
  EXPECT_TRUE(LabelOf(view, T20).inherited);
  EXPECT_STREQ(LabelOf(view, T20).text, ".");
  SetBuiltInKey(view, T20);
  EXPECT_TRUE(profile.calls.empty()) << "built-in in a map the file lacks writes nothing";

  // A radius of 0.8 lies between the treble and double rings, which is SO20, button 8 in the
  // checks below.
  ClickAt(view, Wide, At(Wide, 0, 0.8).x, At(Wide, 0, 0.8).y);
  EXPECT_TRUE(PressKey(view, 0x79 /* F10 */));
  EXPECT_EQ(FileValue("other.exe", "SO20"), "F10");
  ASSERT_EQ(maps->count, 2);
  EXPECT_STREQ(maps->maps[1].section, "other.exe");
  EXPECT_EQ(view.map.index, 1);
  EXPECT_EQ(KeyCodeFor(settings, &maps->maps[1], 8), 0x79);
  EXPECT_EQ(settings.keyCodes[8], 79);
}

TEST_F(ViewFixture, AFileThatCannotBeWrittenLeavesTheKeyAndSaysWhy) {
  // Errors 5 and 19 share one sentence and 32 is shown by its number. The last row has error 0, so
  // its message can come only from the unusable folder.
  struct Row {
    std::uint32_t error;
    bool folder;
    const char* says;
  } const rows[] = {
      {5, true, "Not saved: the settings file is read-only."},
      {19, true, "Not saved: the settings file is read-only."},
      {32, true, "Not saved: the settings file could not be written (error 32)."},
      {0, false, "Not saved: there is no usable folder for the settings file."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.says);
    profile.writeError = row.error;
    // A folder too long for the file's path leaves no file to use.
    module.path = row.folder ? "C:\\velmorastine\\velmorastine.exe"
                             : "C:\\" + std::string(600, 'd') + "\\velmorastine.exe";
    // Index -1 selects [KEYCODE] and 0 the game's map; both have to report the failure in the same
    // words.
    for (int map : {-1, 0}) {
      SelectMap(view, map);
      ClickAt(view, Wide, At(Wide, 0, 0.5).x, At(Wide, 0, 0.5).y);
      EXPECT_TRUE(PressKey(view, VkA));
      EXPECT_EQ(view.prompt, BoardPrompt::SaveFailed);
      EXPECT_EQ(Status().substr(Status().find('\n') + 1), row.says);
    }
    // Neither target may change in memory when the write fails, otherwise the key in force would
    // differ from the file until the next reload.
    EXPECT_EQ(settings.keyCodes[SI20], 79);
    EXPECT_FALSE(maps->maps[0].hasKey[SI20]);
  }
}

}  // namespace
