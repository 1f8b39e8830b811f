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

  // The code page read as Latin-1 (each byte the character of its value),
  // cut between two characters as the real conversion is.
  void ToUtf8(const char* text, char* utf8, std::uint32_t capacity) override {
    if (capacity == 0) return;
    std::uint32_t n = 0;
    for (; *text != '\0'; ++text) {
      const auto byte = static_cast<unsigned char>(*text);
      const std::uint32_t size = byte < 0x80 ? 1 : 2;
      if (n + size >= capacity) break;
      if (size == 1) {
        utf8[n++] = *text;
      } else {
        utf8[n++] = static_cast<char>(0xC0 | (byte >> 6));
        utf8[n++] = static_cast<char>(0x80 | (byte & 0x3F));
      }
    }
    utf8[n] = '\0';
  }
};

}  // namespace velmorastine
