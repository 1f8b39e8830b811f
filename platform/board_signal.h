#pragma once

#include "platform/types.h"

// The one auto-reset event through which DirectInput tells that the board
// has new records: the input manager hands it to the board, the main loop
// waits on it beside the message queue.
class BoardSignal {
 public:
  // The event (CreateEventA: auto-reset, not set), made with the object;
  // null when it could not be made.
  virtual EventHandle Event() = 0;
  // True when the event is set, which resets it (a wait of 0 ms on it);
  // false without an event.
  virtual bool Take() = 0;

 protected:
  ~BoardSignal() = default;
};
