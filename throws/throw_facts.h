// The facts of one dart, or of one press of a control button, as the
// window side knows them once its report came over from the input thread:
// when it landed, where (the segment's name in the settings file, its
// number, bed and multiplier, the points it scores), the key it sent and
// the program in front, the section that served the key, and what became
// of it. The throw log writes one row of these, and the session's figures
// and the heat map count them. A plain value: fixed arrays, no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/text_kinds.h"
#include "dart/report.h"
#include "keys/virtual_keys.h"
#include "platform/clock.h"
#include "settings/game_maps.h"

namespace velmorastine {

class ModulePath;
struct InputReport;

// Where on the board a dart landed, as darts software names the beds: the
// outer bull is a SingleOuter 25, the inner one a Double 25. A control
// button (UP, DOWN, ENTER) is a Button.
enum class Bed : std::uint8_t { SingleInner, SingleOuter, Double, Triple, Button };

// A character of the ANSI code page, one byte or two, takes at most three
// in UTF-8; a report keeps a program's name of up to MAX_PATH bytes
// (ProgramNameCapacity, app/handover.h).
constexpr std::size_t ThrowProgramNameBytes = 260;
constexpr std::size_t ThrowProgramCapacity = 3 * (ThrowProgramNameBytes - 1) + 1;
constexpr std::size_t ThrowSectionCapacity = 3 * MaxMapSectionName + 1;
constexpr std::size_t ThrowSegmentCapacity = 12;                  // "Button127"
constexpr std::size_t ThrowKeyCapacity = LongestKeyName + 1 + 4;  // and "key 255"

struct ThrowFacts {
  WallTime time;  // local, with its offset from UTC
  std::int32_t button;
  char segment[ThrowSegmentCapacity];  // its key in the file: "T20", "SO9", "SBULL", "UP"
  std::int32_t number;                 // 1 to 20, 25 for the bulls, 0 for a control button
  Bed bed;
  std::int32_t multiplier;     // 1, 2 or 3; 0 for a control button
  std::int32_t points;         // number times multiplier
  char key[ThrowKeyCapacity];  // the key's name ("O", "Num 5", "key 7"); empty for no key
  std::int32_t code;           // the value in force for the button, whole
  Utf8Char program[ThrowProgramCapacity];  // the program in front's file name; "" unknown
  Utf8Char section[ThrowSectionCapacity];  // "KEYCODE" or the map's; "" for the built-in key
  DartFate fate;
  bool paused;  // thrown while the utility was paused
};

// The facts of a dart's report (app/handover.h): false, with facts left as
// they were, for a report that is no dart, or the press of a button that is neither a
// segment nor a control button. The program's and the section's names
// come in the ANSI code page and go into the facts in UTF-8.
bool FactsOf(const InputReport& report, ModulePath& codePage, ThrowFacts* facts);

// A dart on a segment, not a control button: what the figures count.
inline bool IsDart(const ThrowFacts& facts) { return facts.bed != Bed::Button; }

// "SingleInner", "SingleOuter", "Double", "Triple", "Button".
const char* BedName(Bed bed);

// What became of the dart in the board window's English words: "sent",
// or "not sent: " and why ("not sent: paused").
const char* FateText(DartFate fate);

}  // namespace velmorastine
