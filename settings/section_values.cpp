/*
 * Answers reads of a section's keys from lines fetched once, following the profile API's own rules
 * for blanks, quotes and cut text. The constructor makes the one read and decides whether the list
 * is complete. If it is, Text and Number find the raw value with FindLineValue and shape it with
 * ProfileTextOf, Number by way of ProfileNumberOf; if not, both ask the ProfileStore for the key.
 */
#include "settings/section_values.h"

#include <cstring>

#include "base/ascii.h"
#include "platform/profile_store.h"
#include "settings/value_text.h"

namespace velmorastine {

namespace {

// The buffer GetPrivateProfileIntA reads a value's text into, in
// characters with the zero.
constexpr std::uint32_t ProfileIntText = 30;

const char* SkipBlanks(const char* begin, const char* end) {
  while (begin < end && IsProfileBlank(*begin)) ++begin;
  return begin;
}

const char* DropBlanks(const char* begin, const char* end) {
  while (end > begin && IsProfileBlank(end[-1])) --end;
  return end;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

LineValue FindLineValue(const char* lines, std::size_t length, const char* key) {
  const std::size_t keyLength = std::strlen(key);
  const char* const end = lines + length;
  // Stops at an empty text, the list's closing zero, as well as at length.
  for (const char* line = lines; line < end && *line != '\0';) {
    const char* lineEnd =
        static_cast<const char*>(std::memchr(line, '\0', static_cast<std::size_t>(end - line)));
    // length may end before the last line's own zero, so that line then runs to end.
    if (lineEnd == nullptr) lineEnd = end;
    const char* equals =
        static_cast<const char*>(std::memchr(line, '=', static_cast<std::size_t>(lineEnd - line)));
    // The first '=' parts name from value, so later ones stay in the value: " Key = a=b " gives
    // the name "Key" and the value "a=b".
    const char* nameBegin = SkipBlanks(line, equals != nullptr ? equals : lineEnd);
    const char* nameEnd = DropBlanks(nameBegin, equals != nullptr ? equals : lineEnd);
    if (SameAsciiText(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin), key, keyLength)) {
      if (equals == nullptr) return LineValue{false, nullptr, 0};
      const char* valueBegin = SkipBlanks(equals + 1, lineEnd);
      const char* valueEnd = DropBlanks(valueBegin, lineEnd);
      return LineValue{true, valueBegin, static_cast<std::size_t>(valueEnd - valueBegin)};
    }
    line = lineEnd + 1;
  }
  return LineValue{false, nullptr, 0};
}

std::uint32_t ProfileTextOf(const char* value, std::size_t length, char* text,
                            std::uint32_t capacity) {
  if (capacity == 0) return 0;
  // A quoted value is copied from after its opening quote, the closing one
  // counted in, and then, when the room held at least that many
  // characters with the zero, the API drops the last character copied:
  // the closing quote, or the text's own last one when the room fell one
  // short of the closing quote.
  const bool quoted = length >= 2 && IsQuote(value[0]) && value[length - 1] == value[0];
  const char* from = quoted ? value + 1 : value;
  const std::size_t count = quoted ? length - 1 : length;
  std::size_t copied = count < capacity - 1 ? count : capacity - 1;
  // In 8 bytes, abc in quotes has count 4, copies abc and the closing quote, then drops the quote.
  // 12345678 in quotes has count 9, more than 8, so the 7 characters copied stay. The test of
  // copied keeps a room of 1 from wrapping below zero.
  if (quoted && capacity >= count && copied > 0) --copied;
  std::memcpy(text, from, copied);
  text[copied] = '\0';
  return static_cast<std::uint32_t>(copied);
}

std::int32_t ProfileNumberOf(const char* value, std::size_t length, std::int32_t defaultValue) {
  char text[ProfileIntText];
  // The text is cut to 29 characters before the number is read, so digits past them do not count.
  ProfileTextOf(value, length, text, ProfileIntText);
  return ProfileIntOf(text, defaultValue);
}

SectionValues::SectionValues(ProfileStore& profile, const char* path, const char* section,
                             char* lines, std::uint32_t capacity)
    : profile_(profile), path_(path), section_(section), lines_(lines), length_(0), whole_(false) {
  // Below 2, the capacity - 2 further down would wrap round to a huge number; whole_ stays false
  // here and reads go key by key.
  if (capacity < 3) return;
  const std::uint32_t length = profile.ReadSection(section, lines, capacity, path);
  whole_ = length > 0 && length < capacity - 2;
  if (whole_) length_ = length;
}

std::uint32_t SectionValues::Text(const char* key, char* text, std::uint32_t capacity) {
  if (!whole_) return profile_.ReadString(section_, key, "", text, capacity, path_);
  const LineValue value = FindLineValue(lines_, length_, key);
  if (value.found) return ProfileTextOf(value.text, value.length, text, capacity);
  if (capacity > 0) text[0] = '\0';
  return 0;
}

std::int32_t SectionValues::Number(const char* key, std::int32_t defaultValue) {
  if (!whole_) return profile_.ReadInt(section_, key, defaultValue, path_);
  const LineValue value = FindLineValue(lines_, length_, key);
  return value.found ? ProfileNumberOf(value.text, value.length, defaultValue) : defaultValue;
}

}  // namespace velmorastine
