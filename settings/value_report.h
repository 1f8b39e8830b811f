// A value's text read whole, and what is wrong with it told to the player:
// [KEYCODE] and the game maps read a key's value alike, [CONFIG] and the
// maps read KeyOnTime alike, so a mistake is told the same wherever it
// stands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "settings/settings_problems.h"
#include "settings/value_text.h"

namespace velmorastine {

class DebugOutput;

// Where a value stands in the file.
struct ValuePlace {
  const char* section;  // "KEYCODE", "CONFIG", a map's name
  const char* key;      // "T20", "KeyOnTime"
  bool inMap;           // a game map's line: its debug line names the map
};

// A key's value text, length bytes (cut: it filled the room it was read
// into, so its end is unknown, and only a number can be told from it). A
// text that is neither a number nor a key's name gives builtIn (kind
// Unknown), with a line of the debug output and a problem; so is a cut
// text that is no number. In a map such a text gives no key of the map's:
// the key passes on down the chain, and the line and the problem say so. A number with text after
// it, control characters and a code no keyboard key has are problems too, and the code is used as
// read. An empty text tells nothing.
KeyValue ReadKeyText(const ValuePlace& place, std::int32_t builtIn, const char* text,
                     std::size_t length, bool cut, DebugOutput* debug, SettingsProblems* problems);

// A timing's value text, which the profile API reads as the number used: a
// text that is no number, a number with text after it and control
// characters are problems, each told with the number used.
void TellTimingText(const ValuePlace& place, const char* text, std::size_t length, bool cut,
                    std::int32_t used, SettingsProblems* problems);

// The timings of [CONFIG], each with the range it is used in as written.
enum class Timing : std::uint8_t {
  LoopTime,   // 0 and up; a negative one polls every DefaultLoopTime
  KeyOnTime,  // 0 to MostKeyOnTime; a negative one holds DefaultKeyOnTime, a longer one the most
};

// What a timing's text in the settings file gives: the field's value and
// whether the value was read well, so that the start's write-back may
// rewrite it in its plain form.
struct TimingRead {
  std::int32_t value;
  bool readWell;
};

// A timing's text (number: what the profile API's integer reading gives
// for it, current where the text is empty). An empty text and a number in
// its range are read well. A text that is no number, and a number the
// reading does not give as written (past 32 bits, or its digits beyond the
// reading's reach), give the timing's default, and a number outside the
// range it is used in stays as read for the run to bound: none of them is
// read well, and each is a problem told with the value in force, as are a
// number's text after it and control characters.
TimingRead ReadTimingText(const ValuePlace& place, Timing timing, const char* text,
                          std::size_t length, bool cut, std::int32_t number,
                          SettingsProblems* problems);

}  // namespace velmorastine
