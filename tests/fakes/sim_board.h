// A dartboard on the loop simulation's clock, read through the real input
// manager: its records arrive at their times, and while it is acquired
// with the event given, the board's event (SimSignal) is set at each time
// a record arrives. A read takes what has arrived; a peek leaves it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/input_loop.h"
#include "fakes/board_records.h"
#include "fakes/fake_cursor.h"
#include "fakes/fake_loop.h"
#include "fakes/set_up_device.h"
#include "fakes/three_device_input.h"
#include "input/input_manager.h"
#include "settings/settings.h"

namespace velmorastine {

// One record: when it arrives (on the unwrapped clock) and what it says.
struct SimRecord {
  std::uint64_t at;
  int button;
  bool press;
  std::uint32_t sequence;  // the report it came in
  bool silent = false;     // sets no event
};

// A device that answers every call and holds no records: the keyboard and
// the mouse.
class QuietDevice final : public SetUpDevice {
 public:
  HResult Acquire() override { return StatusOk; }
  HResult Unacquire() override { return StatusOk; }
  HResult Poll() override { return StatusFalse; }
  HResult GetDeviceData(std::uint32_t, BufferedInputRecord*, std::uint32_t* count,
                        std::uint32_t) override {
    *count = 0;
    return StatusOk;
  }
  std::uint32_t Release() override { return 0; }
};

class SimBoard final : public SetUpDevice {
 public:
  SimBoard(SimClock& clock, SimSignal& signal) : clock_(clock), signal_(signal) {}

  // Answers eventAnswer; an acquired board refuses, as Windows does.
  HResult SetEventNotification(EventHandle event) override {
    calls.push_back(event != nullptr ? "SetEventNotification(event)"
                                     : "SetEventNotification(null)");
    if (acquired) return StatusAcquired;
    if (eventAnswer == StatusOk && event != nullptr) {
      // The times its records set the event from now on, each once.
      for (const SimRecord& r : records)
        if (r.at > clock_.time && !r.silent &&
            (signal_.setTimes.empty() || signal_.setTimes.back() < r.at))
          signal_.setTimes.push_back(r.at);
    }
    return eventAnswer;
  }
  HResult Acquire() override {
    calls.push_back("Acquire()");
    if (acquired) return StatusFalse;
    acquired = true;
    return StatusOk;
  }
  HResult Unacquire() override {
    calls.push_back("Unacquire()");
    acquired = false;
    return StatusOk;
  }
  HResult Poll() override { return acquired ? StatusFalse : StatusNotAcquired; }
  // What has arrived and is not yet taken, oldest first; the answer is
  // readAnswer (DI_BUFFEROVERFLOW, say) for a read that delivers.
  HResult GetDeviceData(std::uint32_t, BufferedInputRecord* buffer, std::uint32_t* count,
                        std::uint32_t flags) override {
    if (!acquired) return StatusNotAcquired;
    std::uint32_t n = 0;
    std::size_t i = next_;
    for (; i < records.size() && records[i].at <= clock_.time && n < *count; ++i, ++n) {
      const SimRecord& r = records[i];
      buffer[n] = r.press ? Press(r.button, static_cast<Tick>(r.at))
                          : Lift(r.button, static_cast<Tick>(r.at));
      buffer[n].dwSequence = r.sequence;
    }
    if ((flags & ReadPeek) != 0) {
      ++peeks;
    } else {
      next_ = i;
      ++reads;
    }
    *count = n;
    return n > 0 ? readAnswer : StatusOk;
  }
  std::uint32_t Release() override {
    calls.push_back("Release()");
    return 0;
  }

  static constexpr HResult StatusAcquired = static_cast<HResult>(0x800700AAu);  // DIERR_ACQUIRED

  std::vector<SimRecord> records;  // in order of arrival
  HResult eventAnswer = StatusOk;
  HResult readAnswer = StatusOk;
  bool acquired = false;
  int reads = 0, peeks = 0;
  std::vector<std::string> calls;

 private:
  SimClock& clock_;
  SimSignal& signal_;
  std::size_t next_ = 0;
};

// The input loop's side over a real input manager, as the run's own is
// but for the window side: the settings' strokes, the board's pace, every
// dart told kept; Close() ends the thread at its next turn.
class ManagerInput {
 public:
  ManagerInput(InputManager& input, SimClock& clock, const Settings& settings, KeyLayout& layout)
      : input_(input), clock_(clock), settings_(settings), layout_(layout) {}

  bool ServeCommands() { return closing_; }
  void TakeNewestRules() {}
  PaceSettings Pace() const {
    return PaceSettings{LoopTimeInForce(settings_.LoopTime), SettleTimeInForce(settings_),
                        settings_.ReadOnArrival != 0};
  }
  HResult Poll() {
    const HResult status = input_.Poll();
    clock_.Record(LoopEventKind::Poll, input_.GetFiredButton());
    return status;
  }
  std::int32_t GetFiredButton() const { return input_.GetFiredButton(); }
  std::uint32_t NewPressCount() const { return input_.NewPressCount(); }
  BoardPress NewPress(std::uint32_t i) const { return input_.NewPress(i); }
  bool BoardSignals() const { return input_.BoardSignals(); }
  bool BoardReady() const { return input_.boardState == BoardState::Ready; }
  bool Paused() const { return false; }
  bool HoldingRepeat() const { return input_.HoldingRepeat(); }
  DartReport Judge(std::int32_t button) const {
    const std::int32_t code = settings_.keyCodes[button];
    return {button, code, nullptr, CodeSendsKey(code) ? DartFate::Sent : DartFate::NoKey};
  }
  void Tell(const DartReport& dart) { told.push_back(dart); }
  PlannedStroke StrokeOf(const DartReport& dart) const {
    return StrokeForButton(settings_, nullptr, dart.button, layout_);
  }
  void Close() { closing_ = true; }

  std::vector<DartReport> told;

 private:
  InputManager& input_;
  SimClock& clock_;
  const Settings& settings_;
  KeyLayout& layout_;
  bool closing_ = false;
};

// The thread's work over a loop of Input: the set-up, the loop's turns,
// the release, as the run's own work does them.
template <class Input>
class LoopWork final : public InputWork {
 public:
  LoopWork(SimClock& clock, RecordingKeys& keys, Input& input, InputManager* manager)
      : clock_(clock),
        input_(input),
        manager_(manager),
        loop_(InputLoopPlatform{clock, keys}, input) {}
  HResult Begin() override {
    if (manager_ != nullptr) manager_->Init(nullptr, nullptr);
    clock_.BeginPeriod();
    return StatusOk;
  }
  InputWait Turn(WaitEnd ended) override { return loop_.Turn(ended); }
  void End() override {
    clock_.EndPeriod();
    if (manager_ != nullptr) manager_->Release();
  }

 private:
  SimClock& clock_;
  Input& input_;
  InputManager* manager_;
  InputLoop<Input> loop_;
};

// The input thread, the real input manager and the board, on one
// simulated clock, run until a time.
struct BoardSim {
  explicit BoardSim(std::uint64_t endAt, bool givenEvent = true)
      : end(endAt),
        withEvent(givenEvent),
        sim(0, {}),
        board(sim.clock, sim.signal),
        di(keyboard, mouse, board),
        input(InputPlatform{di, sim.clock, cursor, givenEvent ? sim.signal.Event() : nullptr}) {}

  void Run(const Settings& settings) {
    ManagerInput loopInput(input, sim.clock, settings, sim.layout);
    LoopWork<ManagerInput> work(sim.clock, sim.keys, loopInput, &input);
    sim.thread.Start(work, withEvent ? sim.signal.Event() : nullptr, nullptr);
    sim.thread.RunUntil(end);
    loopInput.Close();
    sim.thread.WakeInput();
    sim.thread.Join(0);
    told = loopInput.told;
  }

  std::uint64_t end;
  bool withEvent;
  LoopSim sim;
  QuietDevice keyboard, mouse;
  SimBoard board;
  ThreeDeviceInput di;
  FakeCursor cursor;
  InputManager input;
  std::vector<DartReport> told;
};

}  // namespace velmorastine
