// Names in the settings file, program names and key names match without
// regard to letter case, as the profile API matches them. Only ASCII
// letters fold, so no byte of a double-byte character ever does.
#pragma once

#include <cstddef>
#include <cstring>

namespace velmorastine {

inline char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The two texts of the given lengths are the same, letter case aside.
inline bool SameAsciiText(const char* a, std::size_t aLength, const char* b, std::size_t bLength) {
  if (aLength != bLength) return false;
  for (std::size_t i = 0; i < aLength; ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// The same for zero-ended texts.
inline bool SameAsciiName(const char* a, const char* b) {
  return SameAsciiText(a, std::strlen(a), b, std::strlen(b));
}

// part stands somewhere in text, letter case aside; an empty part always does.
inline bool ContainsAsciiText(const char* text, const char* part) {
  const std::size_t partLength = std::strlen(part);
  const std::size_t textLength = std::strlen(text);
  for (std::size_t at = 0; at + partLength <= textLength; ++at)
    if (SameAsciiText(text + at, partLength, part, partLength)) return true;
  return false;
}

}  // namespace velmorastine
