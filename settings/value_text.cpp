#include "settings/value_text.h"

#include <cstddef>

namespace {

constexpr std::size_t ReadCapacity = 30;  // the API's buffer, with its zero

std::uint32_t DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A' + 10);
  return 99;
}

}  // namespace

std::int32_t ProfileIntOf(const char* fullText, std::int32_t defaultValue) {
  if (fullText == nullptr || fullText[0] == '\0') return defaultValue;
  std::size_t size = 0;
  while (size < ReadCapacity - 1 && fullText[size] != '\0') ++size;
  const char* text = fullText;

  std::size_t i = 0;
  while (i < size && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint32_t base = 10;
  if (i + 1 < size && text[i] == '0') {
    const char mark = text[i + 1];
    base = mark == 'x' ? 16 : mark == 'o' ? 8 : mark == 'b' ? 2 : 10;
    if (base != 10) i += 2;
  }
  std::uint32_t value = 0;
  for (; i < size; ++i) {
    const std::uint32_t digit = DigitValue(text[i]);
    if (digit >= base) break;
    value = value * base + digit;
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

std::int32_t KeyValueOf(const char* text, std::int32_t fallback) {
  return ProfileIntOf(text, fallback);
}
