#include "app/tray_tip.h"

#include <gtest/gtest.h>

#include "fakes/fake_tray_icon.h"

namespace velmorastine {

namespace {

const auto Window = reinterpret_cast<WindowHandle>(0x2000);

TEST(BoardTip, TextPerState) {
  EXPECT_STREQ(BoardTip(BoardState::Ready), "velmorastine");
  EXPECT_STREQ(BoardTip(BoardState::Lost), "velmorastine: dartboard lost");
  EXPECT_STREQ(BoardTip(BoardState::None), "velmorastine: no dartboard");
  // ASCII and within the 63 characters of the first icon record's tip.
  for (const BoardState state : {BoardState::Ready, BoardState::Lost, BoardState::None}) {
    const std::string tip = BoardTip(state);
    EXPECT_LE(tip.size(), 63u);
    for (const char c : tip) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << tip;
  }
}

TEST(BoardTip, APauseIsSaidWhateverTheBoardsState) {
  for (const BoardState state : {BoardState::Ready, BoardState::Lost, BoardState::None}) {
    TipState paused{state};
    paused.paused = true;
    EXPECT_STREQ(TipText(paused), "velmorastine: paused");
    EXPECT_STREQ(TipText(TipState{state}), BoardTip(state)) << "resumed";
  }
}

TEST(BoardTip, ChangesOnlyWhenTheStateDoes) {
  FakeTrayIcon icon;
  ShownTip shown;
  // Polls in a row: found at once, then lost, back, gone for good.
  constexpr BoardState R = BoardState::Ready, L = BoardState::Lost, N = BoardState::None;
  for (const BoardState state : {R, R, L, L, L, R, R, N, N, N, R})
    FollowTipState(icon, Window, TipState{state}, &shown);
  EXPECT_EQ(icon.tips, (std::vector<std::string>{"velmorastine: dartboard lost", "velmorastine",
                                                 "velmorastine: no dartboard", "velmorastine"}));
  EXPECT_EQ(icon.tipWindows, std::vector<WindowHandle>(4, Window));
  EXPECT_EQ(shown.state.boardState, BoardState::Ready);
}

// The board's lost and none tips win over a game run as administrator,
// which wins over the ready tip.
TEST(BoardTip, ElevatedGameIsSaidWhileTheBoardIsReady) {
  struct Row {
    BoardState board;
    bool elevated;
    const char* tip;
  };
  const Row rows[] = {
      {BoardState::Ready, true, "velmorastine: game runs as administrator"},
      {BoardState::Lost, true, "velmorastine: dartboard lost"},
      {BoardState::None, true, "velmorastine: no dartboard"},
      {BoardState::Ready, false, "velmorastine"},
  };
  for (const Row& r : rows) {
    TipState state;
    state.boardState = r.board;
    state.gameElevated = r.elevated;
    EXPECT_STREQ(TipText(state), r.tip);
    EXPECT_LE(std::string(TipText(state)).size(), 63u);
  }
}

}  // namespace

}  // namespace velmorastine
