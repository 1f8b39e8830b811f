// The log-on entry as a test sets it: its text, or none, and a call that
// fails.
#pragma once

#include <cstring>
#include <string>

#include "platform/run_at_logon.h"

namespace velmorastine {

class FakeRunAtLogon final : public RunAtLogon {
 public:
  bool present = false;
  std::string value;
  // The call that fails, by name ("RegOpenKeyExA", "RegQueryValueExA",
  // "RegCreateKeyExA", "RegSetValueExA", "RegDeleteValueA"), with the error it returns.
  std::string failing;
  std::uint32_t error = 5;  // ERROR_ACCESS_DENIED
  int writes = 0, deletes = 0;

  Failure Read(char* text, std::uint32_t size, bool* found) override {
    text[0] = '\0';
    *found = false;
    if (Fails("RegOpenKeyExA") || Fails("RegQueryValueExA")) return failed_;
    *found = present;
    if (present && value.size() < size) std::memcpy(text, value.c_str(), value.size() + 1);
    return NoFailure;
  }
  Failure Write(const char* text) override {
    if (Fails("RegCreateKeyExA") || Fails("RegSetValueExA")) return failed_;
    ++writes;
    present = true;
    value = text;
    return NoFailure;
  }
  Failure Delete() override {
    if (Fails("RegOpenKeyExA") || Fails("RegDeleteValueA")) return failed_;
    ++deletes;
    present = false;
    value.clear();
    return NoFailure;
  }

 private:
  bool Fails(const char* call) {
    if (failing != call) return false;
    failed_ = SystemFailure(failing.c_str(), error);
    return true;
  }
  Failure failed_ = NoFailure;
};

}  // namespace velmorastine
