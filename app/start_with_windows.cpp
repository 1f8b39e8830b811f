#include "app/start_with_windows.h"

#include <cstdint>

#include "app/failure_report.h"
#include "base/ascii.h"
#include "base/text_line.h"
#include "settings/settings_path.h"

namespace velmorastine {

namespace {

constexpr char Doing[] = "start with Windows";

// "velmorastine: start with Windows: RegSetValueExA returned 5"
void Report(DebugOutput& debug, const Failure& failure) { ReportFailure(debug, Doing, failure); }

// The executable's own path, which no call answered: "velmorastine: start
// with Windows: the executable's path is too long".
void ReportPath(DebugOutput& debug, const char* what) {
  TextLine<128> line;
  line << "velmorastine: " << Doing << ": " << what << "\n";
  debug.Write(line.text());
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The running executable's full path; false, with a debug line, when it is
// not available or may be cut short.
bool ExePath(ModulePath& module, char (&path)[ModulePathCapacity], DebugOutput& debug) {
  const std::uint32_t length = module.FileName(path, ModulePathCapacity);
  if (length == 0 || length >= ModulePathCapacity) {
    ReportPath(debug, "the executable's path is not available");
    return false;
  }
  path[length] = '\0';
  return true;
}

// Reads the entry and answers whether it names the executable at exePath.
bool ReadNamesExe(RunAtLogon& logon, const char* exePath, ModulePath& module, DebugOutput& debug,
                  bool* names) {
  char entry[LogonEntryCapacity] = {};
  bool present = false;
  const Failure failure = logon.Read(entry, sizeof entry, &present);
  if (failure.failed()) {
    Report(debug, failure);
    return false;
  }
  *names = present && EntryNamesExe(entry, exePath, module);
  return true;
}

}  // namespace

bool LogonEntryFor(const char* exePath, char* text, std::size_t size) {
  std::size_t length = 0;
  while (exePath[length] != '\0') ++length;
  if (size < length + 3) return false;  // two quotes and the zero
  text[0] = '"';
  for (std::size_t i = 0; i < length; ++i) text[i + 1] = exePath[i];
  text[length + 1] = '"';
  text[length + 2] = '\0';
  return true;
}

bool EntryNamesExe(const char* entry, const char* exePath, ModulePath& codePage) {
  const char* begin = entry;
  while (IsBlank(*begin)) ++begin;
  const char* end = begin;
  while (*end != '\0') ++end;
  while (end > begin && IsBlank(end[-1])) --end;
  if (begin < end && *begin == '"') ++begin;
  if (end > begin && end[-1] == '"') --end;

  const char* path = exePath;
  for (const char* at = begin; at < end; ++at, ++path) {
    if (*path == '\0') return false;
    if (codePage.IsLeadByte(static_cast<std::uint8_t>(*at))) {
      // The character's two bytes, exactly; a lead byte at the very end is
      // compared alone.
      if (*at != *path) return false;
      if (at + 1 < end) {
        ++at;
        ++path;
        if (*at != *path) return false;
      }
      continue;
    }
    if (AsciiLower(*at) != AsciiLower(*path)) return false;
  }
  return *path == '\0';
}

bool StartsWithWindows(RunAtLogon& logon, ModulePath& module, DebugOutput& debug) {
  char exePath[ModulePathCapacity];
  if (!ExePath(module, exePath, debug)) return false;
  bool names = false;
  return ReadNamesExe(logon, exePath, module, debug, &names) && names;
}

void ToggleStartWithWindows(RunAtLogon& logon, ModulePath& module, DebugOutput& debug) {
  char exePath[ModulePathCapacity];
  if (!ExePath(module, exePath, debug)) return;
  bool names = false;
  if (!ReadNamesExe(logon, exePath, module, debug, &names)) return;
  if (names) {
    Report(debug, logon.Delete());
    return;
  }
  char text[LogonEntryCapacity];
  if (!LogonEntryFor(exePath, text, sizeof text)) {
    ReportPath(debug, "the executable's path is too long");
    return;
  }
  Report(debug, logon.Write(text));
}

}  // namespace velmorastine
