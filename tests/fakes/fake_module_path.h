#pragma once

#include <bitset>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/module_path.h"

namespace velmorastine {

// The executable's path as a test sets it, handed out the way
// GetModuleFileNameA does: a path that does not fit fills the whole buffer,
// without its zero, and the answer is the buffer's size.
class FakeModulePath final : public ModulePath {
 public:
  std::string path = "C:\\velmorastine\\velmorastine.exe";
  bool available = true;       // false: the call answers 0
  std::bitset<256> leadBytes;  // none: a single-byte code page
  int fileNameCalls = 0;
  std::uint32_t sizeAsked = 0;

  // The Japanese code page (932).
  void UseCp932() {
    leadBytes.reset();
    for (int b = 0x81; b <= 0x9F; ++b) leadBytes.set(b);
    for (int b = 0xE0; b <= 0xFC; ++b) leadBytes.set(b);
  }

  std::uint32_t FileName(char* buffer, std::uint32_t size) override {
    ++fileNameCalls;
    sizeAsked = size;
    if (!available) return 0;
    if (path.size() >= size) {
      std::memcpy(buffer, path.data(), size);
      return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<std::uint32_t>(path.size());
  }

  bool IsLeadByte(std::uint8_t value) override { return leadBytes.test(value); }
};

}  // namespace velmorastine
