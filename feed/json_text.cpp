/*
 * Appends JSON pieces to the caller's buffer and checks UTF-8 on the way. Each write ends in Put,
 * which alone guards the capacity, so calls can be chained and Cut() asked once at the end. Commas
 * and brackets are the caller's to place, and no zero byte is added.
 */
#include "feed/json_text.h"

#include "base/text_line.h"

namespace velmorastine {

void JsonText::Put(char c) {
  if (length_ < capacity_) {
    buffer_[length_++] = c;
  } else {
    cut_ = true;
  }
}

JsonText& JsonText::Raw(const char* text) {
  for (; *text != '\0'; ++text) Put(*text);
  return *this;
}

std::size_t Utf8SequenceAt(const char* text) {
  const auto b0 = static_cast<unsigned char>(text[0]);
  if (b0 < 0x80) return 1;
  std::size_t length;
  std::uint32_t lowest;
  std::uint32_t code;
  // 0xC0 and 0xC1 could only start overlong forms, so they are not accepted as a first byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    lowest = 0x80;
    code = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    lowest = 0x800;
    code = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    lowest = 0x10000;
    code = b0 & 0x07u;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) return 0;  // also the zero at the end
    // Each following byte adds six bits: E2 82 AC gives 0x20AC.
    code = code << 6 | (b & 0x3Fu);
  }
  // No overlong form, no surrogate, nothing past U+10FFFF.
  if (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

JsonText& JsonText::String(const char* text) {
  Put('"');
  // A null text is written as an empty string.
  while (text != nullptr && *text != '\0') {
    const char c = *text;
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      Put('\\');
      Put(c);
      ++text;
    } else if (u < 0x20) {
      static constexpr char Hex[] = "0123456789abcdef";
      Raw("\\u00");
      Put(Hex[u >> 4]);
      Put(Hex[u & 0xF]);
      ++text;
    } else {
      const std::size_t n = Utf8SequenceAt(text);
      if (n == 0) {
        Raw("\xEF\xBF\xBD");  // U+FFFD in place of a byte that is no UTF-8
        // Skips one byte only, so a valid character right after it is still found.
        ++text;
        continue;
      }
      for (std::size_t i = 0; i < n; ++i) Put(text[i]);
      text += n;
    }
  }
  Put('"');
  return *this;
}

JsonText& JsonText::Number(std::int32_t value) {
  // Room for the longest value, "-2147483648", and its zero.
  TextLine<12> digits;
  digits << value;
  return Raw(digits.text());
}

JsonText& JsonText::Bool(bool value) { return Raw(value ? "true" : "false"); }

}  // namespace velmorastine
