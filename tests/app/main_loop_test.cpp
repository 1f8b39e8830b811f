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
#include "settings/settings.h"

namespace {

constexpr std::uint64_t Wrap = std::uint64_t{1} << 32;
constexpr std::uint32_t WmCommand = 0x0111;
constexpr std::uint32_t WmTimer = 0x0113;
constexpr std::uint32_t WmApp = 0x8001;

Settings Timings(std::uint32_t loopTime, std::uint32_t keyOnTime) {
  Settings s = DefaultSettings();
  s.LoopTime = static_cast<std::int32_t>(loopTime);
  s.KeyOnTime = static_cast<std::int32_t>(keyOnTime);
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

// ---------------------------------------------------------------------------
// The proof: the waiting loop leaves the same trace as the busy loop.

struct Script {
  std::uint64_t start;
  Settings settings;
  std::vector<ScriptedMessage> messages;
  std::vector<std::int32_t> answers;
};

template <class T, std::size_t N>
T Pick(std::mt19937& rng, const T (&options)[N]) {
  return options[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
}

std::uint64_t Uniform(std::mt19937& rng, std::uint64_t lo, std::uint64_t hi) {
  return std::uniform_int_distribution<std::uint64_t>(lo, hi)(rng);
}

Script RandomScript(std::mt19937& rng) {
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
  return s;
}

struct Outcome {
  LoopTrace trace;
  std::uintptr_t code;
  std::uint64_t reads;
  int zeroTimeouts, waitsOutsidePeriod, periodDepth;
};

Outcome RunScript(const Script& s, WaitMode mode, bool earlyWakes) {
  LoopSim sim(s.start, s.messages, s.answers, mode);
  sim.pump.earlyWakes = earlyWakes;
  const std::uintptr_t code = sim.Run(s.settings);
  return {sim.trace,
          code,
          sim.clock.reads,
          sim.pump.zeroTimeouts,
          sim.pump.waitsOutsidePeriod,
          sim.clock.periodDepth};
}

TEST(MainLoopProof, WaitingLoopLeavesTheBusyLoopsTrace) {
  std::mt19937 rng(20240611u);
  std::uint64_t spinReads = 0, sleepReads = 0;
  int keyStrokes = 0, wrapped = 0;
  for (int run = 0; run < 400; ++run) {
    const Script s = RandomScript(rng);
    SCOPED_TRACE(testing::Message() << "run " << run << " start " << s.start << " LoopTime "
                                    << static_cast<std::uint32_t>(s.settings.LoopTime)
                                    << " KeyOnTime " << s.settings.KeyOnTime);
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
    }
    spinReads += spin.reads;
    sleepReads += sleep.reads;
    keyStrokes += static_cast<int>(Only(spin.trace, LoopEventKind::KeyDown).size());
    if (!spin.trace.empty() && spin.trace.back().tick < spin.trace.front().tick) ++wrapped;
  }
  // The scripts must exercise what the proof is about.
  EXPECT_GT(keyStrokes, 100);
  EXPECT_GT(wrapped, 20);
  EXPECT_LT(sleepReads * 2, spinReads);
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

}  // namespace
