// A keyboard layout that answers what the test sets, 0 elsewhere, and
// remembers every key it was asked about.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/key_layout.h"

namespace velmorastine {

class FakeKeyLayout final : public KeyLayout {
 public:
  std::uint32_t ScanCodeOf(std::uint8_t virtualKey) override {
    asked.push_back(virtualKey);
    return scanCodes[virtualKey];
  }

  std::array<std::uint32_t, 256> scanCodes{};
  std::vector<std::uint8_t> asked;
};

}  // namespace velmorastine
