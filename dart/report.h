// What became of one dart: the button that fired, the key in force for it,
// the section that served it, and whether its stroke was sent. The debug output,
// the board window and the tip all tell the player from this one record.
#pragma once

#include <cstdint>

#include "base/text_kinds.h"
#include "input/input_manager.h"
#include "platform/clock.h"
#include "settings/game_maps.h"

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

// What the input thread tells the window side.
enum class InputReportKind : std::uint8_t {
  Dart,        // a dart was judged (and, if sent, its stroke went out)
  BoardState,  // the board's state changed
};

// Room for a program's file name (MAX_PATH).
constexpr std::size_t ProgramNameCapacity = 260;

struct InputReport {
  InputReportKind kind;
  BoardState boardState;  // after the dart or the change
  // A dart as judged; its pointers are null here, their texts copied below.
  DartReport dart;
  bool hasSection;                      // a section served the key
  char section[MaxMapSectionName + 1];  // which, when hasSection
  bool gameElevated;                    // the program in front runs higher
  // The program in front's file name (ANSI code page), "" when unknown; a
  // longer name is cut.
  AnsiChar program[ProgramNameCapacity];
};

// A dart's report for the ring: its texts copied, its pointers cleared.
InputReport DartToReport(const DartReport& dart, BoardState boardState);
InputReport BoardStateReport(BoardState boardState);

}  // namespace velmorastine
