#pragma once

#include <cstdint>

#include "base/text_kinds.h"

namespace velmorastine {

// The private-profile (INI) calls the settings use.
class ProfileStore {
 public:
  // GetPrivateProfileIntA: the key's value, or defaultValue when the file,
  // the section or the key is missing. The 32 bits come back unchanged.
  virtual std::int32_t ReadInt(const AnsiChar* section, const AnsiChar* key,
                               std::int32_t defaultValue, const AnsiChar* path) = 0;
  // GetPrivateProfileStringA: the key's value text into text (capacity
  // bytes, the zero included; a longer value is cut to fit), or
  // defaultText when the file, the section or the key is missing. The API
  // drops the blanks around a value and one pair of quotes around it.
  // Returns the length of what it copied.
  virtual std::uint32_t ReadString(const AnsiChar* section, const AnsiChar* key,
                                   const AnsiChar* defaultText, AnsiChar* text,
                                   std::uint32_t capacity, const AnsiChar* path) = 0;
  // WritePrivateProfileStringA: 0 once written, otherwise the system's
  // error (never 0). A null value removes the key from the section. The
  // settings' write-back does not look at the result; the board window
  // does, to tell the player a key was not saved.
  virtual std::uint32_t WriteString(const AnsiChar* section, const AnsiChar* key,
                                    const AnsiChar* value, const AnsiChar* path) = 0;

  // The section calls a game map's reading uses. Both fill buffer with
  // zero-ended texts and one more zero after the last, and return the
  // characters copied without that last zero; a list cut short by size
  // returns size - 2.
  // GetPrivateProfileSectionNamesA: every section's name.
  virtual std::uint32_t ReadSectionNames(AnsiChar* buffer, std::uint32_t size,
                                         const AnsiChar* path) = 0;
  // GetPrivateProfileSectionA: every "key=value" line of the section.
  virtual std::uint32_t ReadSection(const AnsiChar* section, AnsiChar* buffer, std::uint32_t size,
                                    const AnsiChar* path) = 0;

 protected:
  ~ProfileStore() = default;
};

}  // namespace velmorastine
