#include "face/buttons.h"

#include <gtest/gtest.h>

#include <cstring>

namespace velmorastine {

namespace {

TEST(BoardButtons, NamedByTheirSettingsKeyLetterCaseAside) {
  const struct {
    const char* name;
    int button;
  } rows[] = {
      {"SI20", 0},   {"T20", 24},   {"t20", 24},
      {"SO9", 65},  // one digit, as files carry it
      {"DBULL", 80}, {"SBull", 81}, {"Button84", 84},
      {"UP", 88},    {"ENTER", 90}, {"Button127", 127},
      {"SO09", -1},  {"T2", -1},    {"", -1},
      {"T20 ", -1},  // no such key
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ButtonNamed(row.name), row.button);
  }
}

TEST(BoardButtons, OnlyButtons84To86FireHeldRepeat) {
  for (int b = 0; b < KeyCount; ++b) {
    SCOPED_TRACE(BoardButtons[b].keyName);
    EXPECT_EQ(IsHeldRepeat(b), b >= 84 && b <= 86);
  }
  EXPECT_FALSE(IsHeldRepeat(-1));
  EXPECT_FALSE(IsHeldRepeat(KeyCount));
}

TEST(BoardButtons, TheBoardIsTheControllerNamedPcDartsWithAHundredButtons) {
  EXPECT_EQ(std::memcmp(DartBoard.productPrefix, "PC-DARTS", 8), 0);
  EXPECT_EQ(DartBoard.trackedButtons, 100);
  for (int b = 0; b < KeyCount; ++b) {
    if (IsHeldRepeat(b)) {
      EXPECT_LT(b, DartBoard.trackedButtons) << "a held-repeat button reports";
    }
  }
}

}  // namespace

}  // namespace velmorastine
