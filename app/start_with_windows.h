// The menu's "Start with Windows": the log-on entry that starts this
// executable when the user logs on. The item is checked only while the
// entry names this very file, so a copy moved elsewhere shows unchecked and
// choosing the item points the entry at the new place.
#pragma once

#include <cstddef>

#include "platform/debug_output.h"
#include "platform/module_path.h"
#include "platform/run_at_logon.h"

namespace velmorastine {

// Room for the entry's text: the longest module path in double quotes.
constexpr std::size_t LogonEntryCapacity = 520;

// The entry's text for the executable at exePath: the path in double
// quotes, so Windows never splits it at a blank. False when it does not
// fit size bytes.
bool LogonEntryFor(const char* exePath, char* text, std::size_t size);

// True when the entry's text names the executable at exePath: the two are
// compared without the double quotes and blanks around the entry, and
// without regard to the case of ASCII letters. The second byte of a
// double-byte character (codePage's lead bytes) is compared as it is, so it
// never matches a letter of another case.
bool EntryNamesExe(const char* entry, const char* exePath, ModulePath& codePage);

// Whether the item shows checked. A failed read writes one debug line and
// answers false.
bool StartsWithWindows(RunAtLogon& logon, ModulePath& module, DebugOutput& debug);

// The item chosen: an entry that names this executable is deleted, any
// other state gets an entry for it. A failure changes nothing further and
// writes one debug line naming the call.
void ToggleStartWithWindows(RunAtLogon& logon, ModulePath& module, DebugOutput& debug);

}  // namespace velmorastine
