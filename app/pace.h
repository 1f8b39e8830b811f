// The pace's arithmetic on the millisecond clock, which wraps every 49.7
// days: which pace is kept, when the fixed pace's next poll is due, how
// long a wait may last. The input thread's loop (app/input_loop.h) keeps
// the pace with it.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace velmorastine {

// While the board is read as its records arrive and nothing happens, it
// is still read once this many ms have passed since the last read: a
// board that is unplugged sets no event, and must still be found lost.
constexpr std::uint32_t SafetyPollTime = 1000;

// What decides the pace, as it stands in this turn.
struct PaceFacts {
  bool readOnArrival;  // the setting
  bool boardSignals;   // the board's event tells of its records, or no board is there
  bool holding;        // a held-repeat button is down, whose repeats keep the fixed pace
};

// Reads follow the board's records; otherwise they come every LoopTime, as
// with ReadOnArrival=0. A held-repeat button keeps that fixed pace, so its
// repeats come on the same schedule.
inline bool PacesOnArrival(const PaceFacts& f) {
  return f.readOnArrival && f.boardSignals && !f.holding;
}

// A record's time stamp as the loop counts it: one ahead of the clock (a
// board whose clock runs a little ahead) counts as now, so a dart's key
// never waits longer than SettleTime after its record is read.
inline Tick StampOnClock(Tick stamp, Tick now) {
  return static_cast<std::int32_t>(stamp - now) > 0 ? now : stamp;
}

// A wait for what is left: at least 1 ms, and never INFINITE; a wait cut
// short only means the next turn tests again.
inline std::uint32_t WaitTimeout(std::uint64_t left) {
  constexpr std::uint64_t longest = 0xFFFFFFFEu;  // 0xFFFFFFFF is INFINITE
  if (left == 0) return 1;
  return static_cast<std::uint32_t>(left < longest ? left : longest);
}

// The fixed pace: how long a turn may wait until the clock reads
// pacingTick + loopTime + 1, counted from now. At least 1 while the poll
// is not due, 0 once more than loopTime has passed, and never INFINITE.
inline std::uint32_t IdleTimeout(Tick pacingTick, Tick now, std::uint32_t loopTime) {
  const Tick elapsed = now - pacingTick;
  if (elapsed > loopTime) return 0;
  return WaitTimeout(std::uint64_t{loopTime} + 1 - elapsed);  // up to 2^32
}

}  // namespace velmorastine
