// A simulation of the two sides of a run on one simulated clock: the
// window side's message queue (ScriptedPump), the input thread
// (SimInputThread), its key strokes and the board's event, all writing to
// one event trace.
//
// Time model. Simulated time is a 64-bit count of milliseconds; the clock
// reports it modulo 2^32, so a run may start just before the wrap. Every
// clock reading returns the current millisecond and then lets 1 ms pass, so
// a loop that reads the clock in every turn sees each tick exactly once and
// busy-waits end. Peek, the pace's arithmetic, Poll and the key calls take
// no time; a dispatched message takes its scripted cost (a menu held open,
// say), during which the input thread runs on, as a thread of its own
// does. Events are recorded at the simulated time they happen.
//
// The input thread runs a turn whenever its wait ends: its timeout, counted
// from the turn's last clock reading (the moment the clock would read the
// due tick), its wake event, or, when the turn asked for it, the board's
// event (SimSignal), which is set at each time of its list and reset by the
// wait that it ends, as an auto-reset event is. The window side's waits end
// at the next message, or at a report the input thread posted.
//
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "app/pace.h"
#include "fakes/fake_key_layout.h"
#include "platform/clock.h"
#include "platform/input_thread.h"
#include "platform/key_sender.h"
#include "platform/message_pump.h"
#include "settings/game_maps.h"

namespace velmorastine {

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
  WallTime wall = {2027, 1, 3, 9, 30, 0, 0, 60};
  WallTime LocalNow() override { return wall; }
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

// The board's auto-reset event on the simulated clock.
class SimSignal final {
 public:
  explicit SimSignal(SimClock& clock) : clock_(clock) {}

  EventHandle Event() { return this; }

  // Resets the event when it is set, now: true when it was.
  bool Reset() {
    bool wasSet = false;
    for (; next_ < setTimes.size() && setTimes[next_] <= clock_.time; ++next_) wasSet = true;
    return wasSet;
  }
  bool IsSet() const { return next_ < setTimes.size() && setTimes[next_] <= clock_.time; }
  // The next time it is set, or UINT64_MAX.
  std::uint64_t NextSet() const {
    for (std::size_t i = next_; i < setTimes.size(); ++i)
      if (setTimes[i] > clock_.time) return setTimes[i];
    return UINT64_MAX;
  }

  std::vector<std::uint64_t> setTimes;  // in order, on the unwrapped clock

 private:
  SimClock& clock_;
  std::size_t next_ = 0;
};

// The run's work is the product's, built without RTTI, whose dynamic type
// the sanitizer cannot check: the calls into it are left out of that one
// check.
#define VELMORASTINE_CALLS_PRODUCT_OBJECTS __attribute__((no_sanitize("vptr")))

// The input thread on the simulated clock. Start runs Begin at once; the
// turns run whenever the other side lets time pass (RunUntil), or a test
// does.
class SimInputThread final : public InputThread {
 public:
  SimInputThread(SimClock& clock, SimSignal& signal) : clock_(clock), signal_(signal) {}

  VELMORASTINE_CALLS_PRODUCT_OBJECTS
  HResult Start(InputWork& work, EventHandle boardEvent, WindowHandle window) override {
    ++starts;
    if (refuse < 0) return refuse;
    boardEvent_ = boardEvent;
    window_ = window;
    onThread_ = true;
    const HResult status = work.Begin();
    onThread_ = false;
    if (status < 0) return status;
    work_ = &work;
    running_ = true;
    woken_ = true;  // the first turn comes at once
    return status;
  }
  void WakeInput() override { woken_ = true; }
  // A wake the other side gives at that time, as a test scripts it.
  void WakeAt(std::uint64_t at) { wakes_.push_back(at); }
  bool WakeWindow() override {
    ++windowWakes;
    windowWoken = true;
    return true;
  }
  bool Join(std::uint32_t) override {
    ++joins;
    RunDue();
    return !running_;
  }

  // The time of the next turn, or UINT64_MAX once the thread has ended.
  std::uint64_t NextTurn() const {
    if (!running_) return UINT64_MAX;
    if (woken_) return clock_.time;
    std::uint64_t at = wakeAt_;
    for (std::uint64_t w : wakes_) at = std::min(at, std::max(w, clock_.time));
    if (onBoard_ && boardEvent_ != nullptr)
      at = signal_.IsSet() ? clock_.time : std::min(at, signal_.NextSet());
    return std::max(at, clock_.time);
  }
  // Every turn due by now, or by limit when later: a thread that is due
  // in every millisecond (LoopTime 0) still lets the other side run.
  VELMORASTINE_CALLS_PRODUCT_OBJECTS
  void RunDue(std::uint64_t limit = 0) {
    limit = std::max(limit, clock_.time);
    while (running_ && NextTurn() <= clock_.time && clock_.time <= limit) {
      WaitEnd ended = WaitEnd::Timeout;
      for (std::size_t i = 0; i < wakes_.size(); ++i) {
        if (wakes_[i] > clock_.time) continue;
        wakes_.erase(wakes_.begin() + static_cast<std::ptrdiff_t>(i));
        woken_ = true;
        break;
      }
      if (woken_) {
        woken_ = false;
        ended = WaitEnd::Woken;
      } else if (onBoard_ && boardEvent_ != nullptr && signal_.Reset()) {
        ended = WaitEnd::Board;
      }
      ++turns;
      if (ended == WaitEnd::Board) ++boardWakes;
      onThread_ = true;
      const InputWait wait = work_->Turn(ended);
      if (wait.stop) {
        running_ = false;
        ending_ = true;
        work_->End();
        ending_ = false;
        onThread_ = false;
        return;
      }
      onThread_ = false;
      if (wait.timeoutMs == 0) ++zeroWaits;
      if (wait.onBoard && boardEvent_ == nullptr) ++eventlessBoardWaits;
      wakeAt_ = clock_.lastReading + wait.timeoutMs;
      onBoard_ = wait.onBoard;
    }
  }
  // Lets time run to end, with every turn due on the way.
  void RunUntil(std::uint64_t end) {
    for (;;) {
      RunDue(end);
      const std::uint64_t next = NextTurn();
      if (next > end) break;
      clock_.time = std::max(clock_.time, next);
    }
    clock_.time = std::max(clock_.time, end);
  }
  bool Running() const { return running_; }
  WindowHandle Window() const { return window_; }
  // What runs on the input thread: true while Begin, a turn or End runs;
  // Ending() while End does.
  bool OnThread() const { return onThread_; }
  bool Ending() const { return ending_; }

  bool windowWoken = false;  // a report was posted and not yet taken
  int starts = 0, joins = 0, turns = 0, boardWakes = 0, zeroWaits = 0, windowWakes = 0;
  HResult refuse = StatusOk;    // negative: the thread cannot be made, and Start answers it
  int eventlessBoardWaits = 0;  // a wait on a board event the thread was not given

 private:
  SimClock& clock_;
  SimSignal& signal_;
  InputWork* work_ = nullptr;
  EventHandle boardEvent_ = nullptr;
  WindowHandle window_ = nullptr;
  bool running_ = false;
  bool woken_ = false;
  bool onBoard_ = false;
  bool onThread_ = false;
  bool ending_ = false;
  std::uint64_t wakeAt_ = 0;
  std::vector<std::uint64_t> wakes_;
};

// The message the input thread's reports arrive as in the simulation.
constexpr std::uint32_t SimReportsMessage = 0x8065;

// The window side's queue: the script, and the input thread's posted
// reports (SimReportsMessage), which come first.
class ScriptedPump final : public MessagePump {
 public:
  // The script must be ordered by arrival.
  ScriptedPump(SimClock& clock, SimInputThread& thread, std::vector<ScriptedMessage> script)
      : script_(std::move(script)), clock_(clock), thread_(thread) {}

  bool Peek(Message* taken) override {
    ++peeks;
    thread_.RunDue();
    while (Pending() && script_[next_].sent) {
      last_ = script_[next_++];
      Handle();
    }
    if (thread_.windowWoken) {
      thread_.windowWoken = false;
      last_ = ScriptedMessage{clock_.time, SimReportsMessage, 0};
      *taken = {last_.message, last_.wParam};
      return true;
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
    if (event != nullptr) ++eventWaits;
    const std::uint64_t end = clock_.lastReading + timeoutMs;
    for (;;) {
      thread_.RunDue();
      if (Pending() || thread_.windowWoken || clock_.time >= end) return false;
      std::uint64_t next = std::min(end, thread_.NextTurn());
      if (next_ < script_.size()) next = std::min(next, script_[next_].arrival);
      clock_.time = std::max(clock_.time, next);
    }
  }

  // What the window procedure does with a message, if anything, such as
  // noting a tray request: when it is dispatched, or for a sent message
  // inside the peek.
  std::function<void(const ScriptedMessage&)> handler;
  int peeks = 0;
  int dispatches = 0;
  int waits = 0;
  int eventWaits = 0;  // waits given an event: the window side has none

 private:
  void Handle() {
    clock_.Record(LoopEventKind::Message, last_.message);
    // The input thread runs on while the handler does.
    thread_.RunUntil(clock_.time + last_.dispatchCost);
    if (handler) handler(last_);
  }
  bool Pending() const { return next_ < script_.size() && script_[next_].arrival <= clock_.time; }

  std::vector<ScriptedMessage> script_;
  std::size_t next_ = 0;
  ScriptedMessage last_{};
  SimClock& clock_;
  SimInputThread& thread_;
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

// The clock, the board's event, the input thread, the window side's queue
// and the strokes of one simulated run.
struct LoopSim {
  LoopSim(std::uint64_t start, std::vector<ScriptedMessage> messages)
      : clock(trace, start),
        signal(clock),
        thread(clock, signal),
        pump(clock, thread, std::move(messages)),
        keys(clock) {}

  LoopTrace trace;
  SimClock clock;
  SimSignal signal;
  SimInputThread thread;
  ScriptedPump pump;
  RecordingKeys keys;
  FakeKeyLayout layout;
};

}  // namespace velmorastine
