// One line of text built from parts, in a fixed buffer: the values the
// settings file is written with, and the lines of the debug output. No
// allocation and no printf family, so the exe carries no formatter.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorastine {

// A status or other 32-bit value as 0x and eight upper-case hex digits, as
// the Windows headers spell them.
struct Hex32 {
  std::uint32_t value;
};

// A text that a line shortens to most bytes, so that what follows it in
// the line still fits: a long section name, say.
struct ShortText {
  const char* text;
  std::size_t most;
};
inline ShortText Shortened(const char* text, std::size_t most) { return ShortText{text, most}; }

// Capacity counts the terminating zero. A part that does not fit is cut,
// and the text always ends with its zero.
template <std::size_t Capacity>
class TextLine {
  static_assert(Capacity >= 2, "room for a character and the zero");

 public:
  TextLine& operator<<(const char* part) {
    if (part == nullptr) return *this;
    while (*part != '\0' && length_ + 1 < Capacity) text_[length_++] = *part++;
    text_[length_] = '\0';
    return *this;
  }
  TextLine& operator<<(char c) {
    const char part[2] = {c, '\0'};
    return *this << static_cast<const char*>(part);
  }
  // Signed decimal: an optional minus and the digits, no leading zeros.
  TextLine& operator<<(std::int32_t value) {
    // Unsigned, so that -2147483648 has a magnitude too.
    std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    char digits[12];
    std::size_t n = sizeof digits - 1;
    digits[n] = '\0';
    do {
      digits[--n] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[--n] = '-';
    return *this << static_cast<const char*>(digits + n);
  }
  TextLine& operator<<(Hex32 hex) {
    char digits[11] = {'0', 'x'};
    for (int i = 0; i < 8; ++i)
      digits[2 + i] = "0123456789ABCDEF"[(hex.value >> (28 - 4 * i)) & 0xF];
    digits[10] = '\0';
    return *this << static_cast<const char*>(digits);
  }

  // The text whole when it has at most most bytes; otherwise its first
  // bytes and "...", most bytes in all (ASCII dots: the line is in the
  // file's code page).
  TextLine& operator<<(const ShortText& part) {
    if (part.text == nullptr) return *this;
    std::size_t n = 0;
    while (part.text[n] != '\0' && n <= part.most) ++n;
    if (n <= part.most) return *this << part.text;
    const std::size_t kept = part.most > 3 ? part.most - 3 : 0;
    for (std::size_t i = 0; i < kept && length_ + 1 < Capacity; ++i)
      text_[length_++] = part.text[i];
    text_[length_] = '\0';
    return *this << "...";
  }

  const char* text() const { return text_; }
  std::size_t length() const { return length_; }

 private:
  char text_[Capacity] = {};
  std::size_t length_ = 0;
};

// Copies a zero-ended text into text (capacity bytes, the zero included),
// cut to fit; nothing for a capacity of 0.
inline void CopyText(char* text, std::size_t capacity, const char* from) {
  if (capacity == 0) return;
  std::size_t n = 0;
  while (from[n] != '\0' && n + 1 < capacity) {
    text[n] = from[n];
    ++n;
  }
  text[n] = '\0';
}

}  // namespace velmorastine
