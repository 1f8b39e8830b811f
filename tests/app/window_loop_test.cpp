#include "app/window_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes/fake_loop.h"

namespace velmorastine {

namespace {

constexpr std::uint32_t WmTimer = 0x0113;

// Counts the serves and when they came.
struct CountingSide {
  explicit CountingSide(SimClock& clock) : clock_(clock) {}
  void ServeRequests() { serves.push_back(clock_.time); }
  std::uint32_t IdleWait() const { return idleWait; }
  std::vector<std::uint64_t> serves;
  std::uint32_t idleWait = UntilAMessage;

 private:
  SimClock& clock_;
};

std::uintptr_t RunWindow(LoopSim& sim, CountingSide& side) {
  return RunWindowLoop(sim.pump, sim.clock, side, 100);
}

TEST(WindowLoop, EndsOnTheQuitWithItsCode) {
  struct Row {
    std::vector<ScriptedMessage> messages;
    std::uintptr_t code;
    int dispatches;
    const char* note;
  } rows[] = {
      {{Quit(0, 7)}, 7, 1, "a quit waiting at the first peek: its wParam is the code"},
      {{{0, WmTimer, 0}, Quit(300, 4)}, 4, 2, "a message before it is dispatched, not lost"},
      {{Quit(250, 3), {250, WmTimer, 0}}, 3, 1, "a message behind the quit is never taken"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    LoopSim sim(0, r.messages);
    CountingSide side(sim.clock);
    EXPECT_EQ(RunWindow(sim, side), r.code);
    EXPECT_EQ(sim.pump.dispatches, r.dispatches);
  }
}

// With nothing to do the loop waits for the next message, or as long as
// the side asks, and serves once each time the queue is empty.
TEST(WindowLoop, AnIdleLoopWaitsForTheNextMessageOrWhatIsDue) {
  for (std::uint32_t idle : {UntilAMessage, 1000u}) {
    SCOPED_TRACE(idle);
    LoopSim sim(0, {{2500, WmTimer, 0}, Quit(5000)});
    CountingSide side(sim.clock);
    side.idleWait = idle;
    RunWindow(sim, side);
    const int waits = idle == UntilAMessage ? 2 : 6;  // to each message, or each second too
    EXPECT_LE(sim.pump.waits, waits + 1);
    EXPECT_GE(sim.pump.waits, waits - 1);
    EXPECT_EQ(sim.pump.eventWaits, 0) << "the window side waits on no event of the board's";
    EXPECT_EQ(side.serves.size(), static_cast<std::size_t>(sim.pump.waits) + 1);
  }
}

// A flood: the requests it notes are served as the queue empties, or every
// interval while it stays full, never once per message.
TEST(WindowLoop, AFloodIsServedEveryIntervalNotEveryMessage) {
  std::vector<ScriptedMessage> flood(2000, ScriptedMessage{10, WmTimer, 0, 1});
  flood.push_back(Quit(3000));
  LoopSim sim(0, flood);
  CountingSide side(sim.clock);
  RunWindow(sim, side);
  // Each message costs 2 ms in this model (its handler, the loop's clock
  // reading): a flood of 4 s, served about 40 times, not 2000.
  ASSERT_GE(side.serves.size(), 15u);
  EXPECT_LE(side.serves.size(), 60u);
  for (std::size_t i = 1; i + 1 < side.serves.size(); ++i)
    EXPECT_LE(side.serves[i] - side.serves[i - 1], 100u + 2) << i;
}

}  // namespace

}  // namespace velmorastine
