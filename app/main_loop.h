// The pacing loop: at most one message per turn; in a turn without one,
// once more than LoopTime ms have passed since pacingTick, one poll and at
// most one key stroke, for the lowest button that fired.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/key_layout.h"
#include "platform/key_sender.h"
#include "platform/message_pump.h"
#include "settings/settings.h"
#include "settings/virtual_keys.h"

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

// Sends the stroke for button: down, hold for more than keyOnTime ms, up.
// The hold handles no message; the next poll is timed from the key-down.
// Down and up carry the same scan code, looked up once before the down.
inline void SendKeyStroke(const LoopPlatform& p, const Settings& settings, std::int32_t button,
                          Tick& pacingTick) {
  const auto code = static_cast<std::uint8_t>(settings.keyCodes[button] & 0xFF);
  const KeyStroke stroke = StrokeFor(code, p.layout);
  const std::uint32_t keyOnTime = TimingsInForce(settings).keyOnTime;
  p.keys.KeyDown(stroke);
  pacingTick = p.clock.Now();
  while (static_cast<Tick>(p.clock.Now() - pacingTick) <= keyOnTime) {
  }
  p.keys.KeyUp(stroke);
}

// Runs from the opening peek to WM_QUIT and returns the quit code. Input
// needs Poll() and GetFiredButton(), as InputManager has, and
// ServeRequests(), run after each peek (and the dispatch of what it took)
// to do outside any handler what the handler noted. The settings are read afresh at each use.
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
    if (took) continue;
    const std::uint32_t loopTime = TimingsInForce(settings).loopTime;
    const Tick now = p.clock.Now();
    if (static_cast<Tick>(now - pacingTick) <= loopTime) {
      p.pump.WaitForInput(IdleTimeout(pacingTick, now, loopTime));
      continue;
    }
    pacingTick = p.clock.Now();
    input.Poll();
    const std::int32_t button = input.GetFiredButton();
    if (static_cast<std::uint32_t>(button) <= 127) SendKeyStroke(p, settings, button, pacingTick);
  } while (current.message != MessageQuit);
  p.clock.EndPeriod();
  return current.wParam;
}
