// A device change: a board plugged in after start-up, or in place of one
// unplugged for good, is found; a ready board is left alone; every failure
// leaves the utility without a board.
#include <cctype>
#include <string>
#include <vector>

#include "input/input_fixture.h"

namespace velmorastine {

namespace {

class DeviceChange : public InputFixture {
 protected:
  void AttachPad(const std::string& name) { di.Attach(name, "PC-DARTS", {0x102, 0x202}); }

  // Start-up with "pad", which is then lost for good: the next poll's
  // Acquire fails, and so does every later one.
  void StartAndLosePad() {
    AttachPad("pad");
    InitAndClearLog();
    di.Detach("pad");
    di.Script("pad.Poll()", StatusNotAcquired, -1);
    di.Script("pad.Acquire()", StatusUnplugged, -1);
    ASSERT_EQ(input->PollBoards(), StatusFail);
    ASSERT_EQ(input->boardState, BoardState::Lost);
    di.log.clear();
  }

  // One board pass at the given time with these records; the fired button.
  std::int32_t Pass(const std::string& board, Tick now, std::vector<BufferedInputRecord> records) {
    clock.now = now;
    di.QueueRead(board, std::move(records));
    input->PollBoards();
    return input->GetFiredButton();
  }
};

TEST_F(DeviceChange, ABoardPluggedInAfterStartUpIsFoundAsAtStartUp) {
  InitAndClearLog();
  ASSERT_EQ(input->boardState, BoardState::None);
  AttachPad("pad");

  EXPECT_EQ(input->DevicesChanged(), StatusOk);
  EXPECT_EQ(di.log, BoardDiscoveryLog("pad"));
  EXPECT_EQ(input->boardState, BoardState::Ready);
  EXPECT_EQ(input->boardCount, 1u);
  EXPECT_EQ(input->board(0), di.Device("pad"));
  EXPECT_EQ(Pass("pad", 100, {Press(24)}), 24) << "its darts arrive";
}

TEST_F(DeviceChange, AReadyBoardIsLeftAlone) {
  AttachPad("pad");
  AttachPad("other");
  InitAndClearLog();
  EXPECT_EQ(Pass("pad", 100, {Press(84, 100)}), -1);  // held, fires after its delay
  di.log.clear();

  EXPECT_EQ(input->DevicesChanged(), StatusOk);
  EXPECT_TRUE(di.log.empty()) << Join(di.log);
  EXPECT_EQ(input->board(0), di.Device("pad"));
  EXPECT_EQ(Pass("pad", 201, {}), 84) << "the held button's schedule goes on";
}

TEST_F(DeviceChange, StillNoBoardOnlyLooksAgain) {
  InitAndClearLog();
  for (int change = 0; change < 3; ++change) {
    EXPECT_EQ(input->DevicesChanged(), StatusOk);
    EXPECT_EQ(input->boardState, BoardState::None);
  }
  EXPECT_EQ(di.log, std::vector<std::string>(3, "di.EnumDevices(4, 1)"));
  EXPECT_EQ(input->Poll(), StatusOk);
  EXPECT_EQ(input->GetFiredButton(), -1);
}

TEST_F(DeviceChange, ALostBoardThatCanBeTakenAgainIsKept) {
  AttachPad("pad");
  InitAndClearLog();
  di.Script("pad.Poll()", StatusNotAcquired);
  di.Script("pad.Acquire()", StatusFail);
  ASSERT_EQ(input->PollBoards(), StatusFail);
  di.log.clear();

  EXPECT_EQ(input->DevicesChanged(), StatusOk);
  EXPECT_EQ(di.log, std::vector<std::string>{"pad.Acquire()"});
  EXPECT_EQ(input->boardState, BoardState::Ready);
  EXPECT_EQ(input->board(0), di.Device("pad"));
}

TEST_F(DeviceChange, ABoardLostForGoodGivesWayToANewOne) {
  StartAndLosePad();
  AttachPad("second");

  EXPECT_EQ(input->DevicesChanged(), StatusOk);
  EXPECT_EQ(di.log, Concat({"pad.Acquire()", "pad.Unacquire()", "pad.Release()"},
                           BoardDiscoveryLog("second")));
  EXPECT_TRUE(di.Device("pad")->released);
  EXPECT_EQ(input->boardState, BoardState::Ready);
  EXPECT_EQ(input->board(0), di.Device("second"));
  EXPECT_EQ(Pass("second", 100, {Press(5)}), 5);
}

TEST_F(DeviceChange, ALostBoardWithNoOtherLeavesNoBoard) {
  StartAndLosePad();
  EXPECT_EQ(input->DevicesChanged(), StatusOk);
  EXPECT_EQ(input->boardState, BoardState::None);
  EXPECT_EQ(input->boardCount, 0u);
  EXPECT_EQ(input->board(0), nullptr);
  di.log.clear();
  // Polls no longer touch the released board (the fake fails on that).
  EXPECT_EQ(input->Poll(), StatusOk);
  EXPECT_TRUE(di.LogLines("pad.").empty());
}

TEST_F(DeviceChange, HeldButtonsOfAVanishedBoardNeitherRepeatNorFireLater) {
  AttachPad("pad");
  InitAndClearLog();
  // 84 held (a held-repeat button), 7 held (an ordinary one).
  ASSERT_EQ(Pass("pad", 1000, {Press(84, 1000), Press(7, 1000)}), 7);
  ASSERT_EQ(Pass("pad", 1101, {}), 84);
  di.Detach("pad");
  di.Script("pad.Poll()", StatusNotAcquired, -1);
  di.Script("pad.Acquire()", StatusUnplugged, -1);
  ASSERT_EQ(Pass("pad", 1200, {}), -1);
  AttachPad("second");
  ASSERT_EQ(input->DevicesChanged(), StatusOk);

  for (int b = 0; b < TrackedButtons; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(input->fired[b], 0u);
    EXPECT_EQ(input->held[b], 0u);
    EXPECT_EQ(input->pressCount[b], 0);
    EXPECT_EQ(input->repeatAt[b], 0u);
  }
  // Long past every deadline of the old schedule: nothing fires.
  for (Tick now = 1300; now < 5000; now += 100) EXPECT_EQ(Pass("second", now, {}), -1) << now;
  // The new board's own hold starts afresh: first after 100 ms.
  EXPECT_EQ(Pass("second", 5000, {Press(84, 5000)}), -1);
  EXPECT_EQ(Pass("second", 5050, {}), -1);
  EXPECT_EQ(Pass("second", 5101, {}), 84);
}

// Two boards attached, the first unplugged, and the system's notice comes
// before any read has found it gone: the state still says ready.
TEST_F(DeviceChange, AChangeSeenWhileReadyIsServedByThePollThatFindsTheBoardLost) {
  AttachPad("pad");
  AttachPad("second");
  InitAndClearLog();
  di.Detach("pad");
  di.Script("pad.Poll()", StatusNotAcquired, -1);
  di.Script("pad.Acquire()", StatusUnplugged, -1);

  EXPECT_EQ(input->DevicesChanged(), StatusOk);
  EXPECT_TRUE(di.log.empty()) << "nothing is done while the board is ready";
  EXPECT_EQ(input->boardState, BoardState::Ready);

  input->Poll();
  EXPECT_EQ(input->boardState, BoardState::Ready);
  EXPECT_EQ(input->board(0), di.Device("second"));
  EXPECT_TRUE(di.Device("pad")->released);
  EXPECT_EQ(di.LogLines("di.EnumDevices").size(), 1u);
  clock.now = 100;
  di.QueueRead("second", {Press(5)});
  input->Poll();
  EXPECT_EQ(input->GetFiredButton(), 5) << "the second board's darts arrive";
}

TEST_F(DeviceChange, APendingChangeEndsWithAPollThatFindsTheBoardStillThere) {
  AttachPad("pad");
  AttachPad("second");
  InitAndClearLog();
  EXPECT_EQ(input->DevicesChanged(), StatusOk);
  input->Poll();  // the board answers: the change was not about it
  EXPECT_EQ(input->board(0), di.Device("pad"));

  // Lost later with no change of its own: no search until one comes.
  di.Script("pad.Poll()", StatusNotAcquired, -1);
  di.Script("pad.Acquire()", StatusUnplugged, -1);
  input->Poll();
  input->Poll();
  EXPECT_EQ(input->boardState, BoardState::Lost);
  EXPECT_TRUE(di.LogLines("di.EnumDevices").empty());
}

// A board that another program holds exclusively: created and set up, but
// never acquired. It is lost, not ready, through any number of changes,
// and the first poll that acquires it makes it ready.
TEST_F(DeviceChange, ABoardThatCannotBeAcquiredIsNeverReady) {
  AttachPad("pad");
  constexpr HResult OtherAppHasPriority = static_cast<HResult>(0x80070005u);
  // Refused at start-up, then at each poll, change and new set-up.
  di.Script("pad.Acquire()", OtherAppHasPriority, 1 + 3 * 3);
  di.Script("pad.Poll()", StatusNotAcquired, 3 + 1);
  ASSERT_EQ(input->Init(instance(), window()), StatusOk) << "start-up goes on";
  EXPECT_EQ(input->boardState, BoardState::Lost);
  for (int change = 0; change < 3; ++change) {
    SCOPED_TRACE(change);
    input->Poll();
    EXPECT_EQ(input->boardState, BoardState::Lost);
    EXPECT_EQ(input->DevicesChanged(), StatusOk);
    EXPECT_EQ(input->boardState, BoardState::Lost);
  }
  di.QueueRead("pad", {Press(7)});
  EXPECT_EQ(input->GetFiredButton(), -1);

  EXPECT_EQ(di.LogLines("pad.Acquire()").size(), 10u);
  clock.now = 100;
  input->Poll();
  EXPECT_EQ(input->boardState, BoardState::Ready);
  EXPECT_EQ(input->GetFiredButton(), 7);
}

// Each failure on the way leaves no board, keeps nothing half set up, and
// sends nothing; the next change tries again.
struct FailureRow {
  const char* step;  // the start of the failing call's log line
  const char* note;
};

void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.note; }

class DeviceChangeFailure : public InputFixture,
                            public ::testing::WithParamInterface<FailureRow> {};

TEST_P(DeviceChangeFailure, LeavesNoBoardAndTriesAgainNextTime) {
  InitAndClearLog();
  AttachBoard();
  di.Script(GetParam().step, StatusFail);

  input->DevicesChanged();  // whatever it answers, the run goes on
  EXPECT_EQ(input->boardState, BoardState::None);
  EXPECT_EQ(input->boardCount, 0u);
  EXPECT_EQ(input->board(0), nullptr);
  if (FakeInputDevice* pad = di.Device("pad")) {
    EXPECT_TRUE(pad->released);
  }
  input->Poll();
  EXPECT_EQ(input->GetFiredButton(), -1);

  // The failure was once; the next change finds the board.
  di.log.clear();
  EXPECT_EQ(input->DevicesChanged(), StatusOk);
  EXPECT_EQ(di.log, BoardDiscoveryLog("pad"));
  EXPECT_EQ(input->boardState, BoardState::Ready);
}

const FailureRow failureRows[] = {
    {"di.EnumDevices", "the enumeration fails"},
    {"di.CreateDevice(pad)", "the board cannot be opened"},
    {"pad.SetDataFormat", "data format"},
    {"pad.SetCooperativeLevel", "cooperative level"},
    {"pad.EnumObjects", "the axis walk"},
    {"pad.SetDwordProperty(AxisMode", "axis mode"},
    {"pad.SetDwordProperty(BufferSize", "buffer size"},
};

INSTANTIATE_TEST_SUITE_P(EachStep, DeviceChangeFailure, ::testing::ValuesIn(failureRows),
                         [](const ::testing::TestParamInfo<FailureRow>& row) {
                           std::string name;
                           for (const char* c = row.param.note; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace

}  // namespace velmorastine
