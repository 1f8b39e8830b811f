// The one hand-over between the window side and the input thread. The
// input thread owns the board and sends the keys; the window side owns the
// windows, the menus and the files. They meet only here, in three one-way
// channels, none of them a record that both sides change:
// - the rules (the settings and the game maps in force): the window side
//   fills a draft and publishes it whole; the input thread takes the
//   newest between two darts, so a dart is judged wholly by one set. A
//   triple buffer: neither side ever waits for the other.
// - the commands (pause or resume, a device change, the close): flags the
//   window side raises, then the input thread's wake event; the thread
//   takes them all at its next turn.
// - the reports (each dart told, each change of the board's state): a
//   bounded ring that the input thread fills and the window side empties
//   after one posted message. A full ring drops the report and counts it:
//   the input thread never waits for the window side.
#pragma once

#include <atomic>
#include <cstdint>

#include "dart/report.h"
#include "input/input_manager.h"
#include "settings/game_maps.h"
#include "settings/settings.h"

namespace velmorastine {

// What a dart is judged by.
struct DartRules {
  Settings settings;
  GameMaps maps;
};

class RulesExchange {
 public:
  RulesExchange();
  RulesExchange(const RulesExchange&) = delete;
  RulesExchange& operator=(const RulesExchange&) = delete;

  // --- The window side ---
  // The set being made: whatever it held before, to be filled whole.
  DartRules& Draft() { return slots_[draft_]; }
  // Hands the draft over as the newest set; a set published before and not
  // yet taken is passed over.
  void Publish();

  // --- The input thread ---
  // The newest set published, taken now; the set in force until the next
  // call. Call it between two darts only.
  const DartRules& TakeNewest();
  // The set in force, as the last TakeNewest took it.
  const DartRules& InForce() const { return slots_[inForce_]; }

 private:
  static constexpr std::uint8_t Fresh = 0x80;  // the middle slot holds a set not yet taken
  static constexpr std::uint8_t Index = 0x03;

  DartRules slots_[3];
  std::uint8_t draft_ = 0;               // the window side's alone
  std::atomic<std::uint8_t> middle_{1};  // passed between the two sides
  std::uint8_t inForce_ = 2;             // the input thread's alone
};

// What the window side asks of the input thread.
enum class InputCommand : std::uint32_t {
  DevicesChanged = 1u << 0,  // a device arrived or went
  PauseChanged = 1u << 1,    // the wanted pause differs: see Paused()
  Close = 1u << 2,           // end the thread: release the devices, return
};

class CommandFlags {
 public:
  // The window side: raises the command (the caller then wakes the thread).
  void Raise(InputCommand command) {
    flags_.fetch_or(static_cast<std::uint32_t>(command), std::memory_order_acq_rel);
  }
  void WantPaused(bool paused) {
    paused_.store(paused, std::memory_order_release);
    Raise(InputCommand::PauseChanged);
  }
  // The input thread: every command raised since the last call.
  std::uint32_t TakeAll() { return flags_.exchange(0, std::memory_order_acq_rel); }
  bool WantsPaused() const { return paused_.load(std::memory_order_acquire); }

 private:
  std::atomic<std::uint32_t> flags_{0};
  std::atomic<bool> paused_{false};
};

inline bool Has(std::uint32_t taken, InputCommand command) {
  return (taken & static_cast<std::uint32_t>(command)) != 0;
}

// What the input thread tells the window side.
enum class InputReportKind : std::uint8_t {
  Dart,        // a dart was judged (and, if sent, its stroke went out)
  BoardState,  // the board's state changed
};

// Room for a program's file name (MAX_PATH).
constexpr std::size_t ProgramNameCapacity = 260;

struct InputReport {
  InputReportKind kind;
  BoardState boardState;  // after the dart or the change
  // A dart as judged; its pointers are null here, their texts copied below.
  DartReport dart;
  bool hasSection;                      // a section served the key
  char section[MaxMapSectionName + 1];  // which, when hasSection
  bool gameElevated;                    // the program in front runs higher
  // The program in front's file name (ANSI code page), "" when unknown; a
  // longer name is cut.
  AnsiChar program[ProgramNameCapacity];
};

// A single-producer, single-consumer ring: the input thread pushes, the
// window side takes. One wake-up waits for the window side at a time: the
// push that finds none waiting asks for one; the window side, before it
// takes what waits, says it was woken, so that a report pushed while it
// takes asks for the next.
class ReportRing {
 public:
  static constexpr std::uint32_t Capacity = 64;  // a power of two

  // The input thread: false when the ring is full (the report is dropped
  // and counted). *wake tells whether the window side must be woken.
  bool Push(const InputReport& report, bool* wake);
  // The input thread: the wake-up asked for could not be given (a full
  // message queue); the next push asks again.
  void WakeFailed() { wakeWaiting_.store(false); }
  // The window side: woken, it takes every report that waits.
  void Woken() { wakeWaiting_.store(false); }
  // The window side: the oldest report, false when none waits.
  bool Take(InputReport* report);
  // Reports dropped so far, and the count taken back to 0.
  std::uint32_t TakeDropped() { return dropped_.exchange(0, std::memory_order_acq_rel); }

 private:
  InputReport slots_[Capacity];
  std::atomic<std::uint32_t> head_{0};  // the next to write; the input thread's
  std::atomic<std::uint32_t> tail_{0};  // the next to take; the window side's
  std::atomic<std::uint32_t> dropped_{0};
  // Sequentially consistent, with the head: a push either finds the wake-up
  // taken, and asks for another, or its report is seen by the take that
  // follows the window side's Woken.
  std::atomic<bool> wakeWaiting_{false};
};

// The three channels together: what the run hands both sides.
struct Handover {
  RulesExchange rules;
  CommandFlags commands;
  ReportRing reports;
};

// A dart's report for the ring: its texts copied, its pointers cleared.
InputReport DartToReport(const DartReport& dart, BoardState boardState);
InputReport BoardStateReport(BoardState boardState);

}  // namespace velmorastine
