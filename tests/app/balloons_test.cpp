/*
 * Checks when a tray balloon about the board is due, how long the window side may sleep until
 * then, and what is shown. The board cases feed looks, each a state and a tick, to BoardNoticeDue
 * in time order. One BoardNotices value is carried through all looks of a case, because whether a
 * change is told depends on what was told before and when. ShowNotice runs against a fake tray
 * icon that records balloons, windows and queries, so no real tray is needed.
 */
#include "app/balloons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_tray_icon.h"

namespace velmorastine {

namespace {

constexpr BoardState R = BoardState::Ready, L = BoardState::Lost, N = BoardState::None;
constexpr BalloonNotice Off = BalloonNotice::BoardDisconnected;
constexpr BalloonNotice On = BalloonNotice::BoardConnected;

// The board's state at a tick, as the run looks at it.
struct Look {
  Tick at;
  BoardState state;
};

// One run of the board: looks must stand in time order, and notices lists every balloon the run
// gives, in order, so an empty list demands silence.
struct BoardRow {
  const char* name;
  BoardState atStart;
  std::vector<Look> looks;
  std::vector<BalloonNotice> notices;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in BoardRow's namespace;
// without it a failing row would be printed as raw bytes.
void PrintTo(const BoardRow& row, std::ostream* out) { *out << row.name; }

class BoardBalloons : public ::testing::TestWithParam<BoardRow> {};

TEST_P(BoardBalloons, FollowWhatThePlayerMustKnow) {
  const BoardRow& r = GetParam();
  BoardNotices told = StartBoardNotices(r.atStart);
  std::vector<BalloonNotice> given;
  for (const Look& look : r.looks) {
    BalloonNotice notice{};
    // The notice is taken only when BoardNoticeDue returns true; a look that returns false adds
    // nothing to the list.
    if (BoardNoticeDue(&told, look.state, look.at, &notice)) given.push_back(notice);
  }
  EXPECT_EQ(given, r.notices);
}

// The hold-off runs from the balloon told last: with Off told at 100, a board back at 600 is still
// held at 2099 (1999 ms) and told at 2100 (2000 ms). In the wrap row, 0x000006D0 - 0xFFFFFF00 is
// 0x7D0 in 32 unsigned bits, again 2000.
const BoardRow BoardRows[] = {
    {"StartWithABoardIsQuiet", R, {{0, R}, {100, R}, {5000, R}}, {}},
    {"StartWithoutABoardIsQuiet", N, {{0, N}, {100, N}, {5000, N}}, {}},
    {"BoardPluggedInAfterAStartWithoutOne", N, {{0, N}, {3000, R}, {3100, R}}, {On}},
    {"ReadyBoardLost", R, {{100, R}, {200, L}, {300, L}}, {Off}},
    {"ReadyBoardGoneForGood", R, {{100, R}, {200, N}}, {Off}},
    // a lost board that is then dropped is still the one change
    {"LostThenDropped", R, {{100, L}, {5000, N}, {9000, N}}, {Off}},
    {"LostThenAnotherPluggedIn", R, {{100, L}, {3000, N}, {6000, R}}, {Off, On}},
    {"BackSoonIsToldOnceTheHoldOffIsOver",
     R,
     {{100, L}, {600, R}, {2099, R}, {2100, R}},
     {Off, On}},
    {"BackWithinTheHoldOffAndGoneAgainIsNotTold",
     R,
     {{100, L}, {600, R}, {900, L}, {2500, L}},
     {Off}},
    // the clock wraps between the two: the hold-off still counts 2000 ms
    {"HoldOffAcrossTheClockWrap",
     R,
     {{0xFFFFFF00u, L}, {0xFFFFFF10u, R}, {0x0000006Fu, R}, {0x000006D0u, R}},
     {Off, On}},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Balloons, BoardBalloons, ::testing::ValuesIn(BoardRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Ten drops and returns in one second, looked at every 25 ms for 5 s.
TEST(Balloons, ABoardThatFlapsGivesAtMostTwo) {
  for (const bool endsReady : {true, false}) {
    SCOPED_TRACE(endsReady ? "ends ready" : "ends lost");
    BoardNotices told = StartBoardNotices(R);
    std::vector<BalloonNotice> given;
    for (Tick at = 1000; at < 6000; at += 25) {
      BoardState state = R;
      // Each state lasts 50 ms, two looks: 1000 / 50 = 20 is even, so the board is lost at 1000,
      // back at 1050, and so on. Off is told at 1000, and the hold-off outlasts the flapping, so
      // only the state at 3000 counts.
      if (at < 2000) state = (at / 50) % 2 == 0 ? L : R;  // 20 changes
      if (at >= 2000 && !endsReady) state = L;
      BalloonNotice notice{};
      if (BoardNoticeDue(&told, state, at, &notice)) given.push_back(notice);
    }
    // The first drop, then the state it settled in, if that differs.
    EXPECT_EQ(given, endsReady ? (std::vector<BalloonNotice>{Off, On})
                               : (std::vector<BalloonNotice>{Off}));
  }
}

// The window side sleeps until a balloon the hold-off holds back is due,
// and without a timeout otherwise.
TEST(Balloons, TheWaitForABalloonHeldBack) {
  BoardNotices told = StartBoardNotices(R);
  EXPECT_EQ(BoardNoticeWait(told, R, 500), 0u) << "nothing told, nothing held";
  EXPECT_EQ(BoardNoticeWait(told, L, 500), 0u) << "the first drop is told at once";
  BalloonNotice notice{};
  ASSERT_TRUE(BoardNoticeDue(&told, L, 1000, &notice));
  EXPECT_EQ(BoardNoticeWait(told, L, 1500), 0u) << "the state told: nothing held";
  EXPECT_EQ(BoardNoticeWait(told, R, 1500), 1500u) << "back within the hold-off: held";
  // A wait of 0 has two meanings, nothing held back or a balloon due now, so the caller has to ask
  // BoardNoticeDue to tell them apart.
  EXPECT_EQ(BoardNoticeWait(told, R, 3000), 0u) << "past the hold-off: due now";
  BoardNotices wrapped = StartBoardNotices(R);
  ASSERT_TRUE(BoardNoticeDue(&wrapped, L, 0xFFFFFF00u, &notice));
  EXPECT_EQ(BoardNoticeWait(wrapped, R, 0x100u), 2000u - 0x200u) << "across the wrap";
}

TEST(Balloons, NoneWhileTheUserIsBusyAndTheQueryOnlyWhenOneIsDue) {
  FakeTrayIcon icon;
  const auto window = reinterpret_cast<WindowHandle>(0x2000);
  icon.busy = true;
  ShowNotice(icon, window, BalloonNotice::BoardDisconnected);
  EXPECT_TRUE(icon.notices.empty()) << "a full-screen game, a presentation, busy";
  icon.busy = false;
  ShowNotice(icon, window, BalloonNotice::SettingsReloaded);
  EXPECT_EQ(icon.notices, std::vector<BalloonNotice>{BalloonNotice::SettingsReloaded});
  EXPECT_EQ(icon.balloonWindows, std::vector<WindowHandle>{window});
  // One query for each of the two ShowNotice calls, including the one that showed nothing.
  EXPECT_EQ(icon.queries, 2);

  EXPECT_EQ(ReloadNotice(true, 0), BalloonNotice::SettingsReloaded);
  EXPECT_EQ(ReloadNotice(false, 0), BalloonNotice::BuiltInKeys);
  EXPECT_EQ(ReloadNotice(true, 1), BalloonNotice::SettingsReloadedWithAProblem);
  EXPECT_EQ(ReloadNotice(true, 2), BalloonNotice::SettingsReloadedWithProblems);
  EXPECT_EQ(ReloadNotice(false, 2), BalloonNotice::BuiltInKeys) << "no file: the built-in keys";
}

}  // namespace

}  // namespace velmorastine
