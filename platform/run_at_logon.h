#pragma once

#include <cstdint>

// The utility's entry among the programs Windows starts at the user's
// log-on: the value "velmorastine" under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run. The user's own key,
// so no administrator rights are needed.
class RunAtLogon {
 public:
  // What a registry call answered: ok, or the call that failed and the
  // Win32 error code it returned.
  struct Reply {
    bool ok;
    const char* failedCall;  // "RegOpenKeyExA", ...; null when ok
    std::int32_t error;      // ERROR_... of the failed call; 0 when ok
  };

  // RegOpenKeyExA and RegQueryValueExA: the value's text into value (size
  // bytes, zero-terminated) and *present true; an entry that is not there is
  // no failure: *present false and value empty. A value that is not text,
  // or does not fit, reads as present with an empty text.
  virtual Reply Read(char* value, std::uint32_t size, bool* present) = 0;
  // RegCreateKeyExA (which opens the key, or makes it on a profile that
  // has none yet) and RegSetValueExA (REG_SZ): the value holds text.
  virtual Reply Write(const char* text) = 0;
  // RegOpenKeyExA and RegDeleteValueA; an entry already gone is no failure.
  virtual Reply Delete() = 0;

 protected:
  ~RunAtLogon() = default;
};
