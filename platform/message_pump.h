#pragma once

#include <cstdint>

#include "platform/types.h"

namespace velmorastine {

// The thread's message queue. The pump keeps the message it took last, so
// no MSG crosses into the portable core.
struct Message {
  std::uint32_t message;  // WM_QUIT is 0x0012
  std::uintptr_t wParam;
};

constexpr std::uint32_t MessageQuit = 0x0012;

class MessagePump {
 public:
  // PeekMessageA(&msg, null, 0, 0, PM_REMOVE): true when a message was
  // taken; its number and wParam are copied into *taken.
  virtual bool Peek(Message* taken) = 0;
  // TranslateMessage, then DispatchMessageA, on the message taken last.
  virtual void Dispatch() = 0;
  // Waits until input arrives in the queue, the event (when not null) is
  // set, or timeoutMs milliseconds have passed, whichever comes first
  // (MsgWaitForMultipleObjectsEx with QS_ALLINPUT and MWMO_INPUTAVAILABLE).
  // It may return early. True when the event ended the wait, which resets
  // an auto-reset event.
  virtual bool WaitForInput(std::uint32_t timeoutMs, EventHandle event) = 0;

 protected:
  ~MessagePump() = default;
};

}  // namespace velmorastine
