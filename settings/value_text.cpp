#include "settings/value_text.h"

#include <cstddef>

#include "keys/virtual_keys.h"

namespace {

constexpr std::size_t ReadCapacity = 30;  // the API's buffer, with its zero

std::uint32_t DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A' + 10);
  return 99;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' ' && c != '\0'; }

// Room for the longest name of the key table and then some: a longer text
// names no key.
constexpr std::size_t NameCapacity = 32;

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

KeyValue ReadKeyValue(const char* text, std::int32_t fallback) {
  if (text == nullptr) return {KeyValueKind::Number, fallback};
  const char* start = text;
  while (IsBlank(*start)) ++start;
  const char first = *start;
  if (first == '\0' || first == '+' || first == '-' || (first >= '0' && first <= '9'))
    return {KeyValueKind::Number, ProfileIntOf(text, fallback)};

  std::size_t length = 0;
  while (start[length] != '\0') ++length;
  while (length > 0 && IsBlank(start[length - 1])) --length;
  if (length >= NameCapacity) return {KeyValueKind::Unknown, fallback};
  char name[NameCapacity];
  for (std::size_t i = 0; i < length; ++i) name[i] = start[i];
  name[length] = '\0';
  const std::uint8_t key = KeyOfName(name);
  if (key == 0) return {KeyValueKind::Unknown, fallback};
  return {KeyValueKind::Name, key};
}
