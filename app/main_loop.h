// The pace's arithmetic, on the millisecond clock: when the next poll of
// the fixed pace is due and how long a wait may last (app/input_loop.h
// keeps the pace with it).
#pragma once

#include <cstdint>

#include "platform/types.h"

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
