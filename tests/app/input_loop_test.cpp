#include "app/input_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/fake_loop.h"
#include "fakes/scripted_input.h"
#include "fakes/sim_board.h"
#include "settings/settings.h"

namespace velmorastine {

namespace {

constexpr std::uint64_t Wrap = std::uint64_t{1} << 32;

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

TEST(InputPace, IdleTimeoutTable) {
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

// Which pace a turn keeps.
TEST(InputPace, OnArrivalOnlyWithTheSettingABoardThatSignalsAndNothingHeld) {
  const struct {
    PaceFacts facts;
    bool onArrival;
    const char* note;
  } rows[] = {
      {{true, true, false}, true, "ReadOnArrival=1, a board that signals (or none at all)"},
      {{false, true, false}, false, "ReadOnArrival=0: the fixed pace"},
      {{true, false, false}, false, "a board that sets no event: the fixed pace"},
      {{true, true, true}, false, "a held-repeat button down: the fixed pace"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    EXPECT_EQ(PacesOnArrival(r.facts), r.onArrival);
  }
}

TEST(InputPace, StampsAndWaits) {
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
// The fixed pace on the input thread, over a script of answers.

TEST(InputLoopFixedPace, IdleTurnsWaitInsteadOfReadingTheClockEveryTick) {
  const Settings settings = Timings(100, 10);
  ScriptSim sim(0, 2050, {}, settings);
  sim.Run();
  const auto polls = sim.input.polls();
  ASSERT_EQ(polls, 20u);  // every 102 ms in this model: see the timing test
  EXPECT_LE(sim.sim.clock.reads, 3 * polls + 8);
  // After each poll the next turn comes at once, to read the clock afresh;
  // any other zero wait would turn the loop back into a spin.
  EXPECT_LE(sim.sim.thread.zeroWaits, static_cast<int>(polls));
  EXPECT_EQ(sim.sim.clock.periodDepth, 0);
}

// Which code a button's setting gives is KeyStroke.StrokeForButtonSendsTheLowByte's
// table; these rows show the loop sends the planned key down, then up.
TEST(InputLoopFixedPace, KeyStrokeSendsThePlannedKeyAndHolds) {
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
    ScriptSim sim(0, 150, {r.button}, settings);
    sim.Run();
    const auto keys = KeyEvents(sim.sim.trace);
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
TEST(InputLoopFixedPace, ACodeThatNamesNoKeySendsNothingAndKeepsThePace) {
  const auto polls = [](std::vector<std::int32_t> answers, std::int32_t code) {
    Settings settings = Timings(100, 10);
    settings.keyCodes[5] = code;
    ScriptSim sim(0, 1000, std::move(answers), settings);
    sim.Run();
    EXPECT_TRUE(sim.sim.keys.strokes.empty());
    return Only(sim.sim.trace, LoopEventKind::Poll);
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

TEST(InputLoopFixedPace, DownAndUpCarryTheScanCodeOfTheKey) {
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
    const Settings settings = Timings(100, 10);
    ScriptSim sim(0, 150, {r.button}, settings);
    sim.sim.layout.scanCodes[r.expected.virtualKey] = r.layoutAnswer;
    sim.Run();
    ASSERT_EQ(sim.sim.keys.strokes.size(), 2u);
    for (const KeyStroke& s : sim.sim.keys.strokes) {
      EXPECT_EQ(s.virtualKey, r.expected.virtualKey);
      EXPECT_EQ(s.scanCode, r.expected.scanCode);
      EXPECT_EQ(s.extended, r.expected.extended);
    }
    EXPECT_LE(sim.sim.layout.asked.size(), 1u) << "looked up once, before the down";
  }
}

TEST(InputLoopFixedPace, AnswersOutsideTheKeyTableSendNothing) {
  for (std::int32_t answer : {-1, -2, 128, 255, 1000, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(answer);
    const Settings settings = Timings(100, 10);
    ScriptSim sim(0, 400, {answer, answer, answer}, settings);
    sim.Run();
    EXPECT_EQ(sim.input.polls(), 3u);
    EXPECT_TRUE(KeyEvents(sim.sim.trace).empty());
  }
}

// Exact ticks in this model (a reading costs 1 ms): a poll is recorded 1 ms
// after the pacingTick read before it, which follows the pace reading that
// found the interval over; the key-down tick d is read at the key-down.
//   key-up      d + KeyOnTime + 2        (reading d + KeyOnTime + 1 ends the hold)
//   next poll   d + LoopTime + 3         (reading d + LoopTime + 1 finds it due)
//               or right after a longer hold: d + KeyOnTime + 4
//   idle polls  LoopTime + 2 apart
TEST(InputLoopFixedPace, PaceAndHoldAreTimedFromTheKeyDownTick) {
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
    ScriptSim sim(r.start, r.start + 3 * r.usedLoop + r.usedHold + 20, {0, -1, -1}, settings);
    sim.Run();
    const auto polls = Only(sim.sim.trace, LoopEventKind::Poll);
    const auto keys = KeyEvents(sim.sim.trace);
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

// New rules handed over while a stroke is held: the stroke keeps its code
// and hold, and the next poll is timed from its key-down with the new
// LoopTime (ticks as above).
TEST(InputLoopFixedPace, NewRulesApplyBetweenDartsOnly) {
  Settings settings = Timings(100, 40);
  settings.keyCodes[0] = 65;
  const Tick d = 100 + 3;  // the first poll and key-down
  ScriptSim sim(0, 400, {0, 0}, settings);
  sim.sim.thread.WakeAt(d + 10);  // the window side hands the rules over
  sim.input.onRules = [&]() {
    if (sim.sim.clock.time < d + 10) return;
    settings.keyCodes[0] = 66;
    settings.KeyOnTime = 20;
    settings.LoopTime = 60;
  };
  sim.Run();
  const LoopTrace want = {
      {1, LoopEventKind::BeginPeriod, 0},
      {d, LoopEventKind::Poll, 0},
      {d, LoopEventKind::KeyDown, 65},
      {d + 40 + 2, LoopEventKind::KeyUp, 65},
      {d + 60 + 3, LoopEventKind::Poll, 0},
      {d + 60 + 3, LoopEventKind::KeyDown, 66},
      {d + 60 + 3 + 20 + 2, LoopEventKind::KeyUp, 66},
  };
  const LoopTrace got(sim.sim.trace.begin(),
                      sim.sim.trace.begin() + std::min(sim.sim.trace.size(), want.size()));
  EXPECT_EQ(FirstDifference(got, want), "");
}

// ---------------------------------------------------------------------------
// Read on arrival, on the real input manager: records with their times
// and report numbers, to keys with their send times. In this model a
// record is read 1 ms after it arrives, and a key-down comes 3 or 4 ms
// after the clock first reads it due (the due test, the read that closes
// the dart's window, the stroke); with the fixed pace polls come every
// LoopTime + 2, and a stroke's next poll LoopTime + 4 after its key-down.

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
  std::int32_t settleTime = 10, readOnArrival = 1, loopTime = 100;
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

void RunArrivalRows(const ArrivalRow* rows, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const ArrivalRow& r = rows[i];
    SCOPED_TRACE(r.note);
    BoardSim sim(3500);
    sim.board.records = r.records;
    sim.board.eventAnswer = r.eventAnswer;
    sim.board.readAnswer = r.readAnswer;
    Settings settings = Timings(static_cast<std::uint32_t>(r.loopTime), 10);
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

TEST(InputLoopOnArrival, RecordsToKeys) {
  const ArrivalRow rows[] = {
      {"one record: read at once, its key SettleTime after its stamp",
       {{500, T20, true, 1}},
       {{Period, 514}}},
      {"SettleTime 0: sent as it is read", {{500, T20, true, 1}}, {{Period, 503}}, {}, 0},
      {"ReadOnArrival=0: the fixed pace's poll, every LoopTime + 2",
       {{500, T20, true, 1}},
       {{Period, 512}},
       {104, 206, 308, 410, 512, 616, 718},
       10,
       0},
      {"nothing for a second: the safety read", {}, {}, {1003, 2004, 3005}},
      {"a record that sets no event: read at the safety read",
       {{500, T20, true, 1, true}},
       {{Period, 1004}}},
      {"DI_BUFFEROVERFLOW: what was read still sends its key",
       {{500, T20, true, 1}},
       {{Period, 514}},
       {},
       10,
       1,
       100,
       StatusOk,
       StatusBufferOverflow},
      {"DI_POLLEDDEVICE: the fixed pace",
       {{500, T20, true, 1}},
       {{Period, 512}},
       {104, 206, 308, 410, 512, 616, 718},
       10,
       1,
       100,
       StatusPolledDevice},
  };
  RunArrivalRows(rows, sizeof rows / sizeof rows[0]);
}

// A dart is a cluster in time: the contacts within SettleTime of its first
// give one key, the lowest button's; LoopTime spaces the keys, never the
// reads.
TEST(InputLoopOnArrival, ClustersToKeys) {
  const ArrivalRow rows[] = {
      {"two contacts 3 ms apart: one key, the lowest button's",
       {{500, D07, true, 1}, {503, SI19, true, 2}},
       {{NumDecimal, 514}}},
      {"a bounce at LoopTime 1: one key",
       {{500, T20, true, 1}, {503, T20, false, 2}, {506, T20, true, 3}, {540, T20, false, 4}},
       {{Period, 513}},
       {},
       10,
       1,
       1},
      {"two darts 40 ms apart: two keys, the second LoopTime after the first",
       {{500, T20, true, 1}, {540, SI19, true, 2}},
       {{Period, 514}, {NumDecimal, 514 + 101 + 4}}},
      {"two darts 40 ms apart at LoopTime 10: each SettleTime after its own",
       {{500, T20, true, 1}, {540, SI19, true, 2}},
       {{Period, 514}, {NumDecimal, 540 + 10 + 4}},
       {},
       10,
       1,
       10},
      {"a contact 11 ms after the first: the next dart",
       {{500, T20, true, 1}, {511, SI19, true, 2}},
       {{Period, 514}, {NumDecimal, 514 + 11 + 4}},
       {},
       10,
       1,
       10},
      {"three darts stamped long before their read: three keys, in time order",
       {{520, T20, true, 1, true},
        {521, SI19, true, 2, true},
        {540, D07, true, 3, true},
        {600, T20, true, 4}},
       {{NumDecimal, 603}, {192, 603 + 101 + 2}, {Period, 603 + 101 + 2 + 101 + 4}}},
      {"a dart right after the safety read: SettleTime after it, not LoopTime",
       {{1003, T20, true, 1}},
       {{Period, 1015}}},
      {"a dart right after a release: SettleTime after it",
       {{500, T20, true, 1}, {560, T20, false, 2}, {563, SI19, true, 3}},
       {{Period, 514}, {NumDecimal, 563 + 10 + 4}},
       {},
       10,
       1,
       10},
      {"a dart within LoopTime of a key: once LoopTime has passed since it",
       {{500, T20, true, 1}, {560, SI19, true, 2}},
       {{Period, 514}, {NumDecimal, 514 + 101 + 4}}},
      {"SettleTime 300 at LoopTime 100: not cut to LoopTime",
       {{500, D07, true, 1}, {750, SI19, true, 2}},
       {{NumDecimal, 800 + 4}},
       {},
       300},
  };
  RunArrivalRows(rows, sizeof rows / sizeof rows[0]);
}

// Records that lie waiting, read together: cluster by cluster, one key each.
TEST(InputLoopOnArrival, ABacklogReadTogetherGivesOneKeyPerDart) {
  BoardSim sim(3000);
  // Silent records: read together at the safety read.
  sim.board.records = {{300, T20, true, 1, true},
                       {301, D07, true, 2, true},
                       {400, SI19, true, 3, true},
                       {500, D07, true, 4, true}};
  Settings settings = Timings(10, 5);
  settings.ReadOnArrival = 1;
  sim.Run(settings);
  const auto downs = KeyDownsOf(sim.sim.trace);
  ASSERT_EQ(downs.size(), 3u);
  EXPECT_EQ(downs[0].first, 192) << "T20 and D07 1 ms apart: the lower button, D07";
  EXPECT_EQ(downs[1].first, NumDecimal);
  EXPECT_EQ(downs[2].first, 192);
  EXPECT_GT(downs[1].second - downs[0].second, 10u);
  EXPECT_GT(downs[2].second - downs[1].second, 10u);
}

// ReadOnArrival=0 brings back the fixed pace exactly: the same trace as a
// board that was never given the event, whatever the records.
TEST(InputLoopOnArrival, ReadOnArrivalOffLeavesTodaysTrace) {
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
    EXPECT_EQ(sim.sim.thread.boardWakes, 0);
  }
  EXPECT_EQ(FirstDifference(traces[0], traces[1]), "");
  EXPECT_EQ(Only(traces[1], LoopEventKind::KeyDown).size(), 4u)
      << "two darts (the first two contacts in one read) and two repeats";
}

// A dart thrown while a held-repeat button is down waits for the fixed
// pace's poll, and the repeats keep their schedule: the first more than
// 100 ms after the press, then 1000 ms after that deadline, then 333.
TEST(InputLoopOnArrival, ARecordDuringAHeldButtonsRepeatKeepsTheFixedPace) {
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
  const Tick within[] = {100 + 4, 100 + 4, 100 + 4, 100 + 4, 10 + 4};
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
}

}  // namespace

}  // namespace velmorastine
