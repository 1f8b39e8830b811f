// Key maps for each game: sections of the settings file named after a
// program ("dartsgame.exe") or a window title ("title:Darts Online"). The
// map is chosen at each stroke from the window in front at that moment.
// A key or KeyOnTime a map does not list comes from [KEYCODE] / [CONFIG].
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/board_layout.h"
#include "keys/key_stroke.h"
#include "platform/key_layout.h"

class DebugOutput;
class ModulePath;
class ProfileStore;
struct Settings;
struct SettingsProblems;

// At least this many maps are read; any beyond are ignored.
constexpr int MaxGameMaps = 64;
// A section name longer than this is no map.
constexpr std::size_t MaxMapSectionName = 260;

enum class GameMapKind : std::uint8_t {
  Program,  // [name.exe]: every process of that executable file name
  Title,    // [title:TEXT]: every window whose title contains TEXT
};

struct GameMap {
  GameMapKind kind;
  char section[MaxMapSectionName + 1];  // the section's name as the file spells it
  bool hasKey[KeyCount];                // the map lists this button's key
  std::int32_t keyCodes[KeyCount];      // its code, where hasKey
  bool hasKeyOnTime;
  std::int32_t KeyOnTime;
};

// Every map the file holds, in the file's order; storage allocated once.
struct GameMaps {
  int count;
  GameMap maps[MaxGameMaps];
};

// Room the file's section names and one map's lines are read into, kept
// with the maps so that a reload allocates nothing. 300 sections of
// ordinary names and 64 maps of the longest name fit in the first many
// times over; a map's 129 lines in the second.
constexpr std::uint32_t SectionNamesCapacity = 65536;
constexpr std::uint32_t SectionLinesCapacity = 16384;
struct GameMapsText {
  char names[SectionNamesCapacity];
  char lines[SectionLinesCapacity];
};

// What a section's name makes it: false for no game map ([CONFIG],
// [KEYCODE], any other section, [.exe], [title:], a name of more than
// MaxMapSectionName characters). Both marks match in any letter case.
bool GameMapKindOf(const char* section, GameMapKind* kind);

// Reads every game map of the settings file next to the executable into
// maps, in the file's order: one call for the section names and one for
// each map's lines. Without a usable path, maps is left empty. A section
// named again (in any letter case) adds no second map; maps beyond
// MaxGameMaps are ignored with one debug line. A map's key values read as
// [KEYCODE]'s do. Only the maps are read: nothing is written. Each mistake
// found is added to problems, when given: a map's value, a map or [CONFIG]
// or [KEYCODE] named again, the first map past the limit.
void LoadGameMaps(GameMaps& maps, GameMapsText& text, ProfileStore& profile, ModulePath& module,
                  DebugOutput& debug, SettingsProblems* problems = nullptr);

// What is known of the window in front at a stroke; empty texts when a
// step of finding it failed.
struct ForegroundProgram {
  const char* exeName;  // the executable's file name without its folder
  const char* title;    // the window's title
};

// The map that serves the program in front: a title map over a program
// map (the first title map in the file among several), or nullptr for
// [KEYCODE].
const GameMap* SelectGameMap(const GameMaps& maps, const ForegroundProgram& program);

// The values in force for a button under a map (nullptr: [KEYCODE]).
std::int32_t KeyCodeFor(const Settings& settings, const GameMap* map, int button);
std::int32_t KeyOnTimeFor(const Settings& settings, const GameMap* map);

// What a fired button sends under a map (nullptr: [KEYCODE]): the stroke
// for its code in force, held for the KeyOnTime in force. The map's own key
// and KeyOnTime come first, [KEYCODE]'s and [CONFIG]'s where it has none.
PlannedStroke StrokeForButton(const Settings& settings, const GameMap* map, int button,
                              KeyLayout& layout);
