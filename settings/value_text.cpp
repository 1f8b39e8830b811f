#include "settings/value_text.h"

#include <cstring>

#include "keys/virtual_keys.h"

namespace velmorastine {

namespace {

std::uint32_t DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A' + 10);
  return 99;
}

bool BeginsNumber(char c) { return c == '+' || c == '-' || (c >= '0' && c <= '9'); }

// Room for the longest name of the key table and then some: a longer text
// names no key.
constexpr std::size_t NameCapacity = 32;

// The base a number's digits at i are in, as the integer reading takes
// it: "0x" hexadecimal, "0o" octal, "0b" binary, which i is moved past
// (within length), or decimal.
std::uint32_t TakeBase(const char* text, std::size_t length, std::size_t& i) {
  if (i + 1 >= length || text[i] != '0') return 10;
  const char mark = text[i + 1];
  const std::uint32_t base = mark == 'x' ? 16 : mark == 'o' ? 8 : mark == 'b' ? 2 : 10;
  if (base != 10) i += 2;
  return base;
}

// Where a number's sign, base mark and digits end, from its first
// character on; the base as the integer reading takes it, over the whole
// text.
std::size_t NumberEnd(const char* text, std::size_t length, std::size_t i) {
  if (i < length && (text[i] == '+' || text[i] == '-')) ++i;
  const std::uint32_t base = TakeBase(text, length, i);
  while (i < length && DigitValue(text[i]) < base) ++i;
  return i;
}

// The integer reading of at most ProfileIntReach characters of text.
std::int32_t ProfileIntOfText(const char* text, std::size_t length, std::int32_t defaultValue) {
  if (length == 0) return defaultValue;
  const std::size_t size = length < ProfileIntReach ? length : ProfileIntReach;
  std::size_t i = 0;
  while (i < size && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::uint32_t base = TakeBase(text, size, i);
  std::uint32_t value = 0;
  for (; i < size; ++i) {
    const std::uint32_t digit = DigitValue(text[i]);
    if (digit >= base) break;
    value = value * base + digit;
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t ProfileIntOf(const char* text, std::int32_t defaultValue) {
  if (text == nullptr) return defaultValue;
  std::size_t length = 0;
  while (length < ProfileIntReach && text[length] != '\0') ++length;
  return ProfileIntOfText(text, length, defaultValue);
}

ValueShape ShapeOfValue(const char* text, std::size_t length) {
  if (length == 0) return ValueShape::Empty;
  std::size_t start = 0;
  while (start < length && IsValueBlank(text[start])) ++start;
  if (start == length || !BeginsNumber(text[start]) || start >= ProfileIntReach)
    return ValueShape::Other;
  std::size_t rest = NumberEnd(text, length, start);
  while (rest < length && IsValueBlank(text[rest])) ++rest;
  return rest == length ? ValueShape::Number : ValueShape::NumberAndText;
}

namespace {

// The number as written: whether it lies past 32 bits (or beyond the
// reading's reach), and whether it is negative.
bool NumberWithin32Bits(const char* text, std::size_t length, bool wholeSigned) {
  std::size_t start = 0;
  while (start < length && IsValueBlank(text[start])) ++start;
  const std::size_t end = NumberEnd(text, length, start);
  if (end > ProfileIntReach) return false;
  // The number as written, in 64 bits, which its at most 29 characters of
  // digits cannot overflow in any base once past 2^32.
  std::size_t i = start;
  const bool negative = i < end && text[i] == '-';
  if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
  const std::uint64_t base = TakeBase(text, end, i);
  constexpr std::uint64_t Past32Bits = 0x100000000u;
  std::uint64_t magnitude = 0;
  for (; i < end; ++i) {
    magnitude = magnitude * base + DigitValue(text[i]);
    if (magnitude >= Past32Bits) return false;
  }
  if (negative) return magnitude <= 0x80000000u;
  return !wholeSigned || magnitude <= 0x7FFFFFFFu;
}

}  // namespace

bool NumberReadsAsWritten(const char* text, std::size_t length) {
  return NumberWithin32Bits(text, length, true);
}

bool NumberKeepsItsBits(const char* text, std::size_t length) {
  return NumberWithin32Bits(text, length, false);
}

KeyValue ReadKeyValue(const char* text, std::int32_t fallback) {
  if (text == nullptr) return {KeyValueKind::Number, fallback};
  return ReadKeyValue(text, std::strlen(text), fallback);
}

KeyValue ReadKeyValue(const char* text, std::size_t length, std::int32_t fallback) {
  switch (ShapeOfValue(text, length)) {
    case ValueShape::Empty:
      return {KeyValueKind::Number, fallback};
    case ValueShape::Number:
    case ValueShape::NumberAndText:
      return {KeyValueKind::Number, ProfileIntOfText(text, length, fallback)};
    case ValueShape::Other:
      break;
  }
  std::size_t start = 0;
  while (start < length && IsValueBlank(text[start])) ++start;
  std::size_t end = length;
  while (end > start && IsValueBlank(text[end - 1])) --end;
  // Nothing but blanks, or a number the integer reading does not reach.
  if (start == end || BeginsNumber(text[start])) return {KeyValueKind::Unknown, fallback};
  const std::size_t nameLength = end - start;
  if (nameLength >= NameCapacity) return {KeyValueKind::Unknown, fallback};
  char name[NameCapacity];
  std::memcpy(name, text + start, nameLength);
  name[nameLength] = '\0';
  const std::uint8_t key = KeyOfName(name);
  if (key == 0) return {KeyValueKind::Unknown, fallback};
  return {KeyValueKind::Name, key};
}

}  // namespace velmorastine
