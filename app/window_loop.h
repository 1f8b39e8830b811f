// The window side's loop: it takes the messages as they come and waits for
// them otherwise; the board and the keys are the input thread's
// (app/input_loop.h), so nothing a handler does here holds a dart back.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/message_pump.h"

namespace velmorastine {

// A wait for the next message alone (INFINITE).
constexpr std::uint32_t UntilAMessage = 0xFFFFFFFFu;

// Runs from the opening peek to WM_QUIT and returns the quit code. Side
// needs ServeRequests(), run once the queue is empty, or every
// serveInterval ms while a flood keeps it full, so that a flood of the
// same request is served as one; and IdleWait(), how long a wait with
// nothing to do may last (UntilAMessage, unless something is due then).
template <class Side>
std::uintptr_t RunWindowLoop(MessagePump& pump, Clock& clock, Side& side, Tick serveInterval) {
  Message current{};
  Tick served = clock.Now();
  for (;;) {
    Message taken{};
    const bool took = pump.Peek(&taken);
    if (took) {
      current = taken;
      pump.Dispatch();
    }
    if (current.message == MessageQuit) break;
    const Tick now = clock.Now();
    if (!took || static_cast<Tick>(now - served) >= serveInterval) {
      side.ServeRequests();
      served = now;
    }
    if (!took) pump.WaitForInput(side.IdleWait(), nullptr);
  }
  return current.wParam;
}

}  // namespace velmorastine
