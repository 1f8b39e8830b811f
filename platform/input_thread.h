// The input thread as the core sees it: the thread that owns the board and
// sends the keys, and the two wake-ups that cross between it and the
// window side (app/handover.h holds what crosses).
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace velmorastine {

// How the thread waits after a turn: up to timeoutMs, or until the wake
// event is set, or (when onBoard) the board's event.
struct InputWait {
  std::uint32_t timeoutMs;
  bool onBoard;
  bool stop;  // the thread's work is done: it returns
};

// What ended the wait.
enum class WaitEnd : std::uint8_t { Timeout, Board, Woken };

// The work the thread runs: Begin once, then Turn after each wait, from
// its first (WaitEnd::Woken) until one says stop, then End.
class InputWork {
 public:
  // Creates and sets up the devices; a negative status ends the thread at
  // once, and Start hands it back.
  virtual HResult Begin() = 0;
  virtual InputWait Turn(WaitEnd ended) = 0;
  // Releases the devices, on the thread that made them.
  virtual void End() = 0;

 protected:
  ~InputWork() = default;
};

class InputThread {
 public:
  // Starts the thread on work, which waits on boardEvent (may be null)
  // when a turn asks; returns once Begin returned, with its status (a
  // thread that cannot be made: a negative status of its own). Reports go
  // to window, which WakeWindow posts to.
  virtual HResult Start(InputWork& work, EventHandle boardEvent, WindowHandle window) = 0;
  // The window side: ends the thread's wait at once.
  virtual void WakeInput() = 0;
  // The input thread: tells the window side that reports wait (a posted
  // message, so the input thread never waits for it); false when it could
  // not be posted (a full message queue).
  virtual bool WakeWindow() = 0;
  // Waits up to timeoutMs for the thread to end; true once it has ended
  // (or never started).
  virtual bool Join(std::uint32_t timeoutMs) = 0;

 protected:
  ~InputThread() = default;
};

}  // namespace velmorastine
