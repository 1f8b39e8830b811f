#pragma once

#include <cstdint>

// The private-profile (INI) calls the settings use.
class ProfileStore {
 public:
  // GetPrivateProfileIntA: the key's value, or defaultValue when the file,
  // the section or the key is missing. The 32 bits come back unchanged.
  virtual std::int32_t ReadInt(const char* section, const char* key, std::int32_t defaultValue,
                               const char* path) = 0;
  // WritePrivateProfileStringA: 0 once written, otherwise the system's
  // error (never 0). A null value removes the key from the section. The
  // settings' write-back does not look at the result; the board window
  // does, to tell the player a key was not saved.
  virtual std::uint32_t WriteString(const char* section, const char* key, const char* value,
                           const char* path) = 0;

 protected:
  ~ProfileStore() = default;
};
