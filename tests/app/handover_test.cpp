#include "app/handover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace velmorastine {

namespace {

// A set whose every value is n, so that a set taken whole reads n
// throughout, and one made of two sets does not.
void Fill(DartRules& rules, std::int32_t n) {
  rules.settings.LoopTime = n;
  rules.settings.KeyOnTime = n;
  for (std::int32_t& code : rules.settings.keyCodes) code = n;
  rules.maps.count = 1;
  for (std::int32_t& code : rules.maps.maps[0].keyCodes) code = n;
}

bool Whole(const DartRules& rules, std::int32_t n) {
  if (rules.settings.LoopTime != n || rules.settings.KeyOnTime != n) return false;
  for (std::int32_t code : rules.settings.keyCodes)
    if (code != n) return false;
  for (std::int32_t code : rules.maps.maps[0].keyCodes)
    if (code != n) return false;
  return true;
}

TEST(Handover, TheInputThreadTakesTheNewestSetAndKeepsItUntilItTakesAgain) {
  auto exchange = std::make_unique<RulesExchange>();
  EXPECT_EQ(exchange->TakeNewest().settings.LoopTime, DefaultSettings().LoopTime)
      << "before anything is published: the built-in settings";
  Fill(exchange->Draft(), 1);
  exchange->Publish();
  Fill(exchange->Draft(), 2);
  exchange->Publish();
  EXPECT_TRUE(Whole(exchange->TakeNewest(), 2)) << "a set published and never taken is passed over";
  Fill(exchange->Draft(), 3);
  exchange->Publish();
  EXPECT_TRUE(Whole(exchange->InForce(), 2)) << "a publish alone changes nothing in force";
  Fill(exchange->Draft(), 4);  // being made, not published
  EXPECT_TRUE(Whole(exchange->TakeNewest(), 3));
  EXPECT_TRUE(Whole(exchange->TakeNewest(), 3)) << "nothing newer: the same set";
}

// Two real threads: every set the input thread takes is one set whole, and
// never older than the one before.
TEST(Handover, ADartJudgedDuringASwapSeesOneSet) {
  auto exchange = std::make_unique<RulesExchange>();
  Fill(exchange->Draft(), 0);
  exchange->Publish();
  constexpr std::int32_t Sets = 3000;
  std::atomic<bool> done{false};
  std::thread window([&]() {
    for (std::int32_t n = 1; n <= Sets; ++n) {
      Fill(exchange->Draft(), n);
      exchange->Publish();
    }
    done = true;
  });
  std::int32_t last = 0, mixed = 0, backwards = 0, taken = 0;
  while (!done || last != Sets) {
    const DartRules& rules = exchange->TakeNewest();
    const std::int32_t n = rules.settings.LoopTime;
    if (!Whole(rules, n)) ++mixed;
    if (n < last) ++backwards;
    last = n;
    ++taken;
  }
  window.join();
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ(backwards, 0);
  EXPECT_GT(taken, 0);
}

TEST(Handover, CommandsAreTakenOnceEach) {
  CommandFlags commands;
  EXPECT_EQ(commands.TakeAll(), 0u);
  commands.Raise(InputCommand::DevicesChanged);
  commands.Raise(InputCommand::DevicesChanged);
  commands.WantPaused(true);
  const std::uint32_t taken = commands.TakeAll();
  EXPECT_TRUE(Has(taken, InputCommand::DevicesChanged)) << "raised twice, taken as one";
  EXPECT_TRUE(Has(taken, InputCommand::PauseChanged));
  EXPECT_FALSE(Has(taken, InputCommand::Close));
  EXPECT_TRUE(commands.WantsPaused());
  EXPECT_EQ(commands.TakeAll(), 0u);
}

TEST(Handover, ReportsArriveInOrderAndAFullRingDropsAndCounts) {
  auto ring = std::make_unique<ReportRing>();
  bool wake = false;
  for (std::uint32_t i = 0; i < ReportRing::Capacity + 3; ++i) {
    InputReport report = BoardStateReport(BoardState::Ready);
    report.dart.button = static_cast<std::int32_t>(i);
    ring->Push(report, &wake);
    EXPECT_EQ(wake, i == 0) << "one wake-up until the window side is woken";
  }
  EXPECT_EQ(ring->TakeDropped(), 3u);
  EXPECT_EQ(ring->TakeDropped(), 0u);
  ring->Woken();
  InputReport report{};
  for (std::uint32_t i = 0; i < ReportRing::Capacity; ++i) {
    ASSERT_TRUE(ring->Take(&report));
    EXPECT_EQ(report.dart.button, static_cast<std::int32_t>(i));
  }
  EXPECT_FALSE(ring->Take(&report));
  ring->Push(report, &wake);
  EXPECT_TRUE(wake) << "woken: the next push asks again";
  ring->Push(report, &wake);
  EXPECT_FALSE(wake);
  ring->WakeFailed();
  ring->Push(report, &wake);
  EXPECT_TRUE(wake) << "a wake-up that could not be given is asked for again";
}

// A dart's report carries its texts, not pointers into the input thread's
// set, which a later swap may reuse.
TEST(Handover, ADartsReportCopiesItsSection) {
  char section[] = "dartsgame.exe";
  DartReport dart{24, 190, section, DartFate::Sent};
  dart.elevatedProgram = "game.exe";
  char program[] = "game.exe";
  dart.program = program;
  dart.time = WallTime{2027, 1, 3, 23, 59, 59, 999, -300};
  const InputReport report = DartToReport(dart, BoardState::Lost);
  section[0] = 'X';
  program[0] = 'X';
  EXPECT_STREQ(report.program, "game.exe");
  EXPECT_EQ(report.dart.program, nullptr);
  EXPECT_EQ(report.dart.time.millisecond, 999);
  EXPECT_EQ(report.dart.time.utcOffsetMinutes, -300);
  EXPECT_EQ(report.kind, InputReportKind::Dart);
  EXPECT_EQ(report.boardState, BoardState::Lost);
  EXPECT_TRUE(report.hasSection);
  EXPECT_STREQ(report.section, "dartsgame.exe");
  EXPECT_EQ(report.dart.mapSection, nullptr);
  EXPECT_EQ(report.dart.elevatedProgram, nullptr);
  EXPECT_TRUE(report.gameElevated);
  EXPECT_FALSE(
      DartToReport(DartReport{0, 79, nullptr, DartFate::Paused}, BoardState::Ready).hasSection)
      << "the built-in key: no section";
}

// Two real threads through the ring: every report arrives once, in order,
// or is counted as dropped.
TEST(Handover, ReportsCrossThreadsWhole) {
  auto ring = std::make_unique<ReportRing>();
  constexpr std::int32_t Reports = 20000;
  std::thread input([&]() {
    bool wake = false;
    for (std::int32_t i = 0; i < Reports; ++i) {
      InputReport report = BoardStateReport(BoardState::Ready);
      report.dart.button = i;
      report.dart.code = -i;
      ring->Push(report, &wake);
    }
  });
  std::int32_t received = 0, last = -1, torn = 0, disordered = 0;
  std::uint32_t dropped = 0;
  InputReport report{};
  while (received + static_cast<std::int32_t>(dropped) < Reports) {
    dropped += ring->TakeDropped();
    if (!ring->Take(&report)) continue;
    if (report.dart.code != -report.dart.button) ++torn;
    if (report.dart.button <= last) ++disordered;
    last = report.dart.button;
    ++received;
  }
  input.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(disordered, 0);
}

// Two real threads, the window side taking only when woken: once every
// wake-up is served, nothing is left in the ring, however a push and the
// last take of a wake-up meet.
TEST(Handover, NoReportIsLeftWithoutAWakeUp) {
  constexpr int Trials = 300, Reports = 40;
  int stranded = 0;
  for (int trial = 0; trial < Trials; ++trial) {
    auto ring = std::make_unique<ReportRing>();
    std::atomic<int> wakes{0};
    std::atomic<bool> done{false};
    std::thread input([&]() {
      bool wake = false;
      for (int i = 0; i < Reports; ++i) {
        ring->Push(BoardStateReport(BoardState::Ready), &wake);
        if (wake) ++wakes;
        if (i % 3 == 0) std::this_thread::yield();
      }
      done = true;
    });
    int served = 0;
    InputReport report{};
    for (;;) {
      const bool finished = done;
      if (wakes > served) {
        served = wakes;
        ring->Woken();
        while (ring->Take(&report)) {
        }
      } else if (finished) {
        break;
      }
    }
    input.join();
    if (ring->Take(&report)) ++stranded;
  }
  EXPECT_EQ(stranded, 0) << "of " << Trials << " trials";
}

}  // namespace

}  // namespace velmorastine
