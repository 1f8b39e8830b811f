#pragma once

#include <cstdint>

namespace velmorastine {

// One synthesised key as keybd_event gets it: the virtual key, the scan code
// games that read the keyboard by place see, and whether the key belongs to
// the extended part of the keyboard (KEYEVENTF_EXTENDEDKEY, the E0 prefix).
// A scan code of 0 with no flag is a stroke that names no place.
struct KeyStroke {
  std::uint8_t virtualKey;
  std::uint8_t scanCode;
  bool extended;

  bool operator==(const KeyStroke& o) const {
    return virtualKey == o.virtualKey && scanCode == o.scanCode && extended == o.extended;
  }
};

// Synthesised key strokes (keybd_event, extra info 0).
class KeySender {
 public:
  virtual void KeyDown(const KeyStroke& stroke) = 0;  // flags: extended or 0
  virtual void KeyUp(const KeyStroke& stroke) = 0;    // the same, with KEYEVENTF_KEYUP

 protected:
  ~KeySender() = default;
};

}  // namespace velmorastine
