// The pacing loop: at most one message per turn; in any turn in which the
// next poll is due (UntilPoll), one poll and at most one key stroke, for
// the lowest button that fired. A flood of messages thus delays a due poll
// by one message's handling at most.
#pragma once

#include <cstdint>

#include "app/dart.h"
#include "keys/key_stroke.h"
#include "platform/board_signal.h"
#include "platform/clock.h"
#include "platform/key_layout.h"
#include "platform/key_sender.h"
#include "platform/message_pump.h"
#include "settings/settings.h"

struct LoopPlatform {
  Clock& clock;
  MessagePump& pump;
  KeySender& keys;
  KeyLayout& layout;
  BoardSignal& signal;
};

// While the board is read as its records arrive and nothing happens, the
// loop still polls once this many ms have passed since the last poll: a
// board that is unplugged sets no event, and must still be found lost.
constexpr std::uint32_t SafetyPollTime = 1000;

// What decides the pace besides the clock, as it stands in this turn.
struct PaceFacts {
  std::uint32_t loopTime;    // the least gap between two polls, in force
  std::uint32_t settleTime;  // in force
  bool readOnArrival;        // the setting
  bool boardSignals;         // the board's event tells of its records, or no board is there
  bool holding;              // the fixed pace is kept for now (a held-repeat button is down)
};

// A record found waiting since the last poll, with its time stamp.
struct Arrival {
  bool waiting;
  Tick stamp;
};

// Polls follow the board's records; otherwise they come every LoopTime, as
// with ReadOnArrival=0. A held-repeat button keeps that fixed pace, so its
// repeats come on the same schedule.
inline bool PacesOnArrival(const PaceFacts& f) {
  return f.readOnArrival && f.boardSignals && !f.holding;
}

// A record's time stamp as the loop counts it: one ahead of the clock (a
// board whose clock runs a little ahead) counts as now, so the poll never
// waits longer than SettleTime after the record is seen.
inline Tick StampOnClock(Tick stamp, Tick now) {
  return static_cast<std::int32_t>(stamp - now) > 0 ? now : stamp;
}

// Milliseconds from now until the next poll is due; 0 once it is.
// - The fixed pace: once more than LoopTime ms have passed since
//   pacingTick.
// - On arrival, a record waiting: at the later of that and the clock
//   reading the record's stamp + SettleTime. A record that arrives after a
//   poll thus waits for the next one, never sooner than LoopTime.
// - On arrival, nothing waiting: once SafetyPollTime ms have passed (or
//   more than LoopTime, if that is longer).
inline std::uint64_t UntilPoll(const PaceFacts& f, const Arrival& arrival, Tick pacingTick,
                               Tick now) {
  const Tick elapsed = now - pacingTick;
  std::uint64_t interval = f.loopTime;
  if (PacesOnArrival(f) && !arrival.waiting && interval < SafetyPollTime - 1)
    interval = SafetyPollTime - 1;
  std::uint64_t left = elapsed > interval ? 0 : interval + 1 - elapsed;  // up to 2^32
  if (PacesOnArrival(f) && arrival.waiting) {
    const std::int32_t since = static_cast<std::int32_t>(now - arrival.stamp);
    const std::uint64_t settleLeft = since < 0 ? f.settleTime
                                     : static_cast<std::uint32_t>(since) >= f.settleTime
                                         ? 0
                                         : f.settleTime - static_cast<std::uint32_t>(since);
    if (settleLeft > left) left = settleLeft;
  }
  return left;
}

// An idle turn's wait for what is left: at least 1 ms, and never INFINITE;
// a wait cut short only means the next turn tests again.
inline std::uint32_t WaitTimeout(std::uint64_t left) {
  constexpr std::uint64_t longest = 0xFFFFFFFEu;  // 0xFFFFFFFF is INFINITE
  if (left == 0) return 1;
  return static_cast<std::uint32_t>(left < longest ? left : longest);
}

// How long an idle turn may wait: until the clock reads pacingTick +
// loopTime + 1, counted from now. At least 1 while the pace test is false,
// 0 once the poll is due, and never INFINITE; a wait cut short only means
// the next turn tests again.
inline std::uint32_t IdleTimeout(Tick pacingTick, Tick now, std::uint32_t loopTime) {
  const PaceFacts fixed{loopTime, 0, false, false, false};
  const std::uint64_t left = UntilPoll(fixed, Arrival{}, pacingTick, now);
  return left == 0 ? 0 : WaitTimeout(left);
}

// Sends a planned stroke: down, hold for more than its hold, up. The hold
// handles no message; the next poll is timed from the key-down.
inline void SendKeyStroke(const LoopPlatform& p, const PlannedStroke& planned, Tick& pacingTick) {
  p.keys.KeyDown(planned.key);
  pacingTick = p.clock.Now();
  while (static_cast<Tick>(p.clock.Now() - pacingTick) <= planned.hold) {
  }
  p.keys.KeyUp(planned.key);
}

// Runs from the opening peek to WM_QUIT and returns the quit code. Input
// needs Poll() and GetFiredButton(), as InputManager has; Judge(button),
// which decides what a fired button sends without changing anything,
// Tell(dart), which tells the player of it, and StrokeOf(dart), the stroke
// of a dart judged to be sent (see app/session.h); ServeRequests(), run after each peek (and the
// dispatch of what it took) to do outside any handler what the handler noted; BoardSignals() and
// KeepsPace() (the fixed pace is kept for now: a held-repeat button is
// down, or a request waits for the next poll) for the pace; and
// FirstUnreadStamp(&stamp), which looks at the
// oldest record the board holds without taking it (false: none). The loop
// only paces: the settings are read afresh at each use.
template <class Input>
std::uintptr_t RunMainLoop(const LoopPlatform& p, Input& input, const Settings& settings) {
  Tick pacingTick = p.clock.Now();
  Arrival arrival{};  // seen since the last poll
  const auto noteArrival = [&input, &arrival]() {
    arrival.waiting = input.FirstUnreadStamp(&arrival.stamp);
  };

  // The opening peek serves the first quit test. A message it takes is
  // handled like any other: it may be the user's Exit, chosen while the
  // devices were being set up, and must not be lost.
  Message current{};
  const bool tookFirst = p.pump.Peek(&current);
  if (current.message == MessageQuit) return current.wParam;
  if (tookFirst) p.pump.Dispatch();
  input.ServeRequests();

  p.clock.BeginPeriod();
  do {
    Message taken{};
    const bool took = p.pump.Peek(&taken);
    if (took) {
      current = taken;
      p.pump.Dispatch();
    }
    // Also after a peek that took nothing: a message sent from another
    // thread or program is handled inside the peek itself.
    input.ServeRequests();
    if (current.message == MessageQuit) break;  // no poll after the quit
    const PaceFacts facts{LoopTimeInForce(settings.LoopTime), SettleTimeInForce(settings),
                          settings.ReadOnArrival != 0, input.BoardSignals(), input.KeepsPace()};
    const bool onArrival = PacesOnArrival(facts);
    // A turn that took a message does not wait, so it looks at the event
    // here: a flood of messages must not hold a dart back.
    if (onArrival && took && !arrival.waiting && p.signal.Take()) noteArrival();
    const Tick now = p.clock.Now();
    if (arrival.waiting) arrival.stamp = StampOnClock(arrival.stamp, now);
    const std::uint64_t left = UntilPoll(facts, arrival, pacingTick, now);
    if (left > 0) {
      // A turn that took a message peeks again at once: more may wait. The
      // event is waited on only while no record is known to wait.
      if (!took) {
        const EventHandle event = onArrival && !arrival.waiting ? p.signal.Event() : nullptr;
        if (p.pump.WaitForInput(WaitTimeout(left), event)) noteArrival();
      }
      continue;
    }
    pacingTick = p.clock.Now();
    arrival = Arrival{};  // this poll reads it; later records set the event again
    input.Poll();
    const std::int32_t button = input.GetFiredButton();
    // -1 (none) and anything past the key table send nothing.
    if (button < 0 || button >= KeyCount) continue;
    const DartReport dart = input.Judge(button);
    input.Tell(dart);
    if (dart.fate == DartFate::Sent) SendKeyStroke(p, input.StrokeOf(dart), pacingTick);
  } while (current.message != MessageQuit);
  p.clock.EndPeriod();
  return current.wParam;
}
