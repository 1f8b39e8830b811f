// How the profile API reads a value's text as a number, for values the
// utility reads as text (game maps, key names): the same answer
// GetPrivateProfileIntA gives for that text; and what a value's text is,
// read whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorastine {

// GetPrivateProfileIntA's reading of a value text: an empty value gives
// defaultValue; of the rest at most 29 characters are read. Leading blanks
// are skipped, then one '+' or '-', then "0x" (hexadecimal), "0o" (octal)
// or "0b" (binary) sets the base; digits of that base gather in 32 unsigned
// bits, wrapping, up to the first other character, and no digits give 0.
// So "  12" is 12, "0x10" 16, "+5" 5, "12abc" 12, "99999999999" 1215752191
// and "4294967295" -1.
std::int32_t ProfileIntOf(const char* text, std::int32_t defaultValue);

// The most characters of a value the profile API's integer reading looks at.
constexpr std::size_t ProfileIntReach = 29;

// A blank, as the profile API's integer reading skips it: a space, a tab
// or any other control character.
inline bool IsValueBlank(char c) { return static_cast<unsigned char>(c) <= ' ' && c != '\0'; }

// A control character other than the tab: no text a player types holds
// one, so it is told, though it reads as a blank.
inline bool IsControlCharacter(char c) {
  return static_cast<unsigned char>(c) < ' ' && c != '\0' && c != '\t';
}

// What a value's text is, decided from the whole text: blanks anywhere in
// it are skipped as the integer reading skips them, however many there are.
enum class ValueShape : std::uint8_t {
  Empty,          // no text at all: the default
  Number,         // blanks, then a number the profile API reads, then blanks
  NumberAndText,  // a number the profile API reads, then other text: "65 ; treble"
  Other,          // anything else: a key's name, or text that is neither
};

// A text beginning as a number (a sign or a digit after the blanks) is one
// only where the integer reading reaches it: one behind 29 blanks or more
// reads as 0 there, so it is Other, as a text of blanks alone is.
ValueShape ShapeOfValue(const char* text, std::size_t length);

// Whether the integer reading of a value that ShapeOfValue finds a number
// gives the number as written: false when its digits lie beyond the 29
// characters the reading reaches, or it wraps, lying outside -2^31 to
// 2^31 - 1 ("99999999999", "4294967295", "-2147483649").
bool NumberReadsAsWritten(const char* text, std::size_t length);
// Whether the reading keeps the number's 32 bits: as NumberReadsAsWritten,
// but a number from 2^31 to 2^32 - 1 is kept too, as its bits
// ("4294967295" is -1, all bits set): what a key's code may be.
bool NumberKeepsItsBits(const char* text, std::size_t length);

// What a key's value text in the settings file stands for, decided from
// the whole text. A number (ShapeOfValue's Number or NumberAndText) and an
// empty text are read as GetPrivateProfileIntA reads them; any other text
// is a key's name (KeyOfName), matched without regard to letter case, with
// the blanks around it dropped, or neither.
enum class KeyValueKind : std::uint8_t {
  Number,   // code: the number, or the fallback for an empty text
  Name,     // code: the named key's virtual-key code
  Unknown,  // neither a number nor a key's name; code: the fallback
};

struct KeyValue {
  KeyValueKind kind;
  std::int32_t code;
};

KeyValue ReadKeyValue(const char* text, std::int32_t fallback);
// The same for the length bytes at text, which need not end in a zero.
KeyValue ReadKeyValue(const char* text, std::size_t length, std::int32_t fallback);

}  // namespace velmorastine
