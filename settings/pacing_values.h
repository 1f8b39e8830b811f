// The values that are only read: SettleTime and ReadOnArrival in [CONFIG]
// (how the board is read) and Throws in [LOG] (whether the throw log
// writes). They are read as text and never written, so a file the player
// never gave them keeps its bytes.
#pragma once

#include <cstdint>

#include "settings/settings.h"

namespace velmorastine {

class DebugOutput;
class SectionValues;
struct SettingsProblems;

// A value's text as a whole number from 0 to most: blanks around it, an
// optional '+', decimal digits and nothing else. False for anything else
// (empty, negative, past most, any other character).
bool ReadWholeNumber(const char* text, std::uint32_t most, std::int32_t* value);

// Reads both from the file's [CONFIG] (SettleTime may be 0 to
// MostSettleTime, whatever LoopTime is, ReadOnArrival 0 or 1). A key the
// file lacks, or one with an empty value, leaves its field as it is; a
// value outside its range, or no number at all, gives the built-in
// default, a line of the debug output, when one is given, and a problem.
void ReadPacingValues(Settings& settings, SectionValues& config, DebugOutput* debug,
                      SettingsProblems* problems = nullptr);

// Reads Throws from the file's [LOG] the same way: 0 or 1.
void ReadLogValues(Settings& settings, SectionValues& log, DebugOutput* debug,
                   SettingsProblems* problems = nullptr);

}  // namespace velmorastine
