#pragma once

#include <cstdint>

namespace velmorastine {

// The system's current keyboard layout, which places the character keys
// (letters, digits, punctuation) differently from one country to the next.
class KeyLayout {
 public:
  // The scan code of the key that types virtualKey (MapVirtualKeyA with
  // MAPVK_VK_TO_VSC), 0 when the layout has none.
  virtual std::uint32_t ScanCodeOf(std::uint8_t virtualKey) = 0;

 protected:
  ~KeyLayout() = default;
};

}  // namespace velmorastine
