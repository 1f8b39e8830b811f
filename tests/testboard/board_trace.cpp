#include "board_trace.h"

#include <mmsystem.h>

#include <cstdarg>
#include <cstdio>

namespace testboard {
namespace {
HANDLE traceFile = INVALID_HANDLE_VALUE;
}

void OpenTrace() {
  if (traceFile != INVALID_HANDLE_VALUE) return;
  char path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("VELMORASTINE_BOARD_TRACE", path, sizeof path);
  if (length == 0 || length >= sizeof path) return;
  // Shared for reading and writing: the test reads it while we append.
  traceFile = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void Trace(const char* device, const char* what, const char* format, ...) {
  if (traceFile == INVALID_HANDLE_VALUE) return;
  char line[2048];
  int used = std::snprintf(line, sizeof line, "%lu %s %s",
                           static_cast<unsigned long>(timeGetTime()), device, what);
  if (used < 0) return;
  if (format[0] != '\0' && used < static_cast<int>(sizeof line) - 1) {
    line[used++] = ' ';
    va_list args;
    va_start(args, format);
    const int more = std::vsnprintf(line + used, sizeof line - used, format, args);
    va_end(args);
    if (more > 0) used += more;
  }
  // The calling thread last, with room kept for it and the line's end.
  constexpr int Room = 24;
  if (used > static_cast<int>(sizeof line) - Room) used = sizeof line - Room;
  used += std::snprintf(line + used, sizeof line - used, " thread=%lu\r\n",
                        static_cast<unsigned long>(GetCurrentThreadId()));
  DWORD written = 0;
  // One unbuffered write per line, so each line lands whole and at once.
  WriteFile(traceFile, line, static_cast<DWORD>(used), &written, nullptr);
}

StatusText::StatusText(HRESULT hr) {
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
}

}  // namespace testboard
