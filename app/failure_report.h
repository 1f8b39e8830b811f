// The one sink of a failure: its debug line, and its words as the line
// and the player's start-up box both spell them.
#pragma once

#include "base/text_line.h"
#include "platform/debug_output.h"
#include "platform/failure.h"

namespace velmorastine {

// "keyboard SetDataFormat": the device, when one is named, and the call.
template <std::size_t N>
void AppendFailedCall(TextLine<N>& line, const Failure& failure) {
  if (failure.device != nullptr) line << failure.device << " ";
  line << failure.call;
}

// "0x80070057" for an HRESULT, "5" for a system error code.
template <std::size_t N>
void AppendFailedStatus(TextLine<N>& line, const Failure& failure) {
  if (failure.code == Failure::Code::Status)
    line << Hex32{failure.status};
  else
    line << static_cast<std::int32_t>(failure.status);
}

// One line, "velmorastine: <doing>: <call> returned <status>\n", e.g.
// "velmorastine: start-up failed: keyboard SetDataFormat returned 0x80070057".
// Nothing for a failure that names no call.
void ReportFailure(DebugOutput& debug, const char* doing, const Failure& failure);

}  // namespace velmorastine
