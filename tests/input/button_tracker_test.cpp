#include "input/input_fixture.h"

namespace velmorastine {

namespace {

// One board pass: the clock reading, the records it reads, and what the
// query answers afterwards.
struct Pass {
  Tick now;
  std::vector<BufferedInputRecord> records;
  std::int32_t expected;
};

class ButtonTracker : public InputFixture {
 protected:
  void SetUp() override {
    AttachBoard();
    InitAndClearLog();
  }

  HResult RunPass(Tick now, std::vector<BufferedInputRecord> records) {
    clock.now = now;
    di.QueueRead("pad", std::move(records));
    return input->PollBoards();
  }

  // Releases every button, so the next case starts from the ground state.
  void LiftAll() {
    std::vector<BufferedInputRecord> lifts;
    for (int b = 0; b < TrackedButtons; ++b) lifts.push_back(Lift(b));
    RunPass(clock.now, lifts);
  }

  void RunPasses(const std::vector<Pass>& passes) {
    for (std::size_t i = 0; i < passes.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "pass " << i << " at " << passes[i].now);
      EXPECT_EQ(RunPass(passes[i].now, passes[i].records), StatusOk);
      EXPECT_EQ(input->GetFiredButton(), passes[i].expected);
    }
  }
};

TEST_F(ButtonTracker, OnePassOfRecords) {
  struct Row {
    std::vector<BufferedInputRecord> records;
    std::int32_t expected;
    const char* note;
  };
  const Row rows[] = {
      {{}, -1, "no records"},
      {{Press(20), Press(5)}, 5, "the lowest button wins"},
      {{Press(7), Lift(7)}, 7, "pressed and released in one pass"},
      {{Press(90), Press(84)}, 90, "a held-repeat press never reports"},
      {{Record(0, 0x80), Record(4, 0x80), Record(47, 0x80)}, -1, "axes and offset 47"},
      {{Record(48, 0x80)}, 0, "offset 48 is button 0"},
      {{Record(147, 0x80)}, 99, "offset 147 is button 99"},
      {{Record(148, 0x80), Record(175, 0x80)}, -1, "buttons 100 and above"},
      {{Record(48 + 3, 0xFF)}, 3, "data 0xFF is a press"},
      {{Record(48 + 3, 0x7F)}, -1, "data 0x7F is a release"},
      {{Lift(9)}, -1, "release of a button never pressed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    EXPECT_EQ(RunPass(1000, row.records), StatusOk);
    EXPECT_EQ(input->GetFiredButton(), row.expected);
    EXPECT_EQ(input->GetFiredButton(), row.expected) << "the query changes nothing";
    LiftAll();
  }
}

TEST_F(ButtonTracker, OffsetsPastTheLastButtonTouchNoButton) {
  // Offset 148 is the first past button 99: neither it nor the next may
  // leave a press behind in any button's state.
  EXPECT_EQ(RunPass(1000, {Record(148, 0x80), Record(149, 0x80)}), StatusOk);
  for (int b = 0; b < DartBoard.trackedButtons; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(input->fired[b], 0u);
    EXPECT_EQ(input->held[b], 0u);
    EXPECT_EQ(input->pressCount[b], 0);
  }
}

TEST_F(ButtonTracker, EachPassClearsTheLastOnesFires) {
  RunPasses({{0, {Press(5), Press(20)}, 5}, {10, {}, -1}});
  EXPECT_EQ(input->fired[20], 0u);
}

TEST_F(ButtonTracker, OrdinaryButtonHeldReportsOnlyOnItsPress) {
  std::vector<Pass> passes = {{0, {Press(12)}, 12}};
  for (Tick t = 10; t <= 90; t += 10) passes.push_back({t, {}, -1});
  passes.push_back({100, {Lift(12)}, -1});
  RunPasses(passes);
  EXPECT_EQ(input->pressCount[12], 0);
  EXPECT_EQ(input->held[12], 0u);
}

TEST_F(ButtonTracker, HeldRepeatTimings) {
  constexpr Tick T = 5000;
  RunPasses({
      {T, {Press(84, T)}, -1},  // the press itself never reports
      {T + 50, {}, -1},
      {T + 150, {}, 84},  // past T + 100
      {T + 1000, {}, -1},
      {T + 1100, {}, -1},  // the deadline itself is not past it
      {T + 1150, {}, 84},
      {T + 1433, {}, -1},  // T + 1100 + 333
      {T + 1434, {}, 84},
  });
  EXPECT_EQ(input->pressCount[84], 4);
  EXPECT_EQ(input->repeatAt[84], T + 1100 + 333 + 333);
}

TEST_F(ButtonTracker, HeldRepeatThatNeverFires) {
  constexpr Tick T = 100;
  RunPasses({
      {T, {Press(85, T), Lift(85, T + 20)}, -1},  // a tap within one pass
      {T + 200, {Press(85, T + 200)}, -1},
      {T + 250, {}, -1},
      {T + 290, {Lift(85, T + 280)}, -1},  // released before its first fire
      {T + 1000, {}, -1},
  });
  EXPECT_EQ(input->repeatAt[85], 0u);
}

TEST_F(ButtonTracker, HeldRepeatReleasedInADuePassReportsNothing) {
  // The release withdraws the fire of its own pass, whichever fire it is.
  const struct {
    const char* note;
    std::vector<Pass> passes;
  } rows[] = {
      {"a later repeat due",
       {{0, {Press(86, 0)}, -1},
        {500, {}, 86},
        {1500, {}, 86},
        {2000, {}, 86},
        {3000, {Lift(86, 2990)}, -1}}},
      {"the first repeat due", {{0, {Press(86, 0)}, -1}, {150, {Lift(86, 140)}, -1}}},
      {"the second fire due",
       {{0, {Press(84, 0)}, -1}, {150, {}, 84}, {1150, {Lift(84, 1140)}, -1}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.note);
    RunPasses(row.passes);
    for (int b = 84; b <= 86; ++b) EXPECT_EQ(input->fired[b], 0u);
    LiftAll();
  }
}

TEST_F(ButtonTracker, AStallFiresOnceThenSchedulesFromNow) {
  // Pressed at 0, first fire due at 100; the passes stop until 2200 (a
  // menu held open, a flood). No burst of catch-up repeats follows: one
  // fire, then the next a repeat delay from now, then the usual interval.
  RunPasses({{0, {Press(84, 0)}, -1},
             {2200, {}, 84},
             {2201, {}, -1},
             {2300, {}, -1},
             {3200, {}, -1},
             {3201, {}, 84},
             {3533, {}, -1},
             {3534, {}, 84}});
  // A stall past a repeat: fires once, and the interval counts from now.
  RunPasses({{9000, {}, 84}, {9001, {}, -1}, {9333, {}, -1}, {9334, {}, 84}});
}

TEST_F(ButtonTracker, ALatePassWithinOneStepKeepsThePace) {
  // Deadlines 100, 1100, 1433: passes late by less than a step fire once
  // each and keep the schedule of the press.
  RunPasses(
      {{0, {Press(85, 0)}, -1}, {150, {}, 85}, {1400, {}, 85}, {1433, {}, -1}, {1434, {}, 85}});
  EXPECT_EQ(input->repeatAt[85], 1766u);
}

// The clock wraps every 49.7 days; the schedule must not notice.
constexpr Tick BeforeWrap(Tick ms) { return static_cast<Tick>(0u - ms); }

TEST_F(ButtonTracker, PressInTheLastMomentBeforeTheWrapFiresOnSchedule) {
  const Tick T = BeforeWrap(50);  // first deadline T + 100 lies past the wrap
  RunPasses({
      {T, {Press(84, T)}, -1},
      {T + 10, {}, -1},
      {T + 30, {}, -1},
      {T + 49, {}, -1},  // the last tick before the wrap
      {T + 100, {}, -1},
      {T + 101, {}, 84},
      {T + 1100, {}, -1},
      {T + 1101, {}, 84},
  });
}

TEST_F(ButtonTracker, DeadlineBeforeTheWrapStillFiresAfterIt) {
  const Tick T = BeforeWrap(200);  // first deadline 100 ms before the wrap
  RunPasses({
      {T, {Press(85, T)}, -1},
      {T + 250, {}, 85},   // the first pass after the wrap
      {T + 1100, {}, -1},  // the deadline itself, 900 ms after the wrap
      {T + 1110, {}, 85},
      {T + 1433, {}, -1},
      {T + 1434, {}, 85},
  });
}

TEST_F(ButtonTracker, HeldRepeatLosesToALowerButton) {
  RunPasses({{0, {Press(84, 0)}, -1}, {200, {Press(81, 190)}, 81}, {1400, {}, 84}});
}

TEST_F(ButtonTracker, ClockIsReadOnlyForHeldRepeatButtonsThatAreHeld) {
  RunPass(0, {Press(3), Press(84), Press(85), Press(86), Press(99)});
  clock.reads = 0;
  RunPass(10, {});
  EXPECT_EQ(clock.reads, 3);
}

TEST_F(ButtonTracker, ReadsThroughTheBoardInOrder) {
  RunPass(0, {Press(1)});
  EXPECT_EQ(di.log, (std::vector<std::string>{"pad.Poll()", "pad.GetDeviceData(20, 4096, 0)"}));
}

TEST_F(ButtonTracker, LostAndRegainedBoard) {
  RunPasses({{0, {Press(84, 0), Press(10)}, 10}});

  // Acquire answering anything but 0, a positive status too, loses the board.
  for (HResult acquire : {StatusFail, HResult{1}}) {
    SCOPED_TRACE(acquire);
    di.log.clear();
    di.Script("pad.Poll", StatusNotAcquired);
    di.Script("pad.Acquire", acquire);
    clock.now = 5000;
    EXPECT_EQ(input->PollBoards(), StatusFail);
    EXPECT_EQ(di.log, (std::vector<std::string>{"pad.Poll()", "pad.Acquire()"}));
    EXPECT_EQ(input->boardState, BoardState::Lost);
    // The flags of the last completed pass are not reported again.
    EXPECT_EQ(input->GetFiredButton(), -1);
    // Nothing is read and no held button moves on.
    EXPECT_EQ(input->pressCount[84], 1);
    EXPECT_EQ(input->pressCount[10], 1);
    EXPECT_EQ(input->repeatAt[84], 100u);
  }

  // Regained: the same pass reads the board and updates the arrays.
  di.log.clear();
  di.Script("pad.Poll", StatusNotAcquired);
  EXPECT_EQ(RunPass(5000, {Press(40, 4990)}), StatusOk);
  EXPECT_EQ(di.log, (std::vector<std::string>{"pad.Poll()", "pad.Acquire()", "pad.Poll()",
                                              "pad.GetDeviceData(20, 4096, 0)"}));
  EXPECT_EQ(input->boardState, BoardState::Ready);
  EXPECT_EQ(input->pressCount[10], 2);
  EXPECT_EQ(input->GetFiredButton(), 40);
}

TEST_F(ButtonTracker, PositivePollStatusNeedsNoAcquire) {
  di.Script("pad.Poll", 1);
  RunPasses({{0, {Press(6)}, 6}});
  EXPECT_TRUE(di.LogLines("pad.Acquire").empty());
}

TEST_F(ButtonTracker, ReadStatus) {
  struct Row {
    HResult status;
    std::int32_t expected;
    const char* note;
  };
  const Row rows[] = {
      {StatusOk, 5, "records delivered"},
      {StatusBufferOverflow, 5, "an overflow still delivers its records"},
      {StatusNotAcquired, -1, "a failed read delivers nothing"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    RunPass(0, {Lift(5)});
    di.Script("pad.GetDeviceData", row.status);
    // The keyboard pass just filled the shared buffer with records whose
    // offsets look like board buttons (scan code 53 is offset 48 + 5).
    di.QueueRead("keyboard", std::vector<BufferedInputRecord>(4096, Record(48 + 5, 0x80)));
    di.QueueRead("pad", {Press(5)});
    input->Poll();
    EXPECT_EQ(input->GetFiredButton(), row.expected);
  }
}

TEST_F(ButtonTracker, FailedReadStillAgesHeldButtons) {
  RunPass(0, {Press(84, 0), Press(10)});
  di.Script("pad.GetDeviceData", StatusFail);
  RunPass(200, {});
  EXPECT_EQ(input->pressCount[10], 2);
  EXPECT_EQ(input->GetFiredButton(), 84);
}

TEST_F(ButtonTracker, ReleasedBoardsAreLeftAlone) {
  RunPasses({{0, {Press(8)}, 8}});
  input->Release();
  di.log.clear();
  EXPECT_EQ(RunPass(10, {Press(9)}), StatusOk);
  EXPECT_TRUE(di.log.empty());
  EXPECT_EQ(input->fired[8], 1u) << "nothing changes";
}

TEST_F(ButtonTracker, WithoutABoardThePassDoesNothingAndTheQueryAnswersNone) {
  FakeDirectInput noBoards;
  InputManager bare(InputPlatform{noBoards, clock, cursor});
  ASSERT_EQ(bare.Init(nullptr, nullptr), StatusOk);
  ASSERT_EQ(bare.boardState, BoardState::None);
  bare.fired[3] = 1;  // even a stray flag is never reported
  EXPECT_EQ(bare.PollBoards(), StatusOk);
  EXPECT_EQ(bare.fired[3], 1u);
  EXPECT_EQ(bare.GetFiredButton(), -1);
}

}  // namespace

}  // namespace velmorastine
