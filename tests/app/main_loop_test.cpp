#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/fake_loop.h"
#include "fakes/sim_board.h"
#include "settings/settings.h"

namespace {

constexpr std::uint64_t Wrap = std::uint64_t{1} << 32;
constexpr std::uint32_t WmCommand = 0x0111;
constexpr std::uint32_t WmTimer = 0x0113;
constexpr std::uint32_t WmApp = 0x8001;

// ReadOnArrival=0: the fixed pace, on a board that signals its records
// (the simulation's default), so every test of that pace shows that the
// setting alone brings it back.
Settings Timings(std::uint32_t loopTime, std::uint32_t keyOnTime) {
  Settings s = DefaultSettings();
  s.LoopTime = static_cast<std::int32_t>(loopTime);
  s.KeyOnTime = static_cast<std::int32_t>(keyOnTime);
  s.ReadOnArrival = 0;
  return s;
}

const char* Name(LoopEventKind kind) {
  switch (kind) {
    case LoopEventKind::BeginPeriod:
      return "begin-period";
    case LoopEventKind::EndPeriod:
      return "end-period";
    case LoopEventKind::Message:
      return "message";
    case LoopEventKind::Poll:
      return "poll";
    case LoopEventKind::KeyDown:
      return "key-down";
    case LoopEventKind::KeyUp:
      return "key-up";
  }
  return "?";
}

std::string Describe(const LoopTrace& t, std::size_t i) {
  if (i >= t.size()) return "(end)";
  std::ostringstream out;
  out << "(" << t[i].tick << ", " << Name(t[i].kind) << ", " << t[i].value << ")";
  return out.str();
}

// Empty when equal, else where the traces part.
std::string FirstDifference(const LoopTrace& a, const LoopTrace& b) {
  for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
    if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
    return "event " + std::to_string(i) + ": " + Describe(a, i) + " vs " + Describe(b, i);
  }
  return "";
}

// ---------------------------------------------------------------------------

TEST(MainLoopIdleTimeout, Table) {
  struct Row {
    Tick pacingTick, now;
    std::uint32_t loopTime, expected;
    const char* note;
  } rows[] = {
      {0, 0, 0, 1, "LoopTime 0: due at the next tick"},
      {0, 0, 1, 2, "LoopTime 1"},
      {1000, 1000, 100, 101, "just polled"},
      {1000, 1099, 100, 2, ""},
      {1000, 1100, 100, 1, "elapsed equals LoopTime: one tick to go"},
      {1000, 1101, 100, 0, "already due: no wait"},
      {1000, 5000, 100, 0, "long overdue: no wait, not a wrapped-around huge one"},
      {0xFFFFFFF0u, 0x10, 100, 69, "across the wrap: 32 ms elapsed"},
      {5, 5, 0xFFFFFFFFu, 0xFFFFFFFEu, "2^32 to go: capped, never INFINITE"},
      {5, 6, 0xFFFFFFFFu, 0xFFFFFFFEu, "0xFFFFFFFF to go: capped, never INFINITE"},
      {5, 7, 0xFFFFFFFFu, 0xFFFFFFFEu, "0xFFFFFFFE to go"},
      {5, 8, 0xFFFFFFFFu, 0xFFFFFFFDu, ""},
      {5, 4, 0xFFFFFFFFu, 1, "largest elapsed time at the edge"},
      {0, 0xFFFFFFFEu, 0xFFFFFFFEu, 1, ""},
      {0, 0xFFFFFFFFu, 0xFFFFFFFEu, 0, "due"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    SCOPED_TRACE(testing::Message() << "pacingTick " << r.pacingTick << " now " << r.now
                                    << " loopTime " << r.loopTime);
    EXPECT_EQ(IdleTimeout(r.pacingTick, r.now, r.loopTime), r.expected);
  }
}

// When the next poll is due, as the loop asks it at each turn: LoopTime
// 100 and SettleTime 10 unless a row says otherwise.
TEST(MainLoopPace, UntilPollTable) {
  enum Mode { Fixed, NoSignal, Holding, OnArrival };
  constexpr bool Waits = true;
  struct Row {
    Mode mode;
    bool waiting;
    Tick stamp, pacingTick, now;
    std::uint64_t left;
    const char* note;
    std::uint32_t loopTime = 100, settleTime = 10;
  } rows[] = {
      {Fixed, false, 0, 1000, 1000, 101, "ReadOnArrival=0: LoopTime + 1 to go"},
      {Fixed, false, 0, 1000, 1100, 1, "ReadOnArrival=0: one tick to go"},
      {Fixed, false, 0, 1000, 1101, 0, "ReadOnArrival=0: due"},
      {Fixed, Waits, 1001, 1000, 1020, 81, "ReadOnArrival=0: a record changes nothing"},
      {NoSignal, false, 0, 1000, 1000, 101, "a board that sets no event: the fixed pace"},
      {Holding, Waits, 1010, 1000, 1020, 81, "a held-repeat button: the fixed pace, records too"},
      {OnArrival, false, 0, 1000, 1000, 1000, "nothing happens: the safety poll a second on"},
      {OnArrival, false, 0, 1000, 1999, 1, ""},
      {OnArrival, false, 0, 1000, 2000, 0, "the safety poll"},
      {OnArrival, false, 0, 1000, 1000, 5001, "the safety poll: never sooner than LoopTime", 5000},
      {OnArrival, Waits, 1500, 1000, 1500, 10, "a record: SettleTime after its stamp"},
      {OnArrival, Waits, 1500, 1000, 1505, 5, ""},
      {OnArrival, Waits, 1500, 1000, 1510, 0, "its stamp + SettleTime: due"},
      {OnArrival, Waits, 1490, 1000, 1500, 0, "seen late: due at once, not SettleTime on"},
      {OnArrival, Waits, 1500, 1000, 1500, 0, "SettleTime 0: due at once", 100, 0},
      {OnArrival, Waits, 1040, 1000, 1041, 60, "40 ms after a key: LoopTime after it"},
      {OnArrival, Waits, 1000, 1000, 1000, 1, "LoopTime 0: the clock must move on", 0, 0},
      {OnArrival, Waits, 1505, 1000, 1500, 10, "a stamp ahead of the clock: SettleTime at most"},
      {OnArrival, Waits, 0xFFFFFFFAu, 0xFFFFFFF0u, 0x2, 83, "across the wrap"},
      {OnArrival, Waits, 0xFFFFFFFAu, 0xFFFFFFF0u, 0x60, 0, "across the wrap: due"},
      {OnArrival, false, 0, 5, 5, 0x100000000u, "LoopTime 2^32 - 1: 2^32 to go", 0xFFFFFFFFu},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    SCOPED_TRACE(testing::Message()
                 << "stamp " << r.stamp << " pacingTick " << r.pacingTick << " now " << r.now);
    const PaceFacts facts{r.loopTime, r.settleTime, r.mode != Fixed, r.mode != NoSignal,
                          r.mode == Holding};
    const Arrival arrival{r.waiting, r.stamp};
    const std::uint64_t left = UntilPoll(facts, arrival, r.pacingTick, r.now);
    EXPECT_EQ(left, r.left);
    EXPECT_EQ(PacesOnArrival(facts), r.mode == OnArrival);
  }
}

TEST(MainLoopPace, StampsAndWaits) {
  EXPECT_EQ(StampOnClock(990, 1000), 990u) << "a stamp behind the clock stands";
  EXPECT_EQ(StampOnClock(1000, 1000), 1000u);
  EXPECT_EQ(StampOnClock(1003, 1000), 1000u) << "one ahead counts as now";
  EXPECT_EQ(StampOnClock(0x2, 0xFFFFFFFEu), 0xFFFFFFFEu) << "ahead across the wrap";
  EXPECT_EQ(StampOnClock(0xFFFFFFFEu, 0x2), 0xFFFFFFFEu) << "behind across the wrap";
  EXPECT_EQ(WaitTimeout(1), 1u);
  EXPECT_EQ(WaitTimeout(0xFFFFFFFEu), 0xFFFFFFFEu);
  EXPECT_EQ(WaitTimeout(0xFFFFFFFFu), 0xFFFFFFFEu) << "never INFINITE";
  EXPECT_EQ(WaitTimeout(0x100000000u), 0xFFFFFFFEu);
}

// ---------------------------------------------------------------------------
// The comparison: the waiting loop leaves the same trace as the busy loop.

struct Script {
  std::uint64_t start;
  Settings settings;
  std::vector<ScriptedMessage> messages;
  std::vector<std::int32_t> answers;
  // Read on arrival: the board's records, the holds after each poll, and
  // whether the board signals at all.
  std::vector<SimArrival> arrivals;
  std::vector<bool> holds;
  bool signals = true;
};

template <class T, std::size_t N>
T Pick(std::mt19937& rng, const T (&options)[N]) {
  return options[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
}

std::uint64_t Uniform(std::mt19937& rng, std::uint64_t lo, std::uint64_t hi) {
  return std::uniform_int_distribution<std::uint64_t>(lo, hi)(rng);
}

// Darts of one to three contacts a few ms apart, most stamped with their
// arrival, some with a board clock a little off; held-repeat buttons held
// over runs of polls; now and then a board that sets no event.
void AddArrivals(std::mt19937& rng, std::uint64_t span, Script& s) {
  const std::int32_t settles[] = {
      0, 1, 5, 10, 10, 30, static_cast<std::int32_t>(Uniform(rng, 0, 200))};
  s.settings.SettleTime = Pick(rng, settles);
  s.settings.ReadOnArrival = 1;
  s.signals = Uniform(rng, 0, 9) != 0;
  const auto darts = Uniform(rng, 0, 40);
  for (std::uint64_t d = 0; d < darts; ++d) {
    const std::uint64_t at = s.start + Uniform(rng, 0, span);
    const auto contacts = Uniform(rng, 1, 3);
    for (std::uint64_t c = 0; c < contacts; ++c) {
      const std::uint64_t contact = at + Uniform(rng, 0, 5);
      Tick stamp = static_cast<Tick>(contact);
      if (Uniform(rng, 0, 7) == 0)
        stamp = static_cast<Tick>(contact + Uniform(rng, 0, 40) - 20);  // a clock a little off
      s.arrivals.push_back({contact, stamp});
    }
  }
  std::stable_sort(s.arrivals.begin(), s.arrivals.end(),
                   [](const SimArrival& a, const SimArrival& b) { return a.at < b.at; });
  while (s.holds.size() < 3000) {
    const bool held = Uniform(rng, 0, 9) == 0;
    s.holds.insert(s.holds.end(), static_cast<std::size_t>(Uniform(rng, 1, held ? 30 : 60)), held);
  }
}

Script RandomScript(std::mt19937& rng, bool onArrival = false) {
  Script s;
  switch (Uniform(rng, 0, 3)) {
    case 0:
      s.start = 0;
      break;
    case 1:
      s.start = Uniform(rng, 0, Wrap - 1);
      break;
    default:
      s.start = Wrap - Uniform(rng, 1, 3000);
      break;  // the run crosses the wrap
  }
  const std::uint32_t loopTimes[] = {0,
                                     1,
                                     2,
                                     3,
                                     7,
                                     100,
                                     100,
                                     0x80000000u,
                                     0xFFFFFFFFu,
                                     static_cast<std::uint32_t>(Uniform(rng, 0, 400)),
                                     static_cast<std::uint32_t>(Uniform(rng, 0, 3000))};
  const std::uint32_t keyOnTimes[] = {
      0, 1, 2, 5, 10, 100, static_cast<std::uint32_t>(Uniform(rng, 0, 300))};
  const std::uint32_t loopTime = Pick(rng, loopTimes);
  s.settings = Timings(loopTime, Pick(rng, keyOnTimes));
  for (std::int32_t& code : s.settings.keyCodes)
    code = static_cast<std::int32_t>(static_cast<std::uint32_t>(rng()));

  const std::uint64_t span = Uniform(rng, 200, 6000);
  const std::uint32_t kinds[] = {WmTimer, WmCommand, WmApp, WmApp, MessageQuit};
  const auto count = Uniform(rng, 0, 30);
  for (std::uint64_t i = 0; i < count; ++i) {
    // Now and then a message is already waiting for the opening peek.
    const std::uint64_t arrival = s.start + (Uniform(rng, 0, 7) == 0 ? 0 : Uniform(rng, 0, span));
    // A quit in mid-run is rare; most runs end with the last message.
    std::uint32_t kind = Pick(rng, kinds);
    if (kind == MessageQuit && Uniform(rng, 0, 5) != 0) kind = WmTimer;
    const auto cost =
        static_cast<std::uint32_t>(Uniform(rng, 0, 5) == 0 ? Uniform(rng, 1, 300) : 0);
    const auto burst = Uniform(rng, 0, 4) == 0 ? Uniform(rng, 2, 12) : 1;  // a flood
    for (std::uint64_t k = 0; k < burst; ++k) s.messages.push_back({arrival, kind, rng(), cost});
  }
  s.messages.push_back(Quit(s.start + span + Uniform(rng, 0, 100), rng()));
  std::stable_sort(
      s.messages.begin(), s.messages.end(),
      [](const ScriptedMessage& a, const ScriptedMessage& b) { return a.arrival < b.arrival; });

  for (int i = 0; i < 3000; ++i) {
    const std::int32_t oddities[] = {INT_MIN, INT_MAX, -2, 128, 127, 0};
    switch (Uniform(rng, 0, 19)) {
      case 0:
      case 1:
        s.answers.push_back(static_cast<std::int32_t>(Uniform(rng, 0, 127)));
        break;
      case 2:
        s.answers.push_back(static_cast<std::int32_t>(Uniform(rng, 128, 400)));
        break;
      case 3:
        s.answers.push_back(Pick(rng, oddities));
        break;
      default:
        s.answers.push_back(-1);
    }
  }
  if (onArrival) AddArrivals(rng, span, s);
  return s;
}

struct Outcome {
  LoopTrace trace;
  std::uintptr_t code;
  std::uint64_t reads;
  int zeroTimeouts, waitsOutsidePeriod, periodDepth, eventWaits, foreignEvents;
};

Outcome RunScript(const Script& s, WaitMode mode, bool earlyWakes) {
  LoopSim sim(s.start, s.messages, s.answers, mode);
  sim.pump.earlyWakes = earlyWakes;
  sim.input.arrivals = s.arrivals;
  sim.input.holds = s.holds;
  sim.input.signals = s.signals;
  const std::uintptr_t code = sim.Run(s.settings);
  return {sim.trace,
          code,
          sim.clock.reads,
          sim.pump.zeroTimeouts,
          sim.pump.waitsOutsidePeriod,
          sim.clock.periodDepth,
          sim.pump.eventWaits,
          sim.pump.foreignEvents};
}

// The comparison for one pace: 400 random runs, each traced alike by the busy
// loop, the waiting loop and the waiting loop woken early at random.
struct ComparedRuns {
  std::uint64_t spinReads = 0, sleepReads = 0;
  int keyStrokes = 0, wrapped = 0, eventWaits = 0;
};

void CompareLoops(std::uint32_t seed, bool onArrival, ComparedRuns* counts) {
  std::mt19937 rng(seed);
  ComparedRuns& c = *counts;
  for (int run = 0; run < 400; ++run) {
    const Script s = RandomScript(rng, onArrival);
    SCOPED_TRACE(testing::Message()
                 << "run " << run << " start " << s.start << " LoopTime "
                 << static_cast<std::uint32_t>(s.settings.LoopTime) << " KeyOnTime "
                 << s.settings.KeyOnTime << " SettleTime " << s.settings.SettleTime
                 << " ReadOnArrival " << s.settings.ReadOnArrival);
    const Outcome spin = RunScript(s, WaitMode::Spin, false);
    const Outcome sleep = RunScript(s, WaitMode::Sleep, false);
    const Outcome restless = RunScript(s, WaitMode::Sleep, true);

    ASSERT_EQ(FirstDifference(spin.trace, sleep.trace), "");
    ASSERT_EQ(FirstDifference(spin.trace, restless.trace), "") << "with early wakes";
    EXPECT_EQ(sleep.code, spin.code);
    EXPECT_EQ(restless.code, spin.code);
    for (const Outcome* o : {&sleep, &restless}) {
      EXPECT_EQ(o->zeroTimeouts, 0) << "a zero wait would turn the loop back into a spin";
      EXPECT_EQ(o->waitsOutsidePeriod, 0) << "waits need the 1 ms timer resolution";
      EXPECT_EQ(o->periodDepth, 0);
      EXPECT_EQ(o->foreignEvents, 0);
    }
    c.spinReads += spin.reads;
    c.sleepReads += sleep.reads;
    c.keyStrokes += static_cast<int>(Only(spin.trace, LoopEventKind::KeyDown).size());
    c.eventWaits += sleep.eventWaits;
    if (!spin.trace.empty() && spin.trace.back().tick < spin.trace.front().tick) ++c.wrapped;
  }
}

// ReadOnArrival=0, on a board that signals: the fixed pace, never a wait
// on the board's event.
TEST(MainLoopAgainstTheBusyLoop, WaitingLoopLeavesTheBusyLoopsTrace) {
  ComparedRuns c;
  CompareLoops(20240611u, false, &c);
  // The scripts must exercise what the comparison is about.
  EXPECT_GT(c.keyStrokes, 100);
  EXPECT_GT(c.wrapped, 20);
  EXPECT_LT(c.sleepReads * 2, c.spinReads);
  EXPECT_EQ(c.eventWaits, 0);
}

// ReadOnArrival=1: records that arrive at random, held-repeat buttons
// that bring the fixed pace back for a while, boards that set no event.
TEST(MainLoopAgainstTheBusyLoop, OnArrivalTooTheWaitingLoopLeavesTheBusyLoopsTrace) {
  ComparedRuns c;
  CompareLoops(20240612u, true, &c);
  EXPECT_GT(c.keyStrokes, 100);
  EXPECT_GT(c.wrapped, 20);
  EXPECT_LT(c.sleepReads * 2, c.spinReads);
  EXPECT_GT(c.eventWaits, 1000) << "the waits are on the board's event";
}

TEST(MainLoop, IdleTurnsWaitInsteadOfReadingTheClockEveryTick) {
  const Settings settings = Timings(100, 10);
  for (WaitMode mode : {WaitMode::Spin, WaitMode::Sleep}) {
    LoopSim sim(0, {Quit(2050)}, {}, mode);
    sim.Run(settings);
    const auto polls = sim.input.polls();
    ASSERT_EQ(polls, 20u);  // every 102 ms in this model: see the timing test
    if (mode == WaitMode::Sleep) {
      EXPECT_LE(sim.clock.reads, 3 * polls + 3);
    } else {
      EXPECT_GE(sim.clock.reads, 2000u);
    }
  }
}

// ---------------------------------------------------------------------------

TEST(MainLoop, OpeningPeek) {
  struct Row {
    std::vector<ScriptedMessage> messages;
    std::uintptr_t code;
    std::size_t dispatched, polls;
    const char* note;
  } rows[] = {
      {{Quit(0, 7)}, 7, 0, 0, "WM_QUIT first: no turn, no poll, its wParam is the code"},
      {{Quit(0, 0), {1, WmTimer, 0}}, 0, 0, 0, "WM_QUIT first, with code 0"},
      {{{0, WmTimer, 0}, Quit(300, 4)}, 4, 2, 2, "another first message is dispatched, not lost"},
      {{Quit(300, 4)}, 4, 1, 2, "no first message: the loop begins"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    LoopSim sim(0, r.messages, {}, WaitMode::Sleep);
    EXPECT_EQ(sim.Run(Timings(100, 10)), r.code);
    EXPECT_EQ(sim.pump.dispatches, static_cast<int>(r.dispatched));
    EXPECT_EQ(sim.input.polls(), r.polls);
    EXPECT_EQ(sim.clock.periodDepth, 0);
    if (r.polls == 0) {
      EXPECT_TRUE(sim.trace.empty()) << "no timer period taken either";
    }
  }
}

TEST(MainLoop, AFloodOfMessagesDelaysADuePollByOneMessageAtMost) {
  // A queue that never empties for 1 s: 200 messages of 5 ms each. The
  // board is still read whenever the pace is due, one message after another.
  const struct {
    std::uint32_t loopTime;
    const char* note;
  } rows[] = {{0, "every turn is due"}, {20, "the usual pace"}, {100, "the default pace"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    std::vector<ScriptedMessage> messages(200, ScriptedMessage{1, WmTimer, 0, 5});
    messages.push_back(Quit(1500));
    LoopSim sim(0, messages, std::vector<std::int32_t>(400, 7), WaitMode::Sleep);
    sim.Run(Timings(r.loopTime, 2));
    const auto polls = Only(sim.trace, LoopEventKind::Poll);
    ASSERT_GE(polls.size(), 2u);
    Tick previous = 0;  // the loop's first pacing tick
    int messagesSince = 0;
    std::size_t pollsInFlood = 0;
    for (const LoopEvent& e : sim.trace) {
      if (e.kind == LoopEventKind::Message) ++messagesSince;
      if (e.kind != LoopEventKind::Poll) continue;
      SCOPED_TRACE(testing::Message() << "poll at " << e.tick);
      // Due after loopTime + 1; one message of 5 ms, a stroke's hold and
      // the clock readings may come on top (and before the first poll, the
      // opening peek's message too).
      const Tick opening = polls[0].tick == e.tick ? 5 : 0;
      EXPECT_LE(e.tick - previous, r.loopTime + 1 + 5 + 2 + 4 + opening);
      if (e.tick < 1000) {
        ++pollsInFlood;
        EXPECT_LE(messagesSince, 1 + (r.loopTime + 2 + 4 + opening) / 5)
            << "messages since the last poll";
      }
      previous = e.tick;
      messagesSince = 0;
    }
    EXPECT_GE(pollsInFlood, 1000 / (r.loopTime + 12)) << "the board is read during the flood";
    EXPECT_EQ(Only(sim.trace, LoopEventKind::Message).size(), 201u) << "every message handled";
  }
}

TEST(MainLoop, NoPollAfterTheTurnThatTookTheQuit) {
  // The quit arrives when the pace is long due: the loop ends in that turn.
  LoopSim sim(0, {{5, WmTimer, 0, 500}, Quit(6)}, {7, 7}, WaitMode::Sleep);
  sim.Run(Timings(100, 2));
  const auto polls = Only(sim.trace, LoopEventKind::Poll);
  ASSERT_EQ(polls.size(), 1u) << "one poll after the 500 ms message, none after the quit";
  EXPECT_LT(polls[0].tick, Only(sim.trace, LoopEventKind::Message).back().tick);
}

// Which code a button's setting gives is KeyStroke.StrokeForButtonSendsTheLowByte's
// table; these rows show the loop sends the planned key down, then up.
TEST(MainLoop, KeyStrokeSendsThePlannedKeyAndHolds) {
  struct Row {
    std::int32_t button;
    std::optional<std::int32_t> keyCode;  // none: the built-in default
    std::uint8_t virtualKey;
    const char* note;
  } rows[] = {
      {24, std::nullopt, 190, "treble 20 with the defaults"},
      {127, 321, 65, "the last button; 321 sends 0x41"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    Settings settings = Timings(100, 10);
    if (r.keyCode) settings.keyCodes[r.button] = *r.keyCode;
    LoopSim sim(0, {Quit(150)}, {r.button}, WaitMode::Sleep);
    sim.Run(settings);
    const auto keys = KeyEvents(sim.trace);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].kind, LoopEventKind::KeyDown);
    EXPECT_EQ(keys[1].kind, LoopEventKind::KeyUp);
    EXPECT_EQ(keys[0].value, r.virtualKey);
    EXPECT_EQ(keys[1].value, r.virtualKey);
    // The first reading more than 10 ms past the key-down tick ends the hold.
    EXPECT_EQ(static_cast<Tick>(keys[1].tick - keys[0].tick), 10u + 2);
  }
}

// A code whose low byte is 0 names no key: no call at all, and the polls
// keep the times they have when nothing fires.
TEST(MainLoop, ACodeThatNamesNoKeySendsNothingAndKeepsThePace) {
  const auto polls = [](std::vector<std::int32_t> answers, std::int32_t code) {
    Settings settings = Timings(100, 10);
    settings.keyCodes[5] = code;
    LoopSim sim(0, {Quit(1000)}, std::move(answers), WaitMode::Sleep);
    sim.Run(settings);
    EXPECT_TRUE(sim.keys.strokes.empty());
    return Only(sim.trace, LoopEventKind::Poll);
  };
  const auto quiet = polls({-1, -1, -1}, 0);
  ASSERT_GE(quiet.size(), 5u);
  const struct {
    std::int32_t code;
    const char* note;
  } rows[] = {{0, "0"}, {256, "256: a low byte of 0"}, {-256, "-256"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    auto fired = polls({-1, 5, -1}, r.code);
    ASSERT_EQ(fired.size(), quiet.size());
    for (std::size_t i = 0; i < fired.size(); ++i) EXPECT_EQ(fired[i].tick, quiet[i].tick) << i;
  }
}

TEST(MainLoop, DownAndUpCarryTheScanCodeOfTheKey) {
  struct Row {
    std::int32_t button;
    std::uint32_t layoutAnswer;  // the layout's scan code for the button's key
    KeyStroke expected;
    const char* note;
  } rows[] = {
      {24, 0x34, {190, 0x34, false}, "treble 20: the layout places the period"},
      {0, 0, {79, 0, false}, "a layout without the letter: scan code 0, as before"},
      {81, 0, {101, 0x4C, false}, "single bull: Num 5 from the fixed table"},
      {64, 0, {33, 0x49, true}, "SI09: PgUp, extended"},
      {89, 0, {8, 0x0E, false}, "DOWN: Backspace from the fixed table"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    LoopSim sim(0, {Quit(150)}, {r.button}, WaitMode::Sleep);
    sim.layout.scanCodes[r.expected.virtualKey] = r.layoutAnswer;
    sim.Run(Timings(100, 10));
    ASSERT_EQ(sim.keys.strokes.size(), 2u);
    for (const KeyStroke& s : sim.keys.strokes) {
      EXPECT_EQ(s.virtualKey, r.expected.virtualKey);
      EXPECT_EQ(s.scanCode, r.expected.scanCode);
      EXPECT_EQ(s.extended, r.expected.extended);
    }
    EXPECT_LE(sim.layout.asked.size(), 1u) << "looked up once, before the down";
  }
}

TEST(MainLoop, AnswersOutsideTheKeyTableSendNothing) {
  for (std::int32_t answer : {-1, -2, 128, 255, 1000, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(answer);
    LoopSim sim(0, {Quit(400)}, {answer, answer, answer}, WaitMode::Sleep);
    sim.Run(Timings(100, 10));
    EXPECT_EQ(sim.input.polls(), 3u);
    EXPECT_TRUE(KeyEvents(sim.trace).empty());
  }
}

// Exact ticks in this model (a reading costs 1 ms): a poll is recorded 1 ms
// after the pacingTick read before it, which follows the pace reading that
// found the interval over; the key-down tick d is read at the key-down.
//   key-up      d + KeyOnTime + 2        (reading d + KeyOnTime + 1 ends the hold)
//   next poll   d + LoopTime + 3         (reading d + LoopTime + 1 finds it due)
//               or right after a longer hold: d + KeyOnTime + 4
//   idle polls  LoopTime + 2 apart
TEST(MainLoop, PaceAndHoldAreTimedFromTheKeyDownTick) {
  struct Row {
    std::uint64_t start;
    std::int32_t loopTime, keyOnTime;  // as the settings hold them
    std::uint32_t usedLoop, usedHold;  // as the run uses them
    const char* note;
  } rows[] = {
      {0, 100, 10, 100, 10, "the defaults"},
      {1000, 0, 0, 0, 0, "LoopTime 0 and KeyOnTime 0"},
      {1000, 1, 1, 1, 1, ""},
      {1000, 5, 50, 5, 50, "a hold longer than the interval"},
      {Wrap - 100 - 3 - 4, 100, 10, 100, 10, "the hold crosses the wrap"},
      {Wrap - 40, 100, 10, 100, 10, "the interval crosses the wrap"},
      // The bounds themselves are KeyStroke.TimingsAreBoundedWhereTheyAreUsed's
      // table; this row shows the loop paces and holds by them.
      {1000, -1, 1215752191, 100, 1000, "bounded: the default pace, a hold of one second"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    Settings settings = DefaultSettings();
    settings.LoopTime = r.loopTime;
    settings.KeyOnTime = r.keyOnTime;
    settings.ReadOnArrival = 0;
    LoopSim sim(r.start, {Quit(r.start + 3 * r.usedLoop + r.usedHold + 20)}, {0, -1, -1},
                WaitMode::Sleep);
    sim.Run(settings);
    const auto polls = Only(sim.trace, LoopEventKind::Poll);
    const auto keys = KeyEvents(sim.trace);
    ASSERT_GE(polls.size(), 3u);
    ASSERT_EQ(keys.size(), 2u);
    const Tick d = keys[0].tick;
    EXPECT_EQ(polls[0].tick, static_cast<Tick>(r.start + r.usedLoop + 3));
    EXPECT_EQ(d, polls[0].tick) << "the stroke follows the poll at once";
    EXPECT_EQ(static_cast<Tick>(keys[1].tick - d), r.usedHold + 2);
    EXPECT_EQ(static_cast<Tick>(polls[1].tick - d), std::max(r.usedLoop + 3, r.usedHold + 4));
    EXPECT_EQ(static_cast<Tick>(polls[2].tick - polls[1].tick), r.usedLoop + 2);
  }
}

// A reload served after the message that asked for it: the stroke under way
// when the message arrived keeps its code and hold, and the next poll is
// timed from that stroke's key-down with the new LoopTime (ticks as above).
TEST(MainLoop, NewSettingsApplyBetweenTurnsOnly) {
  Settings settings = Timings(100, 40);
  settings.keyCodes[0] = 65;
  const Tick d = 100 + 3;  // the first poll and key-down
  LoopSim sim(0, {{d + 10, WmCommand, 0}, Quit(400)}, {0, 0}, WaitMode::Sleep);
  bool asked = false;  // the request the handler notes
  sim.pump.handler = [&asked](const ScriptedMessage& m) { asked = m.message == WmCommand; };
  sim.input.onServe = [&]() {
    if (!asked) return;
    asked = false;
    settings.keyCodes[0] = 66;
    settings.KeyOnTime = 20;
    settings.LoopTime = 60;
  };
  sim.Run(settings);

  const LoopTrace want = {
      {1, LoopEventKind::BeginPeriod, 0},
      {d, LoopEventKind::Poll, 0},
      {d, LoopEventKind::KeyDown, 65},
      {d + 40 + 2, LoopEventKind::KeyUp, 65},
      {d + 40 + 2, LoopEventKind::Message, WmCommand},  // arrived at d + 10
      {d + 60 + 3, LoopEventKind::Poll, 0},
      {d + 60 + 3, LoopEventKind::KeyDown, 66},
      {d + 60 + 3 + 20 + 2, LoopEventKind::KeyUp, 66},
  };
  const LoopTrace got(sim.trace.begin(),
                      sim.trace.begin() + std::min(sim.trace.size(), want.size()));
  EXPECT_EQ(FirstDifference(got, want), "");
}

TEST(MainLoop, EndsInTheTurnThatTakesWmQuit) {
  for (std::uintptr_t code : {std::uintptr_t{0}, std::uintptr_t{3}, ~std::uintptr_t{0}}) {
    SCOPED_TRACE(code);
    // A message behind the quit is never taken.
    LoopSim sim(0, {{50, WmTimer, 0}, Quit(250, code), {250, WmTimer, 0}}, {}, WaitMode::Sleep);
    EXPECT_EQ(sim.Run(Timings(100, 10)), code);
    const LoopTrace& t = sim.trace;
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t.front().kind, LoopEventKind::BeginPeriod);
    EXPECT_EQ(t[t.size() - 2].kind, LoopEventKind::Message) << "WM_QUIT is dispatched too";
    EXPECT_EQ(t[t.size() - 2].value, MessageQuit);
    EXPECT_EQ(t.back().kind, LoopEventKind::EndPeriod);
    EXPECT_EQ(Only(t, LoopEventKind::BeginPeriod).size(), 1u);
    EXPECT_EQ(Only(t, LoopEventKind::EndPeriod).size(), 1u);
    EXPECT_EQ(sim.pump.dispatches, 2);
  }
}

// ---------------------------------------------------------------------------
// Read on arrival, on the real input manager: records with their times
// and report numbers, to keys with their send times. In this model a
// key-down comes 3 ms after the clock first reads the poll due (the pace's
// reading, the poll's own, the keyboard pass's); with the fixed pace polls
// come every LoopTime + 2, and a stroke's next poll LoopTime + 4 after its
// key-down.

const int T20 = ButtonNamed("T20");              // "." (190) by default
const int SI19 = ButtonNamed("SI19");            // Num . (110)
const int D07 = ButtonNamed("D07");              // (192)
const int HeldButton = ButtonNamed("Button84");  // held-repeat, given Q (81) below
constexpr int Period = 190, NumDecimal = 110, LetterQ = 81;

struct ArrivalRow {
  const char* note;
  std::vector<SimRecord> records;
  std::vector<std::pair<int, Tick>> keyDowns = {};  // virtual key, tick
  std::vector<Tick> polls = {};                     // when given, the first polls' ticks
  std::int32_t settleTime = 10, readOnArrival = 1;
  HResult eventAnswer = StatusOk, readAnswer = StatusOk;
};

std::vector<std::pair<int, Tick>> KeyDownsOf(const LoopTrace& trace) {
  std::vector<std::pair<int, Tick>> downs;
  for (const LoopEvent& e : Only(trace, LoopEventKind::KeyDown))
    downs.emplace_back(static_cast<int>(e.value), e.tick);
  return downs;
}

std::vector<Tick> PollTicks(const LoopTrace& trace) {
  std::vector<Tick> ticks;
  for (const LoopEvent& e : Only(trace, LoopEventKind::Poll)) ticks.push_back(e.tick);
  return ticks;
}

TEST(MainLoopOnArrival, RecordsToKeys) {
  const ArrivalRow rows[] = {
      {"one record: SettleTime after its stamp", {{500, T20, true, 1}}, {{Period, 513}}},
      {"two contacts 3 ms apart: one read, the lowest button's key",
       {{500, D07, true, 1}, {503, SI19, true, 2}},
       {{NumDecimal, 513}}},
      {"a contact 40 ms later: a second key, LoopTime after the first",
       {{500, T20, true, 1}, {540, SI19, true, 2}},
       {{Period, 513}, {NumDecimal, 513 + 100 + 4}}},
      {"SettleTime 0: read at once", {{500, T20, true, 1}}, {{Period, 503}}, {}, 0},
      {"ReadOnArrival=0: the fixed pace's poll, every LoopTime + 2",
       {{500, T20, true, 1}},
       {{Period, 512}},
       {104, 206, 308, 410, 512, 616, 718},
       10,
       0},
      {"nothing for a second: the safety poll", {}, {}, {1003, 2004, 3005}},
      {"a record that sets no event: read at the safety poll",
       {{500, T20, true, 1, true}},
       {{Period, 1003}}},
      {"DI_BUFFEROVERFLOW: what was read still sends its key",
       {{500, T20, true, 1}},
       {{Period, 513}},
       {},
       10,
       1,
       StatusOk,
       StatusBufferOverflow},
      {"DI_POLLEDDEVICE: the fixed pace",
       {{500, T20, true, 1}},
       {{Period, 512}},
       {104, 206, 308, 410, 512, 616, 718},
       10,
       1,
       StatusPolledDevice},
  };
  for (const ArrivalRow& r : rows) {
    SCOPED_TRACE(r.note);
    BoardSim sim(3500);
    sim.board.records = r.records;
    sim.board.eventAnswer = r.eventAnswer;
    sim.board.readAnswer = r.readAnswer;
    Settings settings = Timings(100, 10);
    settings.SettleTime = r.settleTime;
    settings.ReadOnArrival = r.readOnArrival;
    sim.Run(settings);
    EXPECT_EQ(KeyDownsOf(sim.sim.trace), r.keyDowns);
    if (!r.polls.empty()) {
      const std::vector<Tick> polls = PollTicks(sim.sim.trace);
      const std::vector<Tick> first(polls.begin(),
                                    polls.begin() + std::min(polls.size(), r.polls.size()));
      EXPECT_EQ(first, r.polls);
    }
  }
}

// ReadOnArrival=0 brings back the fixed pace exactly: the same trace as a
// board that was never given the event, whatever the records.
TEST(MainLoopOnArrival, ReadOnArrivalOffLeavesTodaysTrace) {
  const std::vector<SimRecord> records = {{500, T20, true, 1},          {503, SI19, true, 2},
                                          {540, D07, true, 3},          {800, HeldButton, true, 4},
                                          {2100, HeldButton, false, 5}, {2150, T20, false, 6}};
  LoopTrace traces[2];
  for (int given = 0; given < 2; ++given) {
    BoardSim sim(3000, given == 1);
    sim.board.records = records;
    Settings settings = Timings(100, 10);
    settings.keyCodes[HeldButton] = LetterQ;
    sim.Run(settings);
    traces[given] = sim.sim.trace;
    EXPECT_EQ(sim.sim.pump.eventWaits, 0);
  }
  EXPECT_EQ(FirstDifference(traces[0], traces[1]), "");
  EXPECT_EQ(Only(traces[1], LoopEventKind::KeyDown).size(), 4u)
      << "two darts (the first two contacts in one read) and two repeats";
}

// A dart thrown while a held-repeat button is down waits for the fixed
// pace's poll, and the repeats keep their schedule: the first more than
// 100 ms after the press, then 1000 ms after that deadline, then 333.
TEST(MainLoopOnArrival, ARecordDuringAHeldButtonsRepeatKeepsTheFixedPace) {
  BoardSim sim(2600);
  sim.board.records = {{500, HeldButton, true, 1},
                       {750, T20, true, 2},
                       {760, T20, false, 3},
                       {2000, HeldButton, false, 4},
                       {2300, T20, true, 5}};
  Settings settings = Timings(100, 10);
  settings.ReadOnArrival = 1;
  settings.keyCodes[HeldButton] = LetterQ;
  sim.Run(settings);
  const auto downs = KeyDownsOf(sim.sim.trace);
  ASSERT_EQ(downs.size(), 5u);
  const int keys[] = {LetterQ, Period, LetterQ, LetterQ, Period};
  const Tick after[] = {600, 750, 1600, 1933, 2300};
  const Tick within[] = {100 + 4, 100 + 4, 100 + 4, 100 + 4, 10 + 3};
  for (std::size_t i = 0; i < downs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(downs[i].first, keys[i]);
    EXPECT_GT(downs[i].second, after[i]);
    EXPECT_LE(downs[i].second - after[i], within[i]);
  }
  // While the button is down every poll keeps the fixed pace: none comes
  // sooner for the dart.
  const std::vector<Tick> polls = PollTicks(sim.sim.trace);
  for (std::size_t i = 1; i < polls.size(); ++i) {
    if (polls[i - 1] > 511 && polls[i] < 2000) {
      EXPECT_GT(polls[i] - polls[i - 1], 100u) << i;
    }
  }
  EXPECT_EQ(downs[4].second, 2300u + 10 + 3) << "released: on arrival again";
}

// A flood of messages: the event is looked at in every turn that takes
// one, so a dart's poll still comes SettleTime after it, plus one message.
TEST(MainLoopOnArrival, AFloodOfMessagesDelaysADartByOneMessageAtMost) {
  std::vector<ScriptedMessage> messages(300, ScriptedMessage{1, WmTimer, 0, 5});
  messages.push_back(Quit(2000));
  BoardSim sim(messages, true);
  sim.board.records = {{300, T20, true, 1}, {900, SI19, true, 2}};
  Settings settings = Timings(100, 10);
  settings.ReadOnArrival = 1;
  sim.Run(settings);
  const auto downs = KeyDownsOf(sim.sim.trace);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_LE(downs[0].second, 300u + 10 + 5 + 4);
  EXPECT_LE(downs[1].second, 900u + 10 + 5 + 4);
  EXPECT_GT(sim.sim.signal.takes, 100) << "looked at in the turns that took a message";
}

}  // namespace
