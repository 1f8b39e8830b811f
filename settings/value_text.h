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

// A key's value text as a game map holds it: the one reading of a map's
// values, so every form a key value may take is added in one place.
std::int32_t KeyValueOf(const char* text, std::int32_t fallback);
