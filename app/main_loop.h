// The pacing loop: at most one message per turn; in any turn, once more
// than LoopTime ms have passed since pacingTick, one poll and at most one
// key stroke, for the lowest button that fired. A flood of messages thus
// delays a due poll by one message's handling at most.
#pragma once

#include <cstdint>

#include "keys/key_stroke.h"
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
};

// How long an idle turn may wait: until the clock reads pacingTick +
// loopTime + 1, counted from now. At least 1 while the pace test is false,
// 0 once the poll is due, and never INFINITE; a wait cut short only means
// the next turn tests again.
inline std::uint32_t IdleTimeout(Tick pacingTick, Tick now, std::uint32_t loopTime) {
  const Tick elapsed = now - pacingTick;
  if (elapsed > loopTime) return 0;
  const std::uint64_t due = std::uint64_t{loopTime} + 1;  // up to 2^32
  const std::uint64_t left = due - elapsed;
  constexpr std::uint64_t longest = 0xFFFFFFFEu;  // 0xFFFFFFFF is INFINITE
  return static_cast<std::uint32_t>(left < longest ? left : longest);
}

// The poll interval a LoopTime value gives, in ms: a negative one polls at
// the default 100; 0 or any other value is used as written.
inline std::uint32_t LoopTimeInForce(std::int32_t loopTime) {
  return static_cast<std::uint32_t>(loopTime < 0 ? DefaultLoopTime : loopTime);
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
// needs Poll() and GetFiredButton(), as InputManager has; PlanStroke(button,
// &planned), which decides what a fired button sends (false: nothing); and
// ServeRequests(), run after each peek (and the dispatch of what it took)
// to do outside any handler what the handler noted. The loop only paces:
// the settings are read afresh at each use, for the poll interval.
template <class Input>
std::uintptr_t RunMainLoop(const LoopPlatform& p, Input& input, const Settings& settings) {
  Tick pacingTick = p.clock.Now();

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
    const std::uint32_t loopTime = LoopTimeInForce(settings.LoopTime);
    const Tick now = p.clock.Now();
    if (static_cast<Tick>(now - pacingTick) <= loopTime) {
      // A turn that took a message peeks again at once: more may wait.
      if (!took) p.pump.WaitForInput(IdleTimeout(pacingTick, now, loopTime));
      continue;
    }
    pacingTick = p.clock.Now();
    input.Poll();
    const std::int32_t button = input.GetFiredButton();
    // -1 (none) and anything past the key table send nothing.
    if (button < 0 || button >= KeyCount) continue;
    PlannedStroke planned{};
    if (input.PlanStroke(button, &planned)) SendKeyStroke(p, planned, pacingTick);
  } while (current.message != MessageQuit);
  p.clock.EndPeriod();
  return current.wParam;
}
