#pragma once

#include <cstdint>

// Synthesised key strokes (keybd_event with scan code 0, extra info 0).
class KeySender {
 public:
  virtual void KeyDown(std::uint8_t virtualKey) = 0;  // flags 0
  virtual void KeyUp(std::uint8_t virtualKey) = 0;    // KEYEVENTF_KEYUP

 protected:
  ~KeySender() = default;
};
