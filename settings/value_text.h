// How the profile API reads a value's text as a number, for values the
// utility reads as text (game maps, key names): the same answer
// GetPrivateProfileIntA gives for that text.
#pragma once

#include <cstdint>

// GetPrivateProfileIntA's reading of a value text: an empty value gives
// defaultValue; of the rest at most 29 characters are read. Leading blanks
// are skipped, then one '+' or '-', then "0x" (hexadecimal), "0o" (octal)
// or "0b" (binary) sets the base; digits of that base gather in 32 unsigned
// bits, wrapping, up to the first other character, and no digits give 0.
// So "  12" is 12, "0x10" 16, "+5" 5, "12abc" 12, "99999999999" 1215752191
// and "4294967295" -1.
std::int32_t ProfileIntOf(const char* text, std::int32_t defaultValue);

// What a key's value text in the settings file stands for. A text that
// begins as a number (blanks, then a sign or a digit), and an empty one,
// is read as GetPrivateProfileIntA reads it; any other text is a key's name
// (KeyOfName), matched without regard to letter case, with the blanks
// around it dropped.
enum class KeyValueKind : std::uint8_t {
  Number,   // code: the number, or the fallback for an empty text
  Name,     // code: the named key's virtual-key code
  Unknown,  // a name no key has; code: the fallback
};

struct KeyValue {
  KeyValueKind kind;
  std::int32_t code;
};

KeyValue ReadKeyValue(const char* text, std::int32_t fallback);
