#pragma once

namespace velmorastine {

// Lines for a debug-output viewer (OutputDebugStringA): the start-up step
// that failed, a board lost or found again. Without a viewer the lines go
// nowhere; of them, only a failed start-up is also shown to the player (in
// its own box, platform/start_up_alert.h).
class DebugOutput {
 public:
  // One line; the text ends with its own "\n".
  virtual void Write(const char* text) = 0;

 protected:
  ~DebugOutput() = default;
};

}  // namespace velmorastine
