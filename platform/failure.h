// A failure, in the one shape every part of the utility tells it in: the
// call (or the step) that failed, what it answered, and the device it was
// made on. The core and the platform interfaces hand it on as it is;
// ReportFailure (app/failure_report.h) writes it to the debug output, and a
// failed start-up also shows it to the player.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace velmorastine {

struct Failure {
  // How the status reads: Status, an HRESULT (0x80070057), or SystemError,
  // a system error code of GetLastError's kind (5).
  enum class Code : std::uint8_t { Status, SystemError };

  const char* call;  // "SetDataFormat", "RegSetValueExA", "tray window creation"; null: none failed
  std::uint32_t status;
  Code code;
  const char* device;  // the device the call was made on ("keyboard"); null for none

  bool failed() const { return call != nullptr; }
};

// Nothing failed.
constexpr Failure NoFailure{nullptr, 0, Failure::Code::Status, nullptr};

// A call that answered a failing HRESULT, made on device when one is named.
constexpr Failure HResultFailure(const char* call, HResult status, const char* device = nullptr) {
  return Failure{call, static_cast<std::uint32_t>(status), Failure::Code::Status, device};
}

// A call that answered a system error code (ERROR_...).
constexpr Failure SystemFailure(const char* call, std::uint32_t error) {
  return Failure{call, error, Failure::Code::SystemError, nullptr};
}

}  // namespace velmorastine
