// The board's event: handed to the board before every Acquire, at set-up
// and after a loss, taken back after Unacquire and before Release; a board
// that will not take it is read at the fixed pace, and the debug output
// says so. The peek at the first unread record, and the held-repeat test.
#include <string>
#include <vector>

#include "fakes/fake_debug_output.h"
#include "input/input_fixture.h"

namespace velmorastine {

namespace {

const auto Event = reinterpret_cast<EventHandle>(0x3000);

class BoardEvent : public InputFixture {
 protected:
  BoardEvent() {
    input = std::make_unique<InputManager>(InputPlatform{di, clock, cursor, Event, &debug});
  }

  FakeDebugOutput debug;
};

// Set-up with the event: given after the buffer size, before Acquire.
std::vector<std::string> DiscoveryWithEvent(const std::string& name) {
  std::vector<std::string> lines = BoardDiscoveryLog(name);
  lines.insert(lines.end() - 1, name + ".SetEventNotification(0x3000)");
  return lines;
}

TEST_F(BoardEvent, GivenBeforeTheFirstAcquire) {
  AttachBoard();
  ASSERT_EQ(input->Init(instance(), window()), StatusOk);
  const std::vector<std::string> discovery = DiscoveryWithEvent("pad");
  EXPECT_EQ(di.LogLines("pad."), std::vector<std::string>(discovery.begin() + 2, discovery.end()));
  EXPECT_TRUE(di.LogLines("keyboard.SetEventNotification").empty()) << "the board's alone";
  EXPECT_TRUE(di.LogLines("mouse.SetEventNotification").empty());
  EXPECT_TRUE(input->BoardSignals());
  EXPECT_TRUE(debug.lines.empty());
}

// With no board at all the loop may sleep on the event too: a board
// plugged in is looked for at the system's device change, not by a poll.
TEST_F(BoardEvent, NoBoardAtAllWaitsToo) {
  ASSERT_EQ(input->Init(instance(), window()), StatusOk);
  ASSERT_EQ(input->boardState, BoardState::None);
  EXPECT_TRUE(input->BoardSignals());
  Tick stamp = 0;
  EXPECT_FALSE(input->FirstUnreadStamp(&stamp));
  InputWorld without;  // no event given: the fixed pace, as ever
  ASSERT_EQ(without.input.Init(instance(), window()), StatusOk);
  EXPECT_FALSE(without.input.BoardSignals());
}

TEST_F(BoardEvent, ABoardThatWillNotTakeItIsReadAtTheFixedPace) {
  struct Row {
    HResult answer;
    const char* line;  // the debug output's
    const char* note;
  } rows[] = {
      {StatusPolledDevice, "0x00000002", "DI_POLLEDDEVICE: set only by Poll()"},
      {StatusFail, "0x80004005", "a failure"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    FakeDirectInput world;
    FakeClock worldClock;
    FakeDebugOutput lines;
    InputManager manager(InputPlatform{world, worldClock, cursor, Event, &lines});
    world.Attach("pad", "PC-DARTS", {0x102, 0x202});
    world.Script("pad.SetEventNotification", r.answer);
    ASSERT_EQ(manager.Init(instance(), window()), StatusOk);
    EXPECT_EQ(manager.boardState, BoardState::Ready) << "the board serves all the same";
    EXPECT_FALSE(manager.BoardSignals());
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_EQ(lines.lines[0], std::string("velmorastine: the dartboard does not signal its records "
                                          "(SetEventNotification returned ") +
                                  r.line + "); it is read every LoopTime\n");
    // A lost board given the event again, refused again: no second line.
    world.Script("pad.Poll()", StatusInputLost);
    world.Script("pad.SetEventNotification", r.answer);
    manager.PollBoards();
    EXPECT_EQ(lines.lines.size(), 1u);
  }
}

TEST_F(BoardEvent, GivenAgainBeforeEveryAcquireAfterALoss) {
  AttachBoard();
  InitAndClearLog();
  // A poll finds the board lost, and takes it again.
  di.Script("pad.Poll()", StatusInputLost);
  di.Script("pad.SetEventNotification", StatusInputLost);  // still unplugged
  di.Script("pad.Acquire()", StatusUnplugged);
  EXPECT_EQ(input->PollBoards(), StatusFail);
  EXPECT_FALSE(input->BoardSignals()) << "lost";
  di.Script("pad.Poll()", StatusNotAcquired);
  EXPECT_EQ(input->PollBoards(), StatusOk);
  EXPECT_EQ(
      di.LogLines("pad."),
      (std::vector<std::string>{"pad.Poll()", "pad.SetEventNotification(0x3000)", "pad.Acquire()",
                                "pad.Poll()", "pad.SetEventNotification(0x3000)", "pad.Acquire()",
                                "pad.Poll()", "pad.GetDeviceData(20, 4096, 0)"}));
  EXPECT_TRUE(input->BoardSignals());
  EXPECT_TRUE(debug.lines.empty()) << "only a set-up tells of a refusal";

  // A device change while it is lost takes it again the same way.
  di.Script("pad.Poll()", StatusInputLost);
  di.Script("pad.Acquire()", StatusUnplugged);
  input->PollBoards();
  di.log.clear();
  EXPECT_EQ(input->DevicesChanged(), StatusOk);
  EXPECT_EQ(di.log,
            (std::vector<std::string>{"pad.SetEventNotification(0x3000)", "pad.Acquire()"}));
  EXPECT_TRUE(input->BoardSignals());
}

TEST_F(BoardEvent, TakenBackAfterUnacquireBeforeRelease) {
  AttachBoard();
  InitAndClearLog();
  input->Release();
  EXPECT_EQ(di.LogLines("pad."),
            (std::vector<std::string>{"pad.Unacquire()", "pad.SetEventNotification(null)",
                                      "pad.Release()"}));
  // A board dropped for a new search goes the same way.
  InputWorld w;
  FakeDebugOutput lines;
  InputManager manager(InputPlatform{w.di, w.clock, w.cursor, Event, &lines});
  w.di.Attach("pad", "PC-DARTS", {});
  ASSERT_EQ(manager.Init(instance(), window()), StatusOk);
  w.di.Script("pad.Poll()", StatusInputLost);
  w.di.Script("pad.Acquire()", StatusUnplugged, -1);
  manager.PollBoards();
  w.di.Detach("pad");
  w.di.log.clear();
  manager.DevicesChanged();
  EXPECT_EQ(w.di.LogLines("pad."),
            (std::vector<std::string>{"pad.SetEventNotification(0x3000)", "pad.Acquire()",
                                      "pad.Unacquire()", "pad.SetEventNotification(null)",
                                      "pad.Release()"}));
}

TEST_F(BoardEvent, ThePeekAtTheFirstUnreadRecordLeavesIt) {
  AttachBoard();
  InitAndClearLog();
  Tick stamp = 0;
  EXPECT_FALSE(input->FirstUnreadStamp(&stamp)) << "nothing queued";
  di.QueueRead("pad", {Press(24, 5000), Lift(24, 5007)});
  ASSERT_TRUE(input->FirstUnreadStamp(&stamp));
  EXPECT_EQ(stamp, 5000u);
  EXPECT_EQ(di.LogLines("pad.GetDeviceData"),
            std::vector<std::string>(2, "pad.GetDeviceData(20, 1, 1)"))
      << "one record, DIGDD_PEEK";
  input->PollBoards();
  EXPECT_EQ(input->GetFiredButton(), 24) << "the poll still reads it";

  struct Row {
    HResult answer;
    bool found;
    const char* note;
  } rows[] = {
      {StatusBufferOverflow, true, "DI_BUFFEROVERFLOW still delivers"},
      {StatusInputLost, false, "a failed peek finds nothing"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    di.QueueRead("pad", {Press(5, 6000)});
    di.Script("pad.GetDeviceData(20, 1, 1)", r.answer);
    EXPECT_EQ(input->FirstUnreadStamp(&stamp), r.found);
    input->PollBoards();
  }
  // A lost board is not looked at.
  di.Script("pad.Poll()", StatusInputLost);
  di.Script("pad.Acquire()", StatusUnplugged);
  input->PollBoards();
  di.QueueRead("pad", {Press(5, 7000)});
  di.log.clear();
  EXPECT_FALSE(input->FirstUnreadStamp(&stamp));
  EXPECT_TRUE(di.log.empty());
}

TEST_F(BoardEvent, HoldingIsAHeldRepeatButtonDown) {
  AttachBoard();
  InitAndClearLog();
  const struct {
    std::vector<BufferedInputRecord> records;
    bool holding;
    const char* note;
  } rows[] = {
      {{Press(24)}, false, "an ordinary button held"},
      {{Lift(24), Press(85)}, true, "a held-repeat button down"},
      {{}, true, "still down"},
      {{Lift(85)}, false, "up again"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    di.QueueRead("pad", r.records);
    input->PollBoards();
    EXPECT_EQ(input->HoldingRepeat(), r.holding);
  }
}

}  // namespace

}  // namespace velmorastine
