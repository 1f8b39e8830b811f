/*
 * Drives the board window's model with fakes and no real window. The geometry tests turn an angle
 * and a radius into a pixel and ask which button lies there. The ViewFixture tests send clicks,
 * darts, keys and time to a BoardView and read the outcome from the settings in force, the game
 * maps, the fake file and the status text. The view works on the fixture's own objects, so a test
 * may change the clock, the maps or the file's error between two steps and the view meets the
 * change at its next call.
 */
#include "board_window/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board_window/status.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_folder_files.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "settings/settings.h"
#include "settings/settings_problems.h"

namespace velmorastine {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Indexes into BoardButtons, looked up by name so that the tests do not hang on the table's order.
const int T20 = ButtonNamed("T20"), T03 = ButtonNamed("T03"), D06 = ButtonNamed("D06"),
          SI20 = ButtonNamed("SI20"), SO20 = ButtonNamed("SO20"), DBull = ButtonNamed("DBULL"),
          SBull = ButtonNamed("SBULL");
// Windows virtual-key codes. The modifiers are those of one side, since a modifier pressed alone
// is saved as the left or the right key.
constexpr std::uint8_t VkA = 0x41, VkEscape = 0x1B, VkTab = 0x09, VkF4 = 0x73, VkF7 = 0x76,
                       VkZ = 0x5A, VkLShift = 0xA0, VkLCtrl = 0xA2, VkLAlt = 0xA4, VkRAlt = 0xA5,
                       VkLWin = 0x5B;

// A point at an angle clockwise from the top and a radius in the double
// ring's radii, in the window's pixels.
struct Pixel {
  std::int32_t x, y;
};
// Sine goes to x and cosine is taken from y, because the angle starts at the top and pixels count
// downwards: 90 degrees gives a point right of the centre at the same height. The floor gives the
// pixel that holds the point.
Pixel At(const BoardGeometry& g, double degrees, double radii) {
  const double a = degrees * Pi / 180.0;
  return {static_cast<std::int32_t>(std::floor(g.centreX + std::sin(a) * radii * g.radius)),
          static_cast<std::int32_t>(std::floor(g.centreY - std::cos(a) * radii * g.radius))};
}
int ButtonAtAngle(const BoardGeometry& g, double degrees, double radii) {
  const Pixel p = At(g, degrees, radii);
  return ButtonAtPoint(g, p.x, p.y);
}
// Half way between a ring's two edges, where rounding to a pixel cannot carry the point into the
// next ring.
double Middle(Ring ring) {
  const RingBand band = DrawnBand(ring);
  return (band.inner + band.outer) / 2.0;
}

// The area starts 40 pixels down, as below a row of controls, so geometry that forgot the area's
// own origin would miss the segments.
const BoardGeometry Wide = LayOutBoard({0, 40, 900, 640});

TEST(BoardGeometry, EverySegmentsCentreHitsItsButton) {
  for (int b = 0; b < KeyCount; ++b) {
    const BoardPlace place = BoardButtons[b].place;
    // The rings from Up on are the control buttons. They are rectangles without an angle or a
    // radius and are checked after this loop; the comparison relies on their standing last in the
    // enum.
    if (place.ring == Ring::None || place.ring >= Ring::Up) continue;
    SCOPED_TRACE(BoardButtons[b].keyName);
    double radii = 0.0, degrees = 0.0;
    // The double bull keeps radius 0, the centre. The single bull has no sectors, so any angle
    // would do and 0 serves. The others turn by their sector: the 6 is the sixth number from the
    // top, index 5, and 5 * 18 degrees puts it at 90.
    if (place.ring != Ring::DoubleBull) {
      radii = Middle(place.ring);
      if (place.ring != Ring::SingleBull) degrees = SectorIndexOf(place.number) * SectorDegrees;
    }
    EXPECT_EQ(ButtonAtAngle(Wide, degrees, radii), b);
  }
  // In the order of the geometry's controls array.
  const char* const controls[3] = {"UP", "DOWN", "ENTER"};
  for (int i = 0; i < 3; ++i) {
    const ViewRect& r = Wide.controls[i];
    EXPECT_EQ(ButtonAtPoint(Wide, (r.left + r.right) / 2, (r.top + r.bottom) / 2),
              ButtonNamed(controls[i]));
  }
}

TEST(BoardGeometry, SectorBoundariesBullsAndOutside) {
  // The middle of the treble ring, so that in the rows on either side of a wire the angle alone
  // decides. Each sector reaches 9 degrees to both sides of its middle; 8.5 and 9.5 lie half a
  // degree from the wire.
  const double t = Middle(Ring::Treble);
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
      {45.0, Middle(Ring::SingleBull), SBull, "the outer bull"},
      {0.0, 1.03, -1, "just outside the double ring"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    EXPECT_EQ(ButtonAtAngle(Wide, row.degrees, row.radii), row.button);
  }
  EXPECT_EQ(ButtonAtPoint(Wide, 0, 40), -1) << "the area's corner";
  // A rectangle's right edge is outside it: the last pixel of UP is the one before.
  EXPECT_EQ(ButtonAtPoint(Wide, Wide.controls[0].right, Wide.controls[0].top), -1)
      << "just right of UP";
}

TEST(BoardGeometry, StaysRoundAndInsideWhateverTheAreasShape) {
  // A very wide area, a very tall one, and a square one away from the origin.
  for (const ViewRect area :
       {ViewRect{0, 0, 1200, 300}, ViewRect{0, 0, 300, 1200}, ViewRect{10, 50, 410, 450}}) {
    const BoardGeometry g = LayOutBoard(area);
    EXPECT_GT(g.radius, 50.0);
    // The numbers stand outside the double ring, so the board needs 1.2 radii of room. One pixel
    // is allowed for rounding.
    EXPECT_GE(g.centreX - g.radius * 1.2, area.left - 1) << "the numbers fit left of the board";
    EXPECT_GE(g.centreY - g.radius * 1.2, area.top - 1);
    EXPECT_LE(g.centreY + g.radius * 1.2, area.bottom + 1);
    EXPECT_LE(g.controls[0].right, area.right + 1) << "the buttons fit beside the board";
  }
  // An area without size gives radius 0, and a point must then hit nothing, not the double bull
  // that lies at the centre of a real board.
  EXPECT_EQ(LayOutBoard({0, 0, 0, 0}).radius, 0.0);
  EXPECT_EQ(ButtonAtPoint(LayOutBoard({0, 0, 0, 0}), 0, 0), -1) << "no board, no segment";
}

TEST(WindowLayout, ControlsAroundTheBoardAtAnyDpi) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    // The sizes are given for 96 dpi; at 144 each one is half as large again.
    const std::int32_t width = StartWindowWidth * dpi / 96, height = StartWindowHeight * dpi / 96;
    const WindowLayout l = LayOutWindow(width, height, dpi);
    EXPECT_LE(l.selector.bottom, l.board.top);
    // dpi / 8 is 12 pixels at 96 dpi and 18 at 144, the widest gap allowed here.
    EXPECT_LE(l.teach.left, l.selector.right + dpi / 8) << "the box beside the selector";
    EXPECT_LE(l.board.bottom, l.problems.top);
    EXPECT_LE(l.board.bottom, l.heatMap.top) << "the session's row under the board";
    EXPECT_LE(l.heatMap.bottom, l.reset.top) << "the box above the button";
    EXPECT_LE(l.reset.bottom, l.problems.top);
    EXPECT_LE(std::max(l.heatMap.right, l.reset.right), l.figures.left);
    EXPECT_EQ(l.figures.top, l.heatMap.top);
    EXPECT_LE(l.figures.bottom, l.problems.top);
    EXPECT_GE(l.figures.bottom - l.figures.top, 40 * dpi / 96) << "two lines of figures";
    EXPECT_LE(l.problems.bottom, l.status.top);
    // The bottom margin is 8 pixels at 96 dpi and 12 at 144, checked exactly where the others are
    // only limits.
    EXPECT_EQ(l.status.bottom, height - 8 * dpi / 96);
    EXPECT_GT(l.geometry.radius, 200.0 * dpi / 96);
  }
  // Far too small for the rows above and below the board, whose heights would leave less than
  // nothing between them.
  const WindowLayout tiny = LayOutWindow(10, 10, 96);
  EXPECT_GE(tiny.board.bottom, tiny.board.top) << "never a negative area";
  EXPECT_EQ(tiny.geometry.radius, 0.0);
}

// A model over its own settings, file, maps and clock.
struct ViewFixture : ::testing::Test {
  Settings settings = DefaultSettings();
  // The view is given the bare pointer, so a test that wants other maps assigns into *maps; a new
  // object here would leave the view with the old address.
  std::unique_ptr<GameMaps> maps = std::make_unique<GameMaps>();
  FakeProfileStore profile;
  FakeModulePath module;
  FakeClock clock;
  // Declared last, because members are built in the order they stand and the view is handed the
  // five above it.
  BoardView view{settings, maps.get(), profile, module, clock};

  void SetUp() override {
    *maps = GameMaps{};
    // One map, whose T20 sends A. The fake file gets no line for it, so FileValue gives "(none)"
    // until a test writes one or adds an entry itself.
    AddMap("darts.exe");
    maps->maps[0].hasKey[T20] = true;
    maps->maps[0].keyCodes[T20] = VkA;
  }
  // Takes the next free slot and clears it first, since an earlier map may have left its keys
  // there. The kind follows from the section, so "title:Darts" makes a title map. The section must
  // fit the map's fixed array.
  GameMap& AddMap(const char* section) {
    GameMap& map = maps->maps[maps->count++];
    map = GameMap{};
    GameMapKindOf(section, &map.kind);
    std::strcpy(map.section, section);
    return map;
  }
  std::string Status() const {
    char text[1200];
    StatusText(view, EnglishPhrases, text, sizeof text);
    return text;
  }
  // The second line of the status text, where the view says what it waits for or what it has done.
  // Without a line break find gives npos, npos + 1 is 0, and the whole text comes back.
  std::string Prompt() const {
    const std::string all = Status();
    return all.substr(all.find('\n') + 1);
  }
  // "(none)" means that the file has no such line. It differs from "(null)", which the fake
  // records for a write that removes something.
  std::string FileValue(const char* section, const char* key) {
    const FakeProfileStore::Entry* e = profile.Find(section, key);
    return e != nullptr ? e->text : "(none)";
  }
  // Finds a pixel inside the button on the Wide board and clicks there, so each test that selects
  // a segment also goes through the hit test.
  void Click(int button) {
    double radii = 0.0, degrees = 0.0;
    const BoardPlace place = BoardButtons[button].place;
    if (place.ring >= Ring::Up) {
      // The controls array has the order of the enum from Ring::Up on, so the difference is the
      // index.
      const ViewRect& r = Wide.controls[static_cast<int>(place.ring) - static_cast<int>(Ring::Up)];
      view.ClickAt(Wide, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
      return;
    }
    if (place.ring != Ring::DoubleBull) {
      radii = Middle(place.ring);
      if (place.ring != Ring::SingleBull) degrees = SectorIndexOf(place.number) * SectorDegrees;
    }
    const Pixel p = At(Wide, degrees, radii);
    view.ClickAt(Wide, p.x, p.y);
  }
  // The answer is whether the view used the key; false leaves it to the window. The flags tell
  // what is held as the key goes down, so a modifier's own press carries its own flag.
  bool Down(std::uint8_t key, bool alt = false, bool ctrl = false, bool win = false,
            bool repeat = false) {
    return view.KeyPressed(KeyPress{key, alt, ctrl, win, repeat});
  }
  // The writes to the file, as "section/key=text".
  std::vector<std::string> Writes() const {
    // In the order they were made, reads left out. A removed key appears as "section/key=(null)".
    std::vector<std::string> writes;
    for (const FakeProfileStore::Call& c : profile.calls)
      if (c.isWrite) writes.push_back(c.section + "/" + c.key + "=" + c.text);
    return writes;
  }
};

TEST_F(ViewFixture, LabelsShowTheMapsKeysAndWhichAreInherited) {
  EXPECT_STREQ(view.LabelOf(T20).text, ".");
  EXPECT_EQ(view.LabelOf(T20).key, 190);
  EXPECT_TRUE(view.LabelOf(T20).inherited) << "[KEYCODE] lists no T20: the built-in key serves";
  EXPECT_STREQ(view.LabelOf(88 /* UP */).text, "") << "code 0 has no label";

  // From here on T20 comes from the map while SI20, which the map does not list, still shows the
  // key below it.
  view.SelectSection("DARTS.EXE");
  EXPECT_STREQ(view.ShownSection(), "darts.exe") << "found in any letter case, shown as filed";
  EXPECT_STREQ(view.LabelOf(T20).text, "A");
  EXPECT_FALSE(view.LabelOf(T20).inherited);
  EXPECT_STREQ(view.LabelOf(SI20).text, "O");
  EXPECT_TRUE(view.LabelOf(SI20).inherited);

  view.SelectSection("nothere.exe");
  EXPECT_EQ(view.SelectedMap(), nullptr) << "no such map: [KEYCODE]";
  EXPECT_STREQ(view.ShownSection(), "KEYCODE");
}

TEST_F(ViewFixture, ADartMarksWhereItLandedAndSelectsNothing) {
  EXPECT_FALSE(view.HasDart());
  // The second argument says whether the board window was in front as the dart landed. It matters
  // in teach mode, where such a dart selects its segment.
  view.NoteDart({T20, 190, "KEYCODE", DartFate::Sent}, false);
  view.ClickAt(Wide, 0, 40);  // a click elsewhere leaves the mark
  EXPECT_EQ(view.LastDart().button, T20);
  EXPECT_EQ(view.Selected(), -1);
  EXPECT_EQ(Status(),
            "Dartboard ready. Last dart: T20, . (190), [KEYCODE], sent\r\n"
            "Click a segment to change its key, or tick Teach keys and throw darts.");
  // The section that served the dart, or the built-in key where none did.
  view.NoteDart({T20, 190, nullptr, DartFate::SettingsFileInFront}, false);
  EXPECT_EQ(Status(),
            "Dartboard ready. Last dart: T20, . (190), built-in key, not sent: the settings file "
            "is in front\r\nClick a segment to change its key, or tick Teach keys and throw "
            "darts.");

  char section[] = "darts.exe";
  view.NoteDart({T03, 72, section, DartFate::BoardWindowInFront}, true);
  section[0] = 'X';  // the report's text is the loop's; the model keeps a copy
  // The board's state and the last dart are kept apart: the line now begins with the loss and
  // still names the dart thrown before it.
  view.SetBoardState(BoardState::Lost);
  EXPECT_EQ(view.LastDart().button, T03);
  EXPECT_EQ(view.Selected(), -1) << "even a dart at the window in front selects nothing";
  EXPECT_EQ(Status(),
            "Dartboard lost. Last dart: T03, H (72), [darts.exe], not sent: the board window is "
            "in front\r\nClick a segment to change its key, or tick Teach keys and throw darts.");
}

// How a selection begins and ends: each row is what the player does, then
// what the file holds for T20 and T03 and whether a key is still awaited.
TEST_F(ViewFixture, AKeyChangesOnlyOnPurpose) {
  enum Kind { Click_, Dart, Teach, Key, KeyUp_, Deactivate, Wait, Row_ };
  struct Step {
    // One thing the player does. Which fields count depends on the kind: value is a button, a key,
    // a time or a row, the flags belong to keys, and inFront belongs to darts.
    Kind kind;
    int value;  // a button, a key, milliseconds, a selector row
    bool alt, ctrl, win, repeat, inFront;
  };
  struct Row {
    const char* note;
    std::vector<Step> steps;
    const char* t20;  // the file's text for [KEYCODE] T20, "(none)" for unwritten
    const char* t03;
    bool awaiting;
  };
  const auto click = [](int b) { return Step{Click_, b, false, false, false, false, false}; };
  const auto dart = [](int b, bool front = true) {
    return Step{Dart, b, false, false, false, false, front};
  };
  // The flags must tell the whole state at this press, as Windows would report it: A pressed while
  // Ctrl is down needs ctrl on its own step too, not only on the step for Ctrl.
  const auto key = [](int k, bool alt = false, bool ctrl = false, bool win = false,
                      bool repeat = false) { return Step{Key, k, alt, ctrl, win, repeat, false}; };
  const auto up = [](int k) { return Step{KeyUp_, k, false, false, false, false, false}; };
  const Step teach{Teach, 1, false, false, false, false, false};
  const Step deactivate{Deactivate, 0, false, false, false, false, false};
  const auto wait = [](int ms) { return Step{Wait, ms, false, false, false, false, false}; };
  const auto row = [](int r) { return Step{Row_, r, false, false, false, false, false}; };
  // Two rules run through the rows. An ordinary key is taken as it goes down, but a modifier only
  // on its release, and only if it went down after the selection began and no other key came
  // between; that is how Shift can be a segment's key and Alt+Tab can still be used. A key pressed
  // with Ctrl, Alt or Win ends the selection unsaved. The time limit is met exactly: 30000 ms is
  // too late, 29999 is in time.
  const Row rows[] = {
      {"a click, then a key", {click(T20), key(VkA)}, "A", "(none)", false},
      {"a dart, then a key", {dart(T20), key(VkA)}, "(none)", "(none)", false},
      {"a dart in teach mode, then a key", {teach, dart(T20), key(VkA)}, "A", "(none)", false},
      {"a dart in teach mode behind another program",
       {teach, dart(T20, false), key(VkA)},
       "(none)",
       "(none)",
       false},
      {"teach mode asks for the next dart after each key",
       {teach, dart(T20), key(VkA), key(VkF7), dart(T03), key(VkF7)},
       "A",
       "F7",
       false},
      {"deactivated, then a key", {click(T20), deactivate, key(VkA)}, "(none)", "(none)", false},
      {"another click selects that one instead",
       {click(T20), click(T03), key(VkA)},
       "(none)",
       "A",
       false},
      {"a click beside the board ends it",
       {click(T20), click(-1), key(VkA)},
       "(none)",
       "(none)",
       false},
      {"30 s without a key", {click(T20), wait(30000), key(VkA)}, "(none)", "(none)", false},
      {"a key just inside 30 s", {click(T20), wait(29999), key(VkA)}, "A", "(none)", false},
      {"the map selector changes", {click(T20), row(1), key(VkA)}, "(none)", "(none)", false},
      {"Shift alone, on its release",
       {click(T20), key(VkLShift), up(VkLShift)},
       "Left Shift",
       "(none)",
       false},
      {"Right Alt alone",
       {click(T20), key(VkRAlt, true), up(VkRAlt)},
       "Right Alt",
       "(none)",
       false},
      {"Shift held down: the key is taken, Shift is not",
       {click(T20), key(VkLShift), key(VkA), up(VkLShift)},
       "A",
       "(none)",
       false},
      {"Ctrl with a key",
       {click(T20), key(VkLCtrl, false, true), key(VkA, false, true)},
       "(none)",
       "(none)",
       false},
      {"Ctrl with a key, then Ctrl's release",
       {click(T20), key(VkLCtrl, false, true), key(VkA, false, true), up(VkLCtrl)},
       "(none)",
       "(none)",
       false},
      {"Alt+Tab",
       {click(T20), key(VkLAlt, true), key(VkTab, true), up(VkLAlt)},
       "(none)",
       "(none)",
       false},
      {"Alt+F4", {click(T20), key(VkLAlt, true), key(VkF4, true)}, "(none)", "(none)", false},
      {"the Win key",
       {click(T20), key(VkLWin, false, false, true), key(VkA)},
       "(none)",
       "(none)",
       false},
      {"AltGr (Ctrl and Alt together) alone",
       {click(T20), key(VkLCtrl, false, true), key(VkRAlt, true, true), up(VkRAlt), up(VkLCtrl)},
       "(none)",
       "(none)",
       true},
      {"a modifier held since before the click",
       {key(VkLShift), click(T20), up(VkLShift)},
       "(none)",
       "(none)",
       true},
      {"a key held since before the click",
       {click(T20), key(VkA, false, false, false, true)},
       "(none)",
       "(none)",
       true},
      {"Esc", {click(T20), key(VkEscape), key(VkA)}, "(none)", "(none)", false},
  };
  // Each row starts with an empty file, the default settings and a new view. The maps and the
  // clock carry on, which does no harm: no row writes to a map, and a wait is measured from its
  // own click.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    profile = FakeProfileStore{};
    settings = DefaultSettings();
    view = BoardView{settings, maps.get(), profile, module, clock};
    for (const Step& s : r.steps) {
      switch (s.kind) {
        case Click_:
          // A negative button stands for a click in the corner of the board's area, outside all
          // segments.
          if (s.value < 0)
            view.ClickAt(Wide, 0, 40);
          else
            Click(s.value);
          break;
        case Dart:
          // The code and the fate are the same for each dart here, so the rows differ in inFront
          // and in teach mode alone.
          view.NoteDart({s.value, 0, nullptr, DartFate::BoardWindowInFront}, s.inFront);
          break;
        case Teach:
          view.SetTeachMode(s.value != 0);
          break;
        case Key:
          Down(static_cast<std::uint8_t>(s.value), s.alt, s.ctrl, s.win, s.repeat);
          break;
        case KeyUp_:
          view.KeyReleased(static_cast<std::uint8_t>(s.value));
          break;
        case Deactivate:
          view.WindowDeactivated();
          break;
        case Wait:
          // The clock moves first and the view is told second, in the place of the window's timer.
          // The other way round the view would still read the old time and keep the selection.
          clock.now += static_cast<Tick>(s.value);
          view.TimePassed();
          break;
        case Row_:
          view.ChooseSelectorRow(s.value);
          break;
      }
    }
    EXPECT_EQ(FileValue("KEYCODE", "T20"), r.t20);
    EXPECT_EQ(FileValue("KEYCODE", "T03"), r.t03);
    // A selected segment is what a key is awaited for; the two begin and end together.
    EXPECT_EQ(view.Selected() >= 0, r.awaiting);
    EXPECT_EQ(FileValue("darts.exe", "T20"), "(none)") << "nothing went to another section";
  }
}

TEST_F(ViewFixture, WhatTheKeysAnswerTheWindow) {
  EXPECT_FALSE(Down(VkA)) << "a key with nothing selected is the window's own";
  EXPECT_FALSE(Down(VkEscape)) << "Esc then hides the window";
  Click(T20);
  // The timer is wanted just while a key is awaited, as it serves to end a selection the player
  // has left.
  EXPECT_TRUE(view.Selected() == T20 && view.WantsTimer());
  EXPECT_EQ(Prompt(), "T20: press its new key (Esc cancels).");
  EXPECT_TRUE(Down(VkLAlt, true)) << "Alt is kept for its release: no menu";
  EXPECT_FALSE(Down(VkF4, true)) << "Alt+F4 is left to close the window";
  EXPECT_EQ(Prompt(),
            "Not changed. Click a segment to change its key, or tick Teach keys and throw darts.");
  // F4 came between Alt's press and its release, and the selection is over, so this release is no
  // lone Alt and is not taken.
  EXPECT_FALSE(view.KeyReleased(VkLAlt));
  EXPECT_FALSE(view.WantsTimer());

  view.SetTeachMode(true);
  EXPECT_EQ(Prompt(),
            "Not changed. Teach keys: throw a dart at the segment to change (Esc stops).");
  view.NoteDart({D06, 96, nullptr, DartFate::BoardWindowInFront}, true);
  // Esc takes back one thing at a time: the selection, then teach mode, then the window itself,
  // for which the view answers false.
  EXPECT_TRUE(Down(VkEscape)) << "the first Esc ends the selection";
  EXPECT_TRUE(view.Teaching());
  EXPECT_TRUE(Down(VkEscape)) << "the next one ends teach mode";
  EXPECT_FALSE(view.Teaching());
  EXPECT_FALSE(Down(VkEscape)) << "and the one after hides the window";

  view.SetTeachMode(true);
  view.NoteDart({T20, 190, nullptr, DartFate::BoardWindowInFront}, true);
  view.WindowClosed();
  EXPECT_FALSE(view.Teaching()) << "closing the window ends teach mode";
  EXPECT_EQ(view.Selected(), -1);
  // Cancelling, stopping and closing made no call to the file at all, not even a read.
  EXPECT_TRUE(profile.calls.empty());
}

TEST_F(ViewFixture, ClickThenKeyWritesTheNameAndPutsTheKeyInForce) {
  view.ClickAt(Wide, 0, 40);
  EXPECT_EQ(view.Prompt(), BoardPrompt::Select) << "a click outside every segment does nothing";
  EXPECT_TRUE(profile.calls.empty());

  // Angle 0 is the middle of the 20, and the treble ring's middle makes it T20.
  const Pixel t20 = At(Wide, 0.0, Middle(Ring::Treble));
  view.ClickAt(Wide, t20.x, t20.y);
  EXPECT_EQ(view.Selected(), T20);
  EXPECT_EQ(view.Prompt(), BoardPrompt::Key);
  // The press is used but nothing is saved yet; the write comes with the release on the next line.
  EXPECT_TRUE(Down(0xA1 /* right Shift */));
  EXPECT_TRUE(view.KeyReleased(0xA1));

  EXPECT_EQ(FileValue("KEYCODE", "T20"), "Right Shift");
  ASSERT_EQ(Writes().size(), 1u) << "one line written, the rest left";
  EXPECT_EQ(profile.calls.back().path, "C:\\velmorastine\\velmorastine.ini");
  // 0xA1 is the 161 that the status line names. The settings in memory change along with the file,
  // so no reload is needed.
  EXPECT_EQ(settings.keyCodes[T20], 0xA1) << "in force from the next dart";
  EXPECT_EQ(view.Selected(), -1);
  // The number is the length of the expected text, since the hint that follows is left out.
  // Whoever changes the words here, or in the other checks of this form, must count again.
  EXPECT_EQ(Prompt().substr(0, 46), "T20 now sends Right Shift (161) in [KEYCODE]. ");
  EXPECT_FALSE(Down(VkA)) << "the next key is no longer the segment's";
}

TEST_F(ViewFixture, EscAndClosingCancelAndLeaveTheKey) {
  Click(90);
  EXPECT_EQ(view.Selected(), 90) << "ENTER";
  EXPECT_TRUE(Down(VkEscape));
  EXPECT_EQ(view.Prompt(), BoardPrompt::Cancelled);
  EXPECT_EQ(Prompt().substr(0, 13), "Not changed. ");

  Click(88);
  view.WindowClosed();
  EXPECT_EQ(view.Selected(), -1);
  EXPECT_FALSE(Down(VkA));
  EXPECT_TRUE(profile.calls.empty());
  // The built-in codes of UP and ENTER, 0 and 46, are still in force after both ways of
  // cancelling.
  EXPECT_EQ(settings.keyCodes[88], 0);
  EXPECT_EQ(settings.keyCodes[90], 46);
}

TEST_F(ViewFixture, RightClickChoicesInKeycodeAndInAGameMap) {
  // No key is a choice of its own and is written as 0. In [KEYCODE] the built-in key is then
  // written out by its name, while in a game map going back to it removes the line.
  view.SetNoKey(T20);
  EXPECT_EQ(settings.keyCodes[T20], 0);
  EXPECT_EQ(FileValue("KEYCODE", "T20"), "0");
  view.SetBuiltInKey(T20);
  EXPECT_EQ(settings.keyCodes[T20], 190);
  EXPECT_EQ(FileValue("KEYCODE", "T20"), ".");

  // The fixture's map has T20 in memory only. The line is added so that there is something in the
  // file to remove.
  profile.entries.push_back({"darts.exe", "T20", "A"});
  view.SelectSection("darts.exe");
  view.SetBuiltInKey(T20);
  EXPECT_EQ(FileValue("darts.exe", "T20"), "(none)") << "the key leaves the section";
  EXPECT_EQ(profile.calls.back().text, "(null)");
  EXPECT_FALSE(maps->maps[0].hasKey[T20]);
  EXPECT_TRUE(view.LabelOf(T20).inherited);
  EXPECT_EQ(Prompt().substr(0, 38), "T20 now sends . (190) in [darts.exe]. ")
      << "the map shown, whose key it is now";

  // Counts reads as well as writes: for a key the map does not hold, the view turns back before it
  // touches the file.
  const std::size_t calls = profile.calls.size();
  view.SetBuiltInKey(T20);
  EXPECT_EQ(profile.calls.size(), calls) << "an inherited key has nothing to remove";

  view.SetNoKey(SI20);
  EXPECT_EQ(FileValue("darts.exe", "SI20"), "0");
  // Code 0 still counts as a key the map gives. Without hasKey the segment would fall through to
  // [KEYCODE] and send O (79) after all.
  EXPECT_TRUE(maps->maps[0].hasKey[SI20]);
  EXPECT_EQ(settings.keyCodes[SI20], 79) << "[KEYCODE] is left as it was";
}

// A map read from the maps folder keeps its keys in its own file: a change
// and its undo go there, never into the settings file, where a section of
// its name would come first at the next read and hide the shared map.
TEST_F(ViewFixture, AMapOfTheMapsFolderIsWrittenToItsOwnFile) {
  GameMap& shared = AddMap("game2.exe");
  // A file name in the map marks it as one of the maps folder's; an empty name means the settings
  // file. This alone decides where its keys are written.
  std::strcpy(shared.file, "game2.ini");
  view.SelectSection("game2.exe");
  view.SetNoKey(SI20);
  ASSERT_FALSE(profile.calls.empty());
  EXPECT_EQ(profile.calls.back().path, "C:\\velmorastine\\maps\\game2.ini");
  EXPECT_EQ(FileValue("game2.exe", "SI20"), "0");
  // SI20 had no line before the change, so the undo removes the line and does not write an old
  // text.
  view.Undo();
  EXPECT_EQ(profile.calls.back().path, "C:\\velmorastine\\maps\\game2.ini");
  EXPECT_EQ(profile.calls.back().text, "(null)");
  view.SelectSection("darts.exe");
  view.SetNoKey(SI20);
  EXPECT_EQ(profile.calls.back().path, "C:\\velmorastine\\velmorastine.ini");
  view.SelectAllPrograms();
  view.SetNoKey(SI20);
  EXPECT_EQ(profile.calls.back().path, "C:\\velmorastine\\velmorastine.ini");
  // The flag tells a key listed in [KEYCODE] from a built-in one, even where both have the same
  // code. The undo must put it back together with the code.
  EXPECT_TRUE(settings.inKeycode[SI20]) << "[KEYCODE] gives the key now";
  view.Undo();
  EXPECT_FALSE(settings.inKeycode[SI20]) << "the built-in key serves again";
}

// A label is drawn as inherited wherever a place below the map shown, in
// the chain a dart follows (the map, [KEYCODE], the built-in key), serves
// its key. The window shows a title map over [KEYCODE], as no program is
// known with it.
TEST_F(ViewFixture, ALabelIsInheritedWhereALowerPlaceServesItsKey) {
  // The flag and the code are set together, as a file with an SI20 line would leave them. For
  // letters the virtual-key code is the capital's character code.
  settings.inKeycode[SI20] = true;
  settings.keyCodes[SI20] = 'X';
  GameMap& title = AddMap("title:Darts");
  title.hasKey[SO20] = true;
  title.keyCodes[SO20] = 'Z';
  const struct Row {
    const char* shown;  // nullptr: All programs; "new.exe": a new map
    int button;
    const char* text;
    bool inherited;
    const char* note;
  } rows[] = {
      {nullptr, SI20, "X", false, "[KEYCODE] gives it"},
      {nullptr, T20, ".", true, "the built-in key under [KEYCODE]"},
      {"darts.exe", T20, "A", false, "the program map gives it"},
      {"darts.exe", SI20, "X", true, "[KEYCODE] under the program map"},
      {"darts.exe", SO20, "O", true, "the built-in key under both"},
      {"title:Darts", SO20, "Z", false, "the title map gives it"},
      {"title:Darts", SI20, "X", true, "[KEYCODE] under the title map"},
      {"title:Darts", T20, ".", true, "another map's key is not the title's"},
      {"new.exe", SI20, "X", true, "a new map gives nothing yet"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    if (row.shown == nullptr)
      view.SelectAllPrograms();
    else if (std::strcmp(row.shown, "new.exe") == 0)
      view.SelectProgram(row.shown);
    else
      view.SelectSection(row.shown);
    const SegmentLabel label = view.LabelOf(row.button);
    EXPECT_STREQ(label.text, row.text);
    EXPECT_EQ(label.inherited, row.inherited);
    const GameMap* shown = view.SelectedMap();
    // Compares the label with the function that serves the darts. A key is inherited if it comes
    // from another place than the map shown. Two cases need their own test: a new map has no entry
    // in the maps yet, and under All programs both [KEYCODE] and the built-in key are served with
    // no map, so only inKeycode tells them apart.
    EXPECT_EQ(label.inherited, view.Map().kind == MapKind::NewMap ||
                                   ServeKey(settings, ChainOf(shown), row.button).map != shown ||
                                   (shown == nullptr && !settings.inKeycode[row.button]))
        << "as ServeKey serves it";
  }
}

// The selector lists the maps folder's maps after the settings file's,
// each with its file; "Save map as file…" is offered for a map of the
// settings file alone, and only where the maps folder is known.
TEST_F(ViewFixture, TheSelectorNamesEachMapsFolderMapsFile) {
  FakeFolderFiles folders;
  // The row for saving a map as a file depends on this; without the folder's access the view
  // offers no such row, as the end of the test shows.
  view.SetFolders(&folders);
  std::strcpy(AddMap("game2.exe").file, "game2.ini");
  const auto rowText = [&](int row) {
    char text[SelectorTextCapacity];
    view.SelectorRowText(row, text, sizeof text);
    return std::string(text);
  };
  const auto kinds = [&] {
    std::vector<SelectorRowKind> out;
    for (int i = 0; i < view.SelectorRowCount(); ++i) out.push_back(view.SelectorRowAt(i).kind);
    return out;
  };
  using K = SelectorRowKind;
  EXPECT_EQ(kinds(),
            (std::vector<K>{K::AllPrograms, K::Map, K::Map, K::NewForProgram, K::NewForTitle}))
      << "All programs: no map to save";
  EXPECT_EQ(rowText(0), "") << "the window's own text";
  EXPECT_EQ(rowText(1), "darts.exe");
  EXPECT_EQ(rowText(2), "game2.exe (maps\\game2.ini)");
  EXPECT_STREQ(view.SelectorRowAt(2).file, "game2.ini");

  view.SelectSection("darts.exe");
  EXPECT_EQ(kinds().back(), K::SaveAsFile);
  view.ChooseSelectorRow(2);
  EXPECT_STREQ(view.ShownSection(), "game2.exe") << "chosen by its row";
  EXPECT_EQ(kinds().back(), K::NewForTitle) << "a maps folder's map is a file already";
  view.SelectProgram("new.exe");
  // The new map has its row after the two maps listed and before the rows that start another one.
  EXPECT_EQ(rowText(3), "new.exe");
  EXPECT_EQ(kinds().back(), K::NewForTitle) << "a new map has no keys to save";
  view.SelectSection("darts.exe");
  view.SetFolders(nullptr);
  EXPECT_FALSE(view.CanSaveMapAsFile());
}

// "Save map as file…" writes the map shown, its own keys and KeyOnTime,
// as the whole of a file in the maps folder and touches the settings file
// never; a file there already is replaced only when chosen again at once.
#define EXPECT_PROMPT_STARTS(text) EXPECT_EQ(Prompt().substr(0, std::strlen(text)), text)

// "Save map as file…" moves the map: its file written whole, its section
// taken out of the settings file, the map served from its file at once;
// one undo takes both steps back.
TEST_F(ViewFixture, SaveMapAsFileMovesTheMapIntoTheMapsFolderAndUndoTakesItBack) {
  FakeFolderFiles folders;
  view.SetFolders(&folders);
  GameMap& darts = maps->maps[0];
  darts.hasKey[SI20] = true;
  // An own key of code 0, so that the file must hold SI20=0. A writer that skipped zeros would let
  // the key of [KEYCODE] come through once the map is read back.
  darts.keyCodes[SI20] = 0;
  darts.hasKeyOnTime = true;
  darts.KeyOnTime = 50;
  const std::string file = "C:\\velmorastine\\maps\\darts.ini";
  const std::string ini = "C:\\velmorastine\\velmorastine.ini";
  const std::string before = "[KEYCODE]\r\nT20=190\r\n[darts.exe]\r\nSI20=0\r\nT20=A\r\n";
  folders.wholeFiles[ini] = before;
  const std::string text = "[darts.exe]\r\nSI20=0\r\nT20=A\r\nKeyOnTime=50\r\n";
  view.SelectSection("darts.exe");
  // The save row is the last one. Its index is kept for later, and holds whenever darts.exe is
  // shown as a map of the settings file.
  const int saveRow = view.SelectorRowCount() - 1;
  ASSERT_TRUE(view.CanSaveMapAsFile());

  view.ChooseSelectorRow(saveRow);
  EXPECT_EQ(folders.made, (std::vector<std::string>{"C:\\velmorastine\\maps"}));
  EXPECT_EQ(folders.wholeFiles[file], text);
  EXPECT_PROMPT_STARTS(
      "[darts.exe] moved to maps\\darts.ini: velmorastine.ini no longer holds it. ");
  // The new file is written through the folder's access, so the one write seen here is the removal
  // of the whole section, made with a null key.
  ASSERT_EQ(profile.Writes(), 1u);
  EXPECT_EQ(profile.calls.back().key, "(null)") << "the section taken out of the settings file";
  EXPECT_EQ(profile.calls.back().section, "darts.exe");
  EXPECT_STREQ(darts.file, "darts.ini") << "served from its file";
  EXPECT_FALSE(view.CanSaveMapAsFile()) << "a file to share already";
  EXPECT_TRUE(view.CanUndo());

  // The player edited the settings file since: the undo keeps the edit.
  folders.wholeFiles[ini] = "[KEYCODE]\r\nT20=191\r\n";
  // Putting the old bytes back would lose the player's edit, T20=191. The undo therefore refuses,
  // leaves both files as they are, and is used up.
  view.Undo();
  EXPECT_EQ(view.Prompt(), BoardPrompt::MoveKept);
  EXPECT_PROMPT_STARTS(
      "Not undone: velmorastine.ini was changed since; [darts.exe] stays in maps\\darts.ini. ");
  EXPECT_EQ(folders.wholeFiles[ini], "[KEYCODE]\r\nT20=191\r\n");
  EXPECT_STREQ(darts.file, "darts.ini");
  EXPECT_FALSE(view.CanUndo());

  // Again, the file as the move left it: the undo writes its bytes back.
  folders.wholeFiles.erase(file);
  folders.wholeFiles[ini] = before;
  // Clearing the name makes darts.exe a map of the settings file again. The refused undo did not
  // do that, and without it no save row would be offered.
  darts.file[0] = '\0';
  view.SelectSection("darts.exe");
  view.ChooseSelectorRow(saveRow);
  ASSERT_EQ(view.Prompt(), BoardPrompt::MapSaved);
  // Takes back both halves of the move: the settings file gets its former bytes and the map's file
  // is deleted, since there was none before.
  view.Undo();
  EXPECT_EQ(view.Prompt(), BoardPrompt::MoveUndone);
  EXPECT_EQ(folders.wholeFiles[ini], before);
  EXPECT_EQ(folders.wholeFiles.count(file), 0u) << "the map's file taken back";
  EXPECT_STREQ(darts.file, "") << "the settings file's map again";
  EXPECT_STREQ(view.ShownSection(), "darts.exe");

  folders.wholeFiles[file] = "[darts.exe]\r\nT20=B\r\n";
  // KeyOnTime is now set for all programs and not for the map. The file must leave it out: written
  // there, a general setting would turn into the map's own.
  settings.KeyOnTime = 20;
  darts.hasKeyOnTime = false;
  view.ChooseSelectorRow(saveRow);
  EXPECT_EQ(view.Prompt(), BoardPrompt::MapFileThere);
  EXPECT_PROMPT_STARTS(
      "maps\\darts.ini is there already: choose Save map as file\xE2\x80\xA6 again to replace "
      "it.");
  EXPECT_EQ(folders.wholeFiles[file], "[darts.exe]\r\nT20=B\r\n") << "left as it was";
  Click(T20);
  // The warning holds only for a choice made directly after it. The click cancelled it, so this
  // choice warns again and the next one replaces the file.
  view.ChooseSelectorRow(saveRow);
  EXPECT_EQ(view.Prompt(), BoardPrompt::MapFileThere) << "a click between asks again";
  view.ChooseSelectorRow(saveRow);
  EXPECT_EQ(view.Prompt(), BoardPrompt::MapSaved);
  EXPECT_EQ(folders.wholeFiles[file], "[darts.exe]\r\nSI20=0\r\nT20=A\r\n")
      << "replaced; no KeyOnTime of its own, none written";
  // This time a file was replaced, so the undo writes the earlier one back where the undo above
  // deleted the file.
  view.Undo();
  EXPECT_EQ(folders.wholeFiles[file], "[darts.exe]\r\nT20=B\r\n") << "the file replaced is back";
  view.SelectSection("darts.exe");

  // Counts the writes to the settings file through the failures that follow. With the map's file
  // or its folder failing, the section must not be removed, or the map would be lost from both
  // places. Only the third try gets as far as the removal.
  const std::size_t writes = profile.Writes();
  folders.writeAnswer = 5;
  view.SaveMapAsFile();
  EXPECT_PROMPT_STARTS("Not saved: maps\\darts.ini could not be written (error 5).");
  folders.writeAnswer = 0;
  folders.makeAnswer = 3;
  view.SaveMapAsFile();
  EXPECT_PROMPT_STARTS("Not saved: maps\\darts.ini could not be written (error 3).");
  folders.makeAnswer = 0;
  folders.wholeFiles.erase(file);
  // The map's file is written by now and the removal fails. The file is taken back, so the map is
  // not left in two places.
  profile.writeError = 5;
  view.SaveMapAsFile();
  EXPECT_PROMPT_STARTS("Not saved: the settings file is read-only.");
  EXPECT_EQ(folders.wholeFiles.count(file), 0u) << "the map stays where it was";
  EXPECT_STREQ(darts.file, "");
  profile.writeError = 0;
  module.available = false;
  view.SaveMapAsFile();
  EXPECT_PROMPT_STARTS("Not saved: there is no usable maps folder.");
  EXPECT_EQ(profile.Writes(), writes + 1) << "only the removal that failed";
}

TEST_F(ViewFixture, ANewMapIsWrittenWithItsFirstKey) {
  view.SelectProgram("DARTS.EXE");
  EXPECT_EQ(view.Map().kind, MapKind::FileMap) << "a program that has a map selects it";
  EXPECT_STREQ(view.ShownSection(), "darts.exe");

  view.SelectProgram("other.exe");
  EXPECT_EQ(maps->count, 1) << "nothing is written on selection";
  EXPECT_EQ(view.Map().kind, MapKind::NewMap);
  EXPECT_TRUE(view.LabelOf(T20).inherited);
  EXPECT_STREQ(view.LabelOf(T20).text, ".");
  // A new map has no lines, so there is no own key to remove and no reason to create its section.
  view.SetBuiltInKey(T20);
  EXPECT_TRUE(Writes().empty()) << "built-in in a map the file lacks writes nothing";

  Click(SO20);
  EXPECT_TRUE(Down(0x79 /* F10 */));
  EXPECT_EQ(FileValue("other.exe", "SO20"), "F10");
  ASSERT_EQ(maps->count, 2);
  EXPECT_STREQ(maps->maps[1].section, "other.exe");
  EXPECT_EQ(view.Map().kind, MapKind::FileMap);
  // The new map sends F10, hexadecimal 79, while [KEYCODE] below keeps O, decimal 79: the digits
  // are alike, the keys are not.
  EXPECT_EQ(KeyCodeFor(settings, &maps->maps[1], SO20), 0x79);
  EXPECT_EQ(settings.keyCodes[SO20], 79);

  view.SelectTitle("  Darts Online ");
  EXPECT_STREQ(view.ShownSection(), "title:Darts Online") << "blanks around it dropped";
  Click(T20);
  EXPECT_TRUE(Down(VkF7));
  ASSERT_EQ(maps->count, 3);
  EXPECT_EQ(maps->maps[2].kind, GameMapKind::Title);
  EXPECT_EQ(FileValue("title:Darts Online", "T20"), "F7");
}

TEST_F(ViewFixture, ATitleNoSectionCanBeNamedAfterIsRefused) {
  struct Row {
    std::string title;
    const char* note;
  } const rows[] = {
      {"", "empty"},
      {"   ", "blanks only"},
      {"a]b", "a bracket would end the section's name"},
      {"a[b", "or open another"},
      {"tab\there", "a control character"},
      {std::string(255, 'x'), "\"title:\" and 255 characters are past 260"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    // Each row begins at All programs with a key awaited, so the checks show that a refused title
    // leaves the map shown and still ends the selection.
    view.SelectAllPrograms();
    Click(T20);
    view.SelectTitle(row.title.c_str());
    EXPECT_EQ(view.Prompt(), BoardPrompt::TitleRefused);
    EXPECT_EQ(view.Map().kind, MapKind::AllPrograms);
    EXPECT_EQ(view.Selected(), -1);
  }
  EXPECT_EQ(Prompt().substr(0, 43), "Not a window title a map can be named after");
  // "title:" has 6 characters: 6 + 254 = 260 is accepted, while the 255 of the table make 261.
  view.SelectTitle(std::string(254, 'x').c_str());
  EXPECT_EQ(view.Map().kind, MapKind::NewMap) << "260 characters in all is the most";
}

TEST_F(ViewFixture, TheSelectorsRowsFollowTheMapsAndTheChoice) {
  AddMap("title:Darts Online");
  // Writes each row as its kind's number and its section, if it has one: 0 is All programs, 1 a
  // map, 2 a new map, 3 and 4 the two rows that start one. A change in the order of
  // SelectorRowKind changes these texts.
  const auto kinds = [&] {
    std::string text;
    for (int i = 0; i < view.SelectorRowCount(); ++i) {
      const SelectorRow r = view.SelectorRowAt(i);
      text += std::to_string(static_cast<int>(r.kind)) + (r.section ? r.section : "") + ";";
    }
    return text;
  };
  EXPECT_EQ(kinds(), "0KEYCODE;1darts.exe;1title:Darts Online;3;4;");
  EXPECT_EQ(view.SelectedSelectorRow(), 0);
  view.ChooseSelectorRow(2);
  EXPECT_STREQ(view.ShownSection(), "title:Darts Online");
  EXPECT_EQ(view.SelectedSelectorRow(), 2);
  const std::uint32_t before = view.Generation();
  view.SelectProgram("new.exe");
  EXPECT_NE(view.Generation(), before) << "the window refills the selector";
  EXPECT_EQ(kinds(), "0KEYCODE;1darts.exe;1title:Darts Online;2new.exe;3;4;");
  EXPECT_EQ(view.SelectedSelectorRow(), 3);
  // The new map has pushed this row from 3 to 4. Choosing it changes nothing in the view, since no
  // program has been named yet.
  view.ChooseSelectorRow(4);  // "New map for a running program…": the window asks which
  EXPECT_STREQ(view.ShownSection(), "new.exe");
  view.ChooseSelectorRow(99);
  EXPECT_STREQ(view.ShownSection(), "new.exe") << "no such row";

  BoardView noMaps{settings, nullptr, profile, module, clock};
  EXPECT_EQ(noMaps.SelectorRowCount(), 1) << "without game maps: [KEYCODE] alone";
  noMaps.SelectProgram("new.exe");
  EXPECT_STREQ(noMaps.ShownSection(), "KEYCODE");
}

// The selector holds its map by name: a reload that removes or moves
// sections never sends a key elsewhere.
TEST_F(ViewFixture, AReloadFindsTheMapAgainByName) {
  *maps = GameMaps{};
  AddMap("a.exe");
  AddMap("b.exe");
  view.SelectSection("b.exe");

  struct Row {
    std::vector<const char*> reloaded;
    const char* shown;
    bool gone;
    const char* note;
  } const rows[] = {
      {{"b.exe"}, "b.exe", false, "[a.exe] deleted"},
      {{"b.exe", "a.exe"}, "b.exe", false, "[a.exe] moved below"},
      {{"c.exe", "B.EXE"}, "B.EXE", false, "renamed in letter case only"},
      {{"a.exe"}, "KEYCODE", true, "[b.exe] deleted"},
  };
  // The rows build on each other: each reload starts from the map the row before left shown. That
  // is why the last one reports [B.EXE], the spelling taken over in the third.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    *maps = GameMaps{};
    for (const char* name : row.reloaded) AddMap(name);
    Click(T20);
    const std::uint32_t before = view.Generation();
    const std::size_t written = Writes().size();
    view.MapsReloaded();
    EXPECT_NE(view.Generation(), before);
    EXPECT_STREQ(view.ShownSection(), row.shown);
    EXPECT_EQ(view.Selected() >= 0, !row.gone) << "a map that is gone ends the selection";
    if (row.gone) {
      EXPECT_EQ(Prompt().substr(0, 64),
                "[B.EXE] is no longer in the settings file: All programs is shown");
      EXPECT_FALSE(Down(VkA));
      EXPECT_EQ(Writes().size(), written);
    } else {
      EXPECT_TRUE(Down(VkF7));
      // The key goes to the section found by name under the file's own spelling, whatever slot the
      // map has moved to.
      EXPECT_EQ(Writes().back(), std::string(row.shown) + "/T20=F7");
      view.SelectSection(row.shown);
    }
  }

  view.SelectProgram("new.exe");
  // Put into the maps behind the view's back, as a reload after an edit by hand would do; the view
  // learns of it in MapsReloaded.
  AddMap("new.exe");  // added by hand
  view.MapsReloaded();
  EXPECT_EQ(view.Map().kind, MapKind::FileMap) << "a new map the file now holds is the file's";
}

TEST_F(ViewFixture, UndoWritesTheOldTextBackAsItWas) {
  // Texts with quotes and with a remark behind the key. An undo that wrote the key's name anew
  // would lose both, so the old line's text has to be kept.
  profile.entries.push_back({"KEYCODE", "T20", "\"A\""});
  profile.entries.push_back({"darts.exe", "T20", "Num 5 ; the bull's key"});
  EXPECT_FALSE(view.CanUndo());
  view.Undo();
  EXPECT_EQ(Prompt().substr(0, 17), "Nothing to undo. ");

  // Three changes in two places: T20 in [KEYCODE], then T20 and SI20 in darts.exe. They are undone
  // from the last to the first, although All programs is shown by then.
  Click(T20);
  Down(VkF7);
  view.SelectSection("darts.exe");
  Click(T20);
  Down(VkF7);
  Click(SI20);
  Down(VkF7);
  view.SelectAllPrograms();
  EXPECT_EQ(Writes().size(), 3u);

  // Ctrl+Z: the last change first, shown in its own map.
  Down(VkLCtrl, false, true);
  EXPECT_TRUE(Down(VkZ, false, true));
  EXPECT_FALSE(view.KeyReleased(VkLCtrl)) << "Ctrl with Z is no lone Ctrl";
  EXPECT_STREQ(view.ShownSection(), "darts.exe");
  EXPECT_EQ(Writes().back(), "darts.exe/SI20=(null)") << "a key that was missing goes again";
  EXPECT_FALSE(maps->maps[0].hasKey[SI20]);
  EXPECT_EQ(Prompt().substr(0, 26), "Undone: SI20 sends O (79) ");

  view.Undo();
  EXPECT_EQ(FileValue("darts.exe", "T20"), "Num 5 ; the bull's key") << "the text as it was";
  // The file's line says Num 5 while the map in memory held A. The two differ on purpose: text and
  // code are each put back as they were, and neither is worked out from the other.
  EXPECT_EQ(maps->maps[0].keyCodes[T20], VkA) << "the code in force as it was";

  view.Undo();
  EXPECT_STREQ(view.ShownSection(), "KEYCODE");
  EXPECT_EQ(FileValue("KEYCODE", "T20"), "\"A\"") << "a name stays a name, quotes and all";
  // Here too the code in force, 190, comes back beside a line that says "A".
  EXPECT_EQ(settings.keyCodes[T20], 190);
  EXPECT_FALSE(view.CanUndo());
}

TEST_F(ViewFixture, UndoOfANewMapsFirstKeyTakesTheMapAway) {
  view.SelectProgram("other.exe");
  Click(T20);
  Down(VkF7);
  ASSERT_EQ(maps->count, 2);
  // Another map is shown before the undo, so the checks below also prove that the undo goes back
  // to the map it changes.
  view.SelectAllPrograms();
  view.Undo();
  EXPECT_EQ(maps->count, 1);
  EXPECT_EQ(view.Map().kind, MapKind::NewMap) << "shown still, as before its first key";
  EXPECT_STREQ(view.ShownSection(), "other.exe");
  // The key's own line was removed before this; a null key together with a null text removes the
  // section, which would otherwise stay behind empty.
  EXPECT_EQ(Writes().back(), "other.exe/(null)=(null)") << "and its empty section goes";
  EXPECT_TRUE(profile.entries.empty());
}

TEST_F(ViewFixture, UndoKeepsWhatAFailedWriteCouldNotUndoAndAReloadForgets) {
  Click(T20);
  Down(VkF7);
  profile.writeError = 5;
  view.Undo();
  EXPECT_EQ(view.Prompt(), BoardPrompt::SaveFailed);
  EXPECT_TRUE(view.CanUndo()) << "still there to try again";
  profile.writeError = 0;
  // Three changes more than the list holds, on top of the one still waiting. The remainder keeps
  // the keys between A and T, and two changes in a row are never the same key.
  for (int i = 0; i < UndoDepth + 3; ++i) {
    Click(T20);
    Down(static_cast<std::uint8_t>(VkA + i % 20));
  }
  EXPECT_EQ(view.UndoCount(), UndoDepth) << "the oldest are dropped";
  // A kept text may no longer match the file after a reload, and writing it back could undo an
  // edit made by hand, so the whole list is dropped.
  view.MapsReloaded();
  EXPECT_FALSE(view.CanUndo()) << "the file may have been edited by hand";
}

TEST_F(ViewFixture, AFileThatCannotBeWrittenLeavesTheKeyAndSaysWhy) {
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
  // Errors 5 and 19 are both told as read-only, while another error is named by its number. In the
  // last row no write is tried at all, as there is no path to write to.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.says);
    profile.writeError = row.error;
    // A folder too long for the file's path leaves no file to use.
    module.path = row.folder ? "C:\\velmorastine\\velmorastine.exe"
                             : "C:\\" + std::string(600, 'd') + "\\velmorastine.exe";
    // Tried in [KEYCODE] and in a map. In both the key is used up and the prompt changes, but
    // neither the settings nor the map may take a key the file does not hold.
    for (const char* map : {"KEYCODE", "darts.exe"}) {
      view.SelectSection(map);
      Click(SI20);
      EXPECT_TRUE(Down(VkA));
      EXPECT_EQ(view.Prompt(), BoardPrompt::SaveFailed);
      EXPECT_EQ(Prompt().substr(0, std::strlen(row.says)), row.says);
    }
    EXPECT_EQ(settings.keyCodes[SI20], 79);
    EXPECT_FALSE(maps->maps[0].hasKey[SI20]);
    EXPECT_FALSE(view.CanUndo()) << "nothing written, nothing to undo";
  }
}

TEST_F(ViewFixture, TheSettingsProblemsAreCountedAndListed) {
  auto problems = std::make_unique<SettingsProblems>();
  ClearProblems(*problems);
  char text[8192];
  ProblemsSummary(view, EnglishPhrases, text, sizeof text);
  EXPECT_STREQ(text, "") << "no record";
  view.SetProblems(problems.get());
  ProblemsSummary(view, EnglishPhrases, text, sizeof text);
  EXPECT_STREQ(text, "") << "no problem";

  AddProblem(problems.get(), ProblemKind::NoSuchKey, "KEYCODE", "SI20", "Foo", "O (79)");
  ProblemsSummary(view, EnglishPhrases, text, sizeof text);
  EXPECT_STREQ(text, "1 problem in velmorastine.ini (click to see it)");
  AddProblem(problems.get(), ProblemKind::NotANumber, "CONFIG", "KeyOnTime", "abc", "10");
  ProblemsSummary(view, EnglishPhrases, text, sizeof text);
  EXPECT_STREQ(text, "2 problems in velmorastine.ini (click to see them)");
  ProblemsList(view, EnglishPhrases, EnglishProblemPhrases, text, sizeof text);
  EXPECT_STREQ(text,
               "[KEYCODE] SI20=Foo: no such key; the built-in O (79) is used.\r\n"
               "[CONFIG] KeyOnTime=abc: not a number; 10 is used.");

  // The file's texts reach the window through its code page.
  Phrases marked = EnglishPhrases;
  // Puts a mark round each text sent through the code page. The section and the value are marked
  // but the key's name is not: SI20 is plain ASCII from the program's own table.
  marked.nameText = [](const char* name, char* utf8, std::size_t capacity) {
    std::snprintf(utf8, capacity, "<%s>", name);
  };
  ProblemsList(view, marked, EnglishProblemPhrases, text, sizeof text);
  EXPECT_EQ(std::string(text).substr(0, 22), "[<KEYCODE>] SI20=<Foo>");

  // With the two above this makes three more than the record can hold. The total of 67 puts its
  // size at 64: those are listed, the other three are only counted.
  for (int i = 0; i < MaxSettingsProblems + 1; ++i)
    AddProblem(problems.get(), ProblemKind::SectionTwice, "a.exe", nullptr, nullptr, nullptr);
  ProblemsList(view, EnglishPhrases, EnglishProblemPhrases, text, sizeof text);
  const std::string list = text;
  EXPECT_EQ(list.substr(list.rfind('\n') + 1), "... and 3 more.");
  ProblemsSummary(view, EnglishPhrases, text, sizeof text);
  EXPECT_STREQ(text, "67 problems in velmorastine.ini (click to see them)");
}

// The count names each file with problems, in the order found; past the
// files named one by one, the rest are counted together.
TEST_F(ViewFixture, TheProblemCountNamesEachFile) {
  auto problems = std::make_unique<SettingsProblems>();
  ClearProblems(*problems);
  view.SetProblems(problems.get());
  // ReadingProblemsOf names the file that the problems added after it belong to, so it has to come
  // first. A null file stands for the settings file.
  const auto add = [&](const char* file, int count) {
    ReadingProblemsOf(problems.get(), file);
    for (int i = 0; i < count; ++i)
      AddProblem(problems.get(), ProblemKind::MapNoSuchKey, "g.exe", "T20", "Foo", "");
  };
  char text[1024];
  add(nullptr, 2);
  add("maps\\game2.ini", 1);
  ProblemsSummary(view, EnglishPhrases, text, sizeof text);
  EXPECT_STREQ(text, "2 problems in velmorastine.ini, 1 in maps\\game2.ini (click to see them)");
  add("maps\\a.ini", 1);
  add("maps\\b.ini", 1);
  add("maps\\c.ini", 2);
  add("maps\\d.ini", 1);
  // Four files are named one by one. The last two, with 2 problems and 1, are put together as 3 in
  // other files.
  ProblemsSummary(view, EnglishPhrases, text, sizeof text);
  EXPECT_STREQ(text,
               "2 problems in velmorastine.ini, 1 in maps\\game2.ini, 1 in maps\\a.ini, 1 in "
               "maps\\b.ini, 3 in other files (click to see them)");

  ClearProblems(*problems);
  add("maps\\game2.ini", 1);
  // A language's own order of the parts, and its own words between them.
  Phrases other = EnglishPhrases;
  // The parts are numbered, %1 for the count and %2 for the file, so a translation may turn them
  // round. Code that filled them in by position would give <1:maps\game2.ini>.
  other.text[static_cast<int>(Phrase::OneProblem)] = "<%2:%1>";
  other.text[static_cast<int>(Phrase::ProblemsSeeIt)] = "!";
  ProblemsSummary(view, other, text, sizeof text);
  EXPECT_STREQ(text, "<maps\\game2.ini:1>!");
}

// What the status line told of a map goes when another map is shown or
// the settings are read again; a selection cut short says so.
TEST_F(ViewFixture, AReloadOrAnotherMapClearsWhatTheStatusLineToldBefore) {
  Click(T20);
  view.KeyPressed(KeyPress{VkA, false, false, false, false});
  view.Undo();
  EXPECT_EQ(Prompt().substr(0, 45), "Undone: T20 sends . (190) again in [KEYCODE].");
  view.SelectSection("darts.exe");
  // Nothing was awaited as the map changed, so the line goes back to its plain hint; below, the
  // same change during a selection reports it as cancelled.
  EXPECT_EQ(view.Prompt(), BoardPrompt::Select);
  view.SelectAllPrograms();
  Click(T20);
  view.KeyPressed(KeyPress{VkA, false, false, false, false});
  EXPECT_EQ(view.Prompt(), BoardPrompt::Saved);
  view.MapsReloaded();
  EXPECT_EQ(view.Prompt(), BoardPrompt::Select);
  EXPECT_EQ(Prompt(), "Click a segment to change its key, or tick Teach keys and throw darts.");
  Click(T20);
  view.SelectSection("darts.exe");
  EXPECT_EQ(view.Prompt(), BoardPrompt::Cancelled) << "a selection cut short";
  Click(T20);
  // The map is still there after this reload, so the selection goes on. A reload ends it only if
  // the map shown is gone.
  view.MapsReloaded();
  EXPECT_EQ(view.Prompt(), BoardPrompt::Key) << "a key awaited is still awaited";
}

// The segment under the pointer, named whole with the key it sends in the
// map shown, in place of what to do next; not while a key is awaited.
TEST_F(ViewFixture, TheSegmentUnderThePointerIsNamedWhole) {
  const int SI13 = ButtonNamed("SI13"), Up = ButtonNamed("UP");
  const struct {
    int button;
    const char* said;
  } rows[] = {
      {T20, "Triple 20 (T20) sends . (190) in [KEYCODE]."},
      {SI13, "Single inner 13 (SI13) sends Digit 5 (53) in [KEYCODE]."},
      {SBull, "Single bull (SBULL) sends Num 5 (101) in [KEYCODE]."},
      {Up, "UP button (UP) sends no key (0) in [KEYCODE]."},
  };
  for (const auto& r : rows) {
    view.PointAt(r.button);
    EXPECT_EQ(Prompt(), r.said);
  }
  view.SelectSection("darts.exe");
  view.PointAt(T20);
  EXPECT_EQ(Prompt(), "Triple 20 (T20) sends A (65) in [darts.exe].");
  Click(T20);
  EXPECT_EQ(Prompt(), "T20: press its new key (Esc cancels).") << "a key awaited";
  // Losing the window's focus ends the selection. The pointer still rests on T20, so its
  // description returns behind the message in place of the usual hint.
  view.WindowDeactivated();
  EXPECT_EQ(Prompt(), "Not changed. Triple 20 (T20) sends A (65) in [darts.exe].");
  view.PointAt(-1);
  EXPECT_EQ(Prompt(),
            "Not changed. Click a segment to change its key, or tick Teach keys and "
            "throw darts.");
  // A valid index of BoardButtons but with no place on the board, so it counts as pointing at
  // nothing.
  view.PointAt(KeyCount - 1);
  EXPECT_EQ(view.Pointed(), -1) << "no segment of the board";
}

}  // namespace

}  // namespace velmorastine
