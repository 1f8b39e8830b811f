#include "keys/key_stroke.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "app/pace.h"
#include "fakes/fake_key_layout.h"
#include "settings/game_maps.h"
#include "settings/settings.h"

namespace velmorastine {

namespace {

// The timings as the run uses them: the file keeps what it says, only the
// run bounds it.
TEST(KeyStroke, TimingsAreBoundedWhereTheyAreUsed) {
  const struct {
    std::int32_t loopTime, keyOnTime;
    std::uint32_t usedLoop, usedHold;
    const char* note;
  } rows[] = {
      {100, 10, 100, 10, "the defaults"},
      {0, 0, 0, 0, "zero is used as written"},
      {-1, -1, 100, 10, "-1: the defaults"},
      {INT_MIN, INT_MIN, 100, 10, "most negative"},
      {INT_MAX, 1000, 0x7FFFFFFFu, 1000, "a long LoopTime stands; 1000 ms is held"},
      {5, 1001, 5, 1000, "a hold just over one second"},
      {5, 1215752191, 5, 1000, "99999999999 as the profile read wraps it"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    EXPECT_EQ(LoopTimeInForce(r.loopTime), r.usedLoop);
    EXPECT_EQ(HoldInForce(r.keyOnTime), r.usedHold);
  }
}

// Only the low byte of a button's code is a virtual key.
TEST(KeyStroke, StrokeForButtonSendsTheLowByte) {
  const struct {
    int button;
    std::int32_t code;  // INT_MIN: the built-in default
    std::uint8_t virtualKey;
    const char* note;
  } rows[] = {
      {0, INT_MIN, 79, "button 0 with the defaults: the letter O"},
      {24, INT_MIN, 190, "treble 20 with the defaults"},
      {5, 0, 0, "code 0"},
      {5, 321, 65, "321 sends 0x41"},
      {127, -1, 255, "the last button; -1 sends 0xFF"},
      {9, 0x7FFFFF00, 0, "only the low byte counts"},
  };
  FakeKeyLayout layout;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    Settings s = DefaultSettings();
    if (r.code != INT_MIN) s.keyCodes[r.button] = r.code;
    EXPECT_EQ(StrokeForButton(s, nullptr, r.button, layout).key.virtualKey, r.virtualKey);
  }
}

// One button's stroke: the low byte of its code, the layout's place for a
// character key, the table's for a fixed one, and the bounded hold.
TEST(KeyStroke, StrokeForButtonTakesCodePlaceAndHold) {
  Settings s = DefaultSettings();
  FakeKeyLayout layout;
  layout.scanCodes[0x41] = 0x1E;  // A
  s.keyCodes[24] = 321;           // T20: 321 sends 65
  s.keyCodes[1] = 34;             // SI12: PgDn, extended
  s.KeyOnTime = 5000;

  const PlannedStroke t20 = StrokeForButton(s, nullptr, 24, layout);
  EXPECT_EQ(t20.key, (KeyStroke{0x41, 0x1E, false}));
  EXPECT_EQ(t20.hold, 1000u);

  const PlannedStroke si12 = StrokeForButton(s, nullptr, 1, layout);
  EXPECT_EQ(si12.key, (KeyStroke{0x22, 0x51, true}));
}

// Under a game map: its own code (low byte) and its own KeyOnTime (bounded
// like [CONFIG]'s); a key it does not list is [KEYCODE]'s, and a map
// without KeyOnTime holds for [CONFIG]'s.
TEST(KeyStroke, StrokeForButtonUnderAMapTakesTheMapsValuesFirst) {
  Settings s = DefaultSettings();
  s.KeyOnTime = 40;
  FakeKeyLayout layout;
  layout.scanCodes[0x41] = 0x1E;
  static GameMap map{};  // large: kept off the stack
  map.hasKey[24] = true;
  map.keyCodes[24] = 0x141;  // sends 0x41
  map.hasKeyOnTime = true;
  map.KeyOnTime = -5;  // held for the default 10

  const PlannedStroke own = StrokeForButton(s, &map, 24, layout);
  EXPECT_EQ(own.key, (KeyStroke{0x41, 0x1E, false}));
  EXPECT_EQ(own.hold, 10u);
  const PlannedStroke inherited = StrokeForButton(s, &map, 1, layout);
  EXPECT_EQ(inherited.key, (KeyStroke{0x22, 0x51, true}));  // SI12's PgDn from [KEYCODE]

  map.hasKeyOnTime = false;
  EXPECT_EQ(StrokeForButton(s, &map, 24, layout).hold, 40u);
}

}  // namespace

}  // namespace velmorastine
