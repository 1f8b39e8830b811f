// The input thread's pace: when the board is read and when each dart's
// key goes out. Nothing on the window side runs here, so nothing there
// (a menu, a reload, a flood of messages) holds a dart back.
//
// Reading on arrival (ReadOnArrival=1, a board that signals its records,
// no held-repeat button down):
// - the board is read as soon as its event is set, and once a second when
//   nothing comes (a board that is unplugged sets no event);
// - a dart is a cluster in time: the presses whose records lie within
//   SettleTime of the cluster's first press. It gives one key, the lowest
//   button among them. A press later than that starts the next dart, and
//   records read together are taken cluster by cluster, in time order;
// - a dart's key goes out SettleTime after its first record, unless a key
//   went out LoopTime or less before: then once more than LoopTime has
//   passed since that key-down. LoopTime spaces keys, never reads: a read
//   that sends nothing pushes no dart back.
// The fixed pace (ReadOnArrival=0, a board that does not signal, or a
// held-repeat button down, whose repeats keep their schedule): a poll once
// more than LoopTime has passed since the last poll or key-down, and at
// most one key per poll, for the lowest button that fired in it.
#pragma once

#include <cstdint>

#include "app/pace.h"
#include "dart/report.h"
#include "input/deadline.h"
#include "input/input_manager.h"
#include "keys/key_stroke.h"
#include "platform/clock.h"
#include "platform/input_thread.h"
#include "platform/key_sender.h"

namespace velmorastine {

// What the pace reads of the rules in force.
struct PaceSettings {
  std::uint32_t loopTime;
  std::uint32_t settleTime;
  bool readOnArrival;
};

// Darts read but not yet sent: more than this many waiting (a LoopTime far
// longer than the gaps between darts) and the newest join the last one.
constexpr int MostWaitingDarts = 64;

// One dart waiting for its key: its first record's time, the lowest
// button among its presses, and whether it was read while paused.
struct WaitingDart {
  Tick first;
  std::int32_t button;
  bool paused;
};

// The darts read and not yet sent, oldest first.
class DartQueue {
 public:
  bool Empty() const { return count_ == 0; }
  const WaitingDart& Front() const { return darts_[head_]; }
  void PopFront() {
    head_ = (head_ + 1) % MostWaitingDarts;
    --count_;
  }
  void Clear() { head_ = count_ = 0; }
  // A press joins the newest dart when it lies within settleTime of that
  // dart's first record (an earlier time stamp counts as the same time),
  // and starts a dart of its own otherwise.
  void Add(const BoardPress& press, std::uint32_t settleTime, bool paused) {
    if (count_ > 0) {
      WaitingDart& newest = darts_[(head_ + count_ - 1) % MostWaitingDarts];
      const std::int32_t after = static_cast<std::int32_t>(press.stamp - newest.first);
      if (after <= 0 || static_cast<std::uint32_t>(after) <= settleTime ||
          count_ == MostWaitingDarts) {
        if (press.button < newest.button) newest.button = press.button;
        return;
      }
    }
    darts_[(head_ + count_) % MostWaitingDarts] = WaitingDart{press.stamp, press.button, paused};
    ++count_;
  }

 private:
  WaitingDart darts_[MostWaitingDarts] = {};
  int head_ = 0;
  int count_ = 0;
};

// The ports the input thread's loop strokes and times with.
struct InputLoopPlatform {
  Clock& clock;
  KeySender& keys;
};

// Input is the input thread's side of the run (app/input_side.h, or a
// test's script): ServeCommands() (true: close), TakeNewestRules() and
// Pace(), Poll(), GetFiredButton(), NewPressCount()/NewPress(i),
// BoardReady(), BoardSignals(), HoldingRepeat(), Paused(), Judge(button),
// Tell(dart) and StrokeOf(dart), as app/input_side.h describes them.
template <class Input>
class InputLoop {
 public:
  InputLoop(const InputLoopPlatform& platform, Input& input) : p_(platform), input_(input) {
    const Tick now = p_.clock.Now();
    pacingTick_ = now;
    lastRead_ = now;
  }

  // One turn after a wait: the commands, then whatever is due; says how
  // to wait for the next.
  InputWait Turn(WaitEnd ended) {
    if (input_.ServeCommands()) {
      darts_.Clear();
      return InputWait{0, false, true};
    }
    // A device change may have taken the board: its darts go with it.
    if (!input_.BoardReady()) darts_.Clear();
    input_.TakeNewestRules();
    const PaceSettings pace = input_.Pace();
    if (!OnArrival(pace) && darts_.Empty()) return FixedPaceTurn(pace);
    if (ended == WaitEnd::Board || IsPast(p_.clock.Now(), lastRead_ + SafetyPollTime - 1))
      Read(pace);
    SendDueDarts(pace);
    return NextWait(pace);
  }

 private:
  bool OnArrival(const PaceSettings& pace) const {
    return PacesOnArrival(
        PaceFacts{pace.readOnArrival, input_.BoardSignals(), input_.HoldingRepeat()});
  }

  // The fixed pace, as the loop has always kept it: a poll once more than
  // LoopTime has passed since the last poll or key-down, and at most one
  // key for it. One clock reading decides both whether the poll is due and
  // how long to wait for it; after a poll the next turn comes at once and
  // reads the clock afresh.
  InputWait FixedPaceTurn(const PaceSettings& pace) {
    const Tick now = p_.clock.Now();
    const std::uint32_t left = IdleTimeout(pacingTick_, now, pace.loopTime);
    if (left != 0) return InputWait{left, false, false};
    pacingTick_ = p_.clock.Now();
    lastRead_ = pacingTick_;
    input_.Poll();
    const std::int32_t button = input_.GetFiredButton();
    // -1 (none) and anything past the key table send nothing.
    if (button >= 0 && button < KeyCount) Send(input_.Judge(button));
    return InputWait{0, false, false};
  }

  // Reads the board now; each press joins the darts waiting. A board found
  // lost or gone takes its waiting darts with it: no key goes out while no
  // board is ready.
  void Read(const PaceSettings& pace) {
    lastRead_ = p_.clock.Now();
    input_.Poll();
    if (!input_.BoardReady()) {
      darts_.Clear();
      return;
    }
    const bool paused = input_.Paused();
    for (std::uint32_t i = 0; i < input_.NewPressCount(); ++i) {
      BoardPress press = input_.NewPress(i);
      press.stamp = StampOnClock(press.stamp, lastRead_);
      darts_.Add(press, pace.settleTime, paused);
    }
  }

  // The clock reading at which the oldest waiting dart's key may go out.
  Tick DueAt(const PaceSettings& pace) const {
    const Tick settled = darts_.Front().first + pace.settleTime;
    if (!keySent_) return settled;
    const Tick spaced = lastKeyDown_ + pace.loopTime + 1;
    return static_cast<std::int32_t>(spaced - settled) > 0 ? spaced : settled;
  }

  void SendDueDarts(const PaceSettings& pace) {
    while (!darts_.Empty() && !IsPast(DueAt(pace), p_.clock.Now())) {
      // The read that closes the oldest dart's window: a contact of the
      // same dart whose record came late joins it still.
      if (IsPast(darts_.Front().first + pace.settleTime, lastRead_)) Read(pace);
      if (darts_.Empty()) return;  // the board went with them
      const WaitingDart waiting = darts_.Front();
      darts_.PopFront();
      DartReport dart = input_.Judge(waiting.button);
      // A dart of the pause is never sent later, whenever its key is due.
      if (waiting.paused) dart.fate = DartFate::Paused;
      Send(dart);
    }
  }

  void Send(const DartReport& dart) {
    input_.Tell(dart);
    if (dart.fate != DartFate::Sent) return;
    const PlannedStroke planned = input_.StrokeOf(dart);
    p_.keys.KeyDown(planned.key);
    pacingTick_ = p_.clock.Now();
    lastKeyDown_ = pacingTick_;
    keySent_ = true;
    while (static_cast<Tick>(p_.clock.Now() - pacingTick_) <= planned.hold) {
    }
    p_.keys.KeyUp(planned.key);
  }

  // On arrival: until the safety read or the oldest dart's key, on the
  // board's event. At the fixed pace, with darts read on arrival still
  // waiting: until its next poll or their key.
  InputWait NextWait(const PaceSettings& pace) const {
    const Tick now = p_.clock.Now();
    const bool onArrival = OnArrival(pace);
    Tick until = 0;
    if (onArrival) {
      until = lastRead_ + SafetyPollTime - now;
      if (static_cast<std::int32_t>(until) < 0) until = 0;
    } else {
      until = IdleTimeout(pacingTick_, now, pace.loopTime);
    }
    if (!darts_.Empty()) {
      const std::int32_t dartIn = static_cast<std::int32_t>(DueAt(pace) - now);
      const Tick left = dartIn < 0 ? 0 : static_cast<Tick>(dartIn);
      if (left < until) until = left;
    }
    return InputWait{until == 0 ? 0u : WaitTimeout(until), onArrival, false};
  }

  InputLoopPlatform p_;
  Input& input_;
  Tick pacingTick_;  // the fixed pace: the last poll or key-down
  Tick lastRead_;    // the last read of the board, whatever the pace
  Tick lastKeyDown_ = 0;
  bool keySent_ = false;  // lastKeyDown_ holds a key-down
  DartQueue darts_;
};

}  // namespace velmorastine
