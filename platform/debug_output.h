#pragma once

// Lines for a debug-output viewer (OutputDebugStringA): the start-up step
// that failed, a board lost or found again. Nothing is shown to the player;
// without a viewer the lines go nowhere.
class DebugOutput {
 public:
  // One line; the text ends with its own "\n".
  virtual void Write(const char* text) = 0;

 protected:
  ~DebugOutput() = default;
};
