#pragma once

#include <cstdint>

#include "platform/failure.h"

namespace velmorastine {

// The utility's entry among the programs Windows starts at the user's
// log-on: the value "velmorastine" under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run. The user's own key,
// so no administrator rights are needed.
class RunAtLogon {
 public:
  // Each answers NoFailure, or the registry call that failed
  // ("RegOpenKeyExA", ...) and the system error code it returned.

  // RegOpenKeyExA and RegQueryValueExA: the value's text into value (size
  // bytes, zero-terminated) and *present true; an entry that is not there is
  // no failure: *present false and value empty. A value that is not text,
  // or does not fit, reads as present with an empty text.
  virtual Failure Read(char* value, std::uint32_t size, bool* present) = 0;
  // RegCreateKeyExA (which opens the key, or makes it on a profile that
  // has none yet) and RegSetValueExA (REG_SZ): the value holds text.
  virtual Failure Write(const char* text) = 0;
  // RegOpenKeyExA and RegDeleteValueA; an entry already gone is no failure.
  virtual Failure Delete() = 0;

 protected:
  ~RunAtLogon() = default;
};

}  // namespace velmorastine
