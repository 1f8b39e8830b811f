// Key maps for each game: sections of the settings file named after a
// program ("dartsgame.exe") or a window title ("title:Darts Online"). The
// map is chosen at each stroke from the window in front at that moment.
// A key or KeyOnTime a map does not list comes from [KEYCODE] / [CONFIG].
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/board_layout.h"

struct Settings;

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
