// The test board's trace: one line per call, written through at once so a
// test can read it while the utility runs.
#pragma once

#include <windows.h>

namespace testboard {

// Opens the file named by VELMORASTINE_BOARD_TRACE (appending); without it
// tracing is off.
void OpenTrace();

// "<timeGetTime> <device> <what> <printf text> thread=<calling thread>\r\n".
void Trace(const char* device, const char* what, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// "0x%08lX" of a status, for the trace lines.
struct StatusText {
  char text[12];
  explicit StatusText(HRESULT hr);
};

}  // namespace testboard
