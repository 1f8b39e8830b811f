// What became of one dart: the button that fired, the key in force for it,
// the section that served it, and whether its stroke was sent. The debug output,
// the board window and the tip all tell the player from this one record.
#pragma once

#include <cstdint>

#include "base/text_kinds.h"
#include "platform/clock.h"

namespace velmorastine {

enum class DartFate : std::uint8_t {
  Sent,                 // the stroke went to the program in front
  NoKey,                // the button's code names no key
  Paused,               // the player paused the utility
  BoardWindowInFront,   // the board window would have typed into itself
  OwnWindowInFront,     // another window of the utility's own, the hidden tray window say
  SettingsFileInFront,  // a window titled after the settings file: the dart would type into it
};

struct GameMap;

struct DartReport {
  std::int32_t button;     // 0 to 127
  std::int32_t code;       // the value in force for the button, whole
  const char* mapSection;  // the section that served it: a map's, "KEYCODE", or nullptr for the
                           // built-in key
  DartFate fate;
  // What the dart was judged by, as it stood at the dart; valid until the
  // next dart is judged.
  const GameMap* map = nullptr;           // the map that served it
  std::int32_t hold = 0;                  // the KeyOnTime in force, as the file holds it
  bool boardWindowInFront = false;        // the board window was the window in front
  const char* elevatedProgram = nullptr;  // the program in front runs higher: its file name
  // The program in front: its file name in the system's ANSI code page, or
  // nullptr when it could not be read.
  const AnsiChar* program = nullptr;
  WallTime time = {};  // when the dart was judged, local time
};

}  // namespace velmorastine
