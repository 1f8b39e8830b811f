// A section of the settings file read with one call, and each key's value
// taken from what that call listed, exactly as the profile API's read of
// that one key gives it (GetPrivateProfileStringA, GetPrivateProfileIntA):
// a key read costs one pass over the section's lines instead of a call
// that opens the file again, and under Wine parses all of it again while
// the file is a few seconds old.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorastine {

class ProfileStore;

// The blanks the profile API drops around a line, a key's name and its
// value: a space, a tab, CR, LF, VT, FF and ^Z (the old DOS end of file).
inline bool IsProfileBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a'; }

// A key's value as a section's lines list it (as ReadSection fills them:
// zero-ended texts "name=value", a line without '=' as its name alone,
// length characters before the list's last zero). The first line whose
// name is key, in any letter case, decides, as the API's read of a key
// finds it: found with its value, the blanks around it dropped (text need
// not end in a zero), or not found when no line names the key or the first
// that does has no '=' (the API has no value for it).
struct LineValue {
  bool found;
  const char* text;
  std::size_t length;
};
LineValue FindLineValue(const char* lines, std::size_t length, const char* key);

// The text GetPrivateProfileStringA hands out for a value (length bytes,
// as the file holds it after the '=' and its blanks), into text: capacity
// bytes with the zero. One pair of the same quotes around it (" or ') is
// dropped and the rest cut to capacity - 1; as the API copies a quoted
// value, one whose quoted text is exactly capacity - 1 characters loses its
// last character too ("1234567" in 8 bytes gives 123456). Returns the
// length copied; with no room at all nothing is written.
std::uint32_t ProfileTextOf(const char* value, std::size_t length, char* text,
                            std::uint32_t capacity);

// The number GetPrivateProfileIntA reads from such a value: its text as
// above in the API's 30 characters, read by ProfileIntOf (value_text.h);
// an empty text gives defaultValue.
std::int32_t ProfileNumberOf(const char* value, std::size_t length, std::int32_t defaultValue);

// Room for a section's lines: [KEYCODE]'s 128 lines many times over, even
// with long names and values. A longer section is read key by key.
constexpr std::uint32_t SectionTextCapacity = 16384;

// One section's values, read at construction into lines (capacity bytes)
// with one ReadSection. When the answer may lack lines, each read goes to
// the profile API key by key as before, so no key is lost: a list cut
// short by the room (capacity - 2 or more) or an empty one (no such
// section, or one whose text did not fit once turned into the code page's
// bytes: the API then answers 0). lines, section and path must outlive it.
class SectionValues {
 public:
  SectionValues(ProfileStore& profile, const char* path, const char* section, char* lines,
                std::uint32_t capacity);

  // ProfileStore::ReadString with an empty default.
  std::uint32_t Text(const char* key, char* text, std::uint32_t capacity);
  // ProfileStore::ReadInt.
  std::int32_t Number(const char* key, std::int32_t defaultValue);

  // The section came whole in the one read; false: read key by key.
  bool ReadWhole() const { return whole_; }

 private:
  ProfileStore& profile_;
  const char* path_;
  const char* section_;
  const char* lines_;
  std::uint32_t length_;
  bool whole_;
};

}  // namespace velmorastine
