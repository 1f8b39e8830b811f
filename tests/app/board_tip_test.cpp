#include "app/board_tip.h"

#include <gtest/gtest.h>

#include "fakes/fake_tray_tip.h"

namespace {

const auto Window = reinterpret_cast<WindowHandle>(0x2000);

TEST(BoardTip, TextPerState) {
  EXPECT_STREQ(BoardTip(0), "velmorastine");
  EXPECT_STREQ(BoardTip(1), "velmorastine: dartboard lost");
  EXPECT_STREQ(BoardTip(-1), "velmorastine: no dartboard");
  // ASCII and within the 63 characters of the first icon record's tip.
  for (const int state : {0, 1, -1}) {
    const std::string tip = BoardTip(state);
    EXPECT_LE(tip.size(), 63u);
    for (const char c : tip) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << tip;
  }
}

TEST(BoardTip, ChangesOnlyWhenTheStateDoes) {
  FakeTrayTip tip;
  ShownTip shown;
  // Polls in a row: found at once, then lost, back, gone for good.
  for (const int state : {0, 0, 1, 1, 1, 0, 0, -1, -1, -1, 0})
    FollowBoardState(tip, Window, state, &shown);
  EXPECT_EQ(tip.tips, (std::vector<std::string>{"velmorastine: dartboard lost", "velmorastine",
                                                "velmorastine: no dartboard", "velmorastine"}));
  EXPECT_EQ(tip.windows, std::vector<WindowHandle>(4, Window));
  EXPECT_EQ(shown.boardState, 0);
}

}  // namespace
