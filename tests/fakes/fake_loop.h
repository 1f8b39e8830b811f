// A simulation of everything the main loop touches: clock, message queue,
// key strokes and the input object, all writing to one event trace.
//
// Time model. Simulated time is a 64-bit count of milliseconds; the clock
// reports it modulo 2^32, so a run may start just before the wrap. Every
// clock reading returns the current millisecond and then lets 1 ms pass, so
// a loop that reads the clock in every turn sees each tick exactly once and
// busy-waits end. Peek, the pace test's arithmetic, Poll and the key calls
// take no time; a dispatched message takes its scripted cost (a menu held
// open, say). Events are recorded at the simulated time they happen.
//
// Two ways to wait for input:
// - Spin: WaitForInput returns at once, which makes the loop exactly the
//   busy loop that reads the clock in every idle turn.
// - Sleep: WaitForInput returns at once when a message is waiting, else
//   lets time run to the next arrival or to the timeout, whichever is first.
//   The loop computes the timeout from its last clock reading, so the wait
//   counts it from that reading: it ends the moment the clock would read
//   the due tick. (A real wait starts microseconds after the reading, below
//   the clock's resolution; the 1 ms a reading costs here is the model's.)
//   With earlyWakes set it also returns at random earlier moments, as a real
//   wait may.
//
// The board's event (SimSignal) is set at each time of its list; a wait
// given the event ends at the next of them, and a wait or a Take that
// finds it set resets it, as for an auto-reset event. In the spinning mode
// a wait only tells whether it is set.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "app/main_loop.h"
#include "fakes/fake_key_layout.h"
#include "platform/board_signal.h"
#include "platform/clock.h"
#include "platform/key_sender.h"
#include "platform/message_pump.h"
#include "settings/game_maps.h"

enum class LoopEventKind { BeginPeriod, EndPeriod, Message, Poll, KeyDown, KeyUp };

struct LoopEvent {
  Tick tick;
  LoopEventKind kind;
  std::int64_t value;  // message number, button answered, or virtual key

  bool operator==(const LoopEvent& o) const {
    return tick == o.tick && kind == o.kind && value == o.value;
  }
};

using LoopTrace = std::vector<LoopEvent>;

class SimClock final : public Clock {
 public:
  SimClock(LoopTrace& trace, std::uint64_t start) : time(start), trace_(trace) {}

  Tick Now() override {
    lastReading = time;
    ++reads;
    ++time;
    return static_cast<Tick>(lastReading);
  }
  void BeginPeriod() override {
    ++periodDepth;
    Record(LoopEventKind::BeginPeriod, 0);
  }
  void EndPeriod() override {
    --periodDepth;
    Record(LoopEventKind::EndPeriod, 0);
  }

  void Record(LoopEventKind kind, std::int64_t value) {
    trace_.push_back({static_cast<Tick>(time), kind, value});
  }

  std::uint64_t time;
  std::uint64_t lastReading = 0;
  std::uint64_t reads = 0;
  int periodDepth = 0;

 private:
  LoopTrace& trace_;
};

struct ScriptedMessage {
  std::uint64_t arrival;  // simulated time at which it enters the queue
  std::uint32_t message;
  std::uintptr_t wParam;
  std::uint32_t dispatchCost = 0;  // ms its handler runs
  // Sent from another thread: handled inside the peek that finds it, which
  // takes nothing for it, as PeekMessage handles a sent message.
  bool sent = false;
};

inline ScriptedMessage Quit(std::uint64_t arrival, std::uintptr_t code = 0) {
  return {arrival, MessageQuit, code};
}

enum class WaitMode { Spin, Sleep };

// The board's auto-reset event on the simulated clock.
class SimSignal final : public BoardSignal {
 public:
  explicit SimSignal(SimClock& clock) : clock_(clock) {}

  EventHandle Event() override { return this; }
  bool Take() override {
    ++takes;
    return Reset();
  }

  // Resets the event when it is set, now: true when it was.
  bool Reset() {
    bool wasSet = false;
    for (; next_ < setTimes.size() && setTimes[next_] <= clock_.time; ++next_) wasSet = true;
    return wasSet;
  }
  // The next time it is set, or UINT64_MAX.
  std::uint64_t NextSet() const {
    for (std::size_t i = next_; i < setTimes.size(); ++i)
      if (setTimes[i] > clock_.time) return setTimes[i];
    return UINT64_MAX;
  }

  std::vector<std::uint64_t> setTimes;  // in order, on the unwrapped clock
  int takes = 0;

 private:
  SimClock& clock_;
  std::size_t next_ = 0;
};

class ScriptedPump final : public MessagePump {
 public:
  // The script must be ordered by arrival.
  ScriptedPump(SimClock& clock, SimSignal& signal, std::vector<ScriptedMessage> script,
               WaitMode mode)
      : script_(std::move(script)), clock_(clock), signal_(signal), mode_(mode) {}

  bool Peek(Message* taken) override {
    ++peeks;
    while (Pending() && script_[next_].sent) {
      last_ = script_[next_++];
      Handle();
    }
    if (!Pending()) return false;
    last_ = script_[next_++];
    *taken = {last_.message, last_.wParam};
    return true;
  }
  void Dispatch() override {
    ++dispatches;
    Handle();
  }
  bool WaitForInput(std::uint32_t timeoutMs, EventHandle event) override {
    ++waits;
    if (timeoutMs == 0) ++zeroTimeouts;
    if (clock_.periodDepth != 1) ++waitsOutsidePeriod;
    if (event != nullptr && event != signal_.Event()) ++foreignEvents;
    const bool onEvent = event == signal_.Event();
    if (onEvent) ++eventWaits;
    // A set event answers first, as it does before the queue.
    if (onEvent && signal_.Reset()) return true;
    if (mode_ == WaitMode::Spin || Pending()) return false;
    std::uint64_t end = clock_.lastReading + timeoutMs;
    if (next_ < script_.size()) end = std::min(end, script_[next_].arrival);
    if (onEvent) end = std::min(end, signal_.NextSet());
    end = std::max(end, clock_.time);
    if (earlyWakes && end > clock_.time)
      end = clock_.time + std::uniform_int_distribution<std::uint64_t>(0, end - clock_.time)(wake_);
    clock_.time = end;
    return onEvent && signal_.Reset();
  }

  // What the window procedure does with a message, if anything, such as
  // noting a tray request: when it is dispatched, or for a sent message
  // inside the peek.
  std::function<void(const ScriptedMessage&)> handler;
  bool earlyWakes = false;
  int peeks = 0;
  int dispatches = 0;
  int waits = 0;
  int zeroTimeouts = 0;
  int waitsOutsidePeriod = 0;
  int eventWaits = 0;     // waits that were given the board's event
  int foreignEvents = 0;  // waits given some other event: never

 private:
  void Handle() {
    clock_.Record(LoopEventKind::Message, last_.message);
    clock_.time += last_.dispatchCost;
    if (handler) handler(last_);
  }
  bool Pending() const { return next_ < script_.size() && script_[next_].arrival <= clock_.time; }

  std::vector<ScriptedMessage> script_;
  std::size_t next_ = 0;
  ScriptedMessage last_{};
  SimClock& clock_;
  SimSignal& signal_;
  WaitMode mode_;
  std::mt19937 wake_{12345u};
};

// Traces the virtual key of each stroke and keeps the strokes, down and up
// in turn, whole.
class RecordingKeys final : public KeySender {
 public:
  explicit RecordingKeys(SimClock& clock) : clock_(clock) {}
  void KeyDown(const KeyStroke& stroke) override {
    clock_.Record(LoopEventKind::KeyDown, stroke.virtualKey);
    strokes.push_back(stroke);
  }
  void KeyUp(const KeyStroke& stroke) override {
    clock_.Record(LoopEventKind::KeyUp, stroke.virtualKey);
    strokes.push_back(stroke);
  }

  std::vector<KeyStroke> strokes;

 private:
  SimClock& clock_;
};

// A record the board receives, on the unwrapped clock, with the time
// stamp it carries.
struct SimArrival {
  std::uint64_t at;
  Tick stamp;
};

// Answers one scripted button per poll (-1 once the script runs out); the
// poll's own status alternates between success and failure, which the loop
// must ignore. A board that signals (the default) sets the event at each
// arrival; a poll reads every record that has arrived, and the oldest one
// after it is the first unread. Holding after a poll is scripted too.
class ScriptedInput {
 public:
  ScriptedInput(SimClock& clock, std::vector<std::int32_t> answers)
      : answers_(std::move(answers)), clock_(clock) {}

  HResult Poll() {
    answer_ = polls_ < answers_.size() ? answers_[polls_] : -1;
    holding_ = polls_ < holds.size() && holds[polls_];
    readUpTo_ = clock_.time;
    clock_.Record(LoopEventKind::Poll, answer_);
    return (polls_++ % 2 == 0) ? StatusOk : StatusFail;
  }
  std::int32_t GetFiredButton() const { return answer_; }
  bool BoardSignals() const { return signals; }
  bool KeepsPace() const { return holding_; }
  bool FirstUnreadStamp(Tick* stamp) {
    ++peeks;
    for (const SimArrival& a : arrivals) {
      if (a.at > clock_.time) break;
      if (a.at <= readUpTo_) continue;
      *stamp = a.stamp;
      return true;
    }
    return false;
  }
  // The stroke the settings give, unless a test plans its own; a code
  // that names no key sends nothing, as the session judges.
  DartReport Judge(std::int32_t button) {
    DartReport dart{button, settings->keyCodes[button], nullptr, DartFate::NoKey};
    if (plan) {
      if (plan(button, &planned_)) dart.fate = DartFate::Sent;
    } else if (CodeSendsKey(dart.code)) {
      planned_ = StrokeForButton(*settings, nullptr, button, *layout);
      dart.fate = DartFate::Sent;
    }
    return dart;
  }
  void Tell(const DartReport& dart) { told.push_back(dart); }
  PlannedStroke StrokeOf(const DartReport&) const { return planned_; }
  void ServeRequests() {
    ++serves_;
    if (onServe) onServe();
  }
  std::size_t polls() const { return polls_; }
  std::size_t serves() const { return serves_; }

  // Runs at each serve, as a served request would (a reload, say).
  std::function<void()> onServe;
  std::function<bool(std::int32_t, PlannedStroke*)> plan;
  const Settings* settings = nullptr;  // set by the run
  KeyLayout* layout = nullptr;
  bool signals = true;
  std::vector<SimArrival> arrivals;  // in order of arrival
  std::vector<bool> holds;           // after each poll
  std::vector<DartReport> told;      // every dart judged, in order
  int peeks = 0;

 private:
  PlannedStroke planned_{};
  std::vector<std::int32_t> answers_;
  std::size_t polls_ = 0;
  std::size_t serves_ = 0;
  std::int32_t answer_ = -1;
  bool holding_ = false;
  std::uint64_t readUpTo_ = 0;  // the last poll's time: the records up to it are read
  SimClock& clock_;
};

inline std::vector<LoopEvent> Only(const LoopTrace& trace, LoopEventKind kind) {
  std::vector<LoopEvent> out;
  for (const LoopEvent& e : trace)
    if (e.kind == kind) out.push_back(e);
  return out;
}

// The key-downs and key-ups of a trace, in order.
inline std::vector<LoopEvent> KeyEvents(const LoopTrace& trace) {
  std::vector<LoopEvent> out;
  for (const LoopEvent& e : trace)
    if (e.kind == LoopEventKind::KeyDown || e.kind == LoopEventKind::KeyUp) out.push_back(e);
  return out;
}

// One simulated run of the loop.
struct LoopSim {
  LoopSim(std::uint64_t start, std::vector<ScriptedMessage> messages,
          std::vector<std::int32_t> answers, WaitMode mode)
      : clock(trace, start),
        signal(clock),
        pump(clock, signal, std::move(messages), mode),
        keys(clock),
        input(clock, std::move(answers)) {}

  std::uintptr_t Run(const Settings& settings) {
    const LoopPlatform platform{clock, pump, keys, layout, signal};
    if (input.signals)
      for (const SimArrival& a : input.arrivals)
        if (signal.setTimes.empty() || signal.setTimes.back() != a.at)
          signal.setTimes.push_back(a.at);
    input.settings = &settings;
    input.layout = &layout;
    return RunMainLoop(platform, input, settings);
  }

  LoopTrace trace;
  SimClock clock;
  SimSignal signal;
  ScriptedPump pump;
  RecordingKeys keys;
  FakeKeyLayout layout;
  ScriptedInput input;
};
