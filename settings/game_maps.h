// Key maps for each game: sections of the settings file, or of a file in
// the maps folder beside it, named after a program ("dartsgame.exe") or a
// window title ("title:Darts Online"). The maps are chosen at each stroke
// from the window in front at that moment, and each key is looked up in a
// chain: the title's map, the program's map, [KEYCODE], the built-in key;
// the first that gives the key serves it. KeyOnTime follows the same
// chain, with [CONFIG] in [KEYCODE]'s place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/text_kinds.h"
#include "face/layout.h"
#include "keys/key_stroke.h"
#include "platform/key_layout.h"
#include "settings/map_files.h"

namespace velmorastine {

class DebugOutput;
class FolderFiles;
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
  AnsiChar section[MaxMapSectionName + 1];  // the section's name as the file spells it
  bool hasKey[KeyCount];                    // the map gives this button's key
  std::int32_t keyCodes[KeyCount];          // its code, where hasKey
  bool hasKeyOnTime;
  std::int32_t KeyOnTime;
  // The maps folder's file the map was read from ("game2.ini"), where a
  // changed key of it is written; empty for the settings file itself.
  AnsiChar file[MaxMapFileName + 1];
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
  MapFileList files;  // the maps folder's names, in the order they are read
};

// What a section's name makes it: false for no game map ([CONFIG],
// [KEYCODE], any other section, [.exe], [title:], a name of more than
// MaxMapSectionName characters). Both marks match in any letter case.
bool GameMapKindOf(const char* section, GameMapKind* kind);

// Reads every game map of the settings file next to the executable into
// maps, in the file's order: one call for the section names and one for
// each map's lines. Then, with folder, the maps of each *.ini file of the
// maps folder beside it (settings/map_files.h), file by file in name order,
// read alike. Without a usable path, maps is left empty. A section named
// again (in any letter case, in any file) adds no second map: the first
// counts. Maps beyond MaxGameMaps in all are ignored with one debug line.
// A map's key values read as [KEYCODE]'s do, but a value that gives no key
// (empty, or a name no key has) or no KeyOnTime (empty, or no number) is
// not the map's: the key passes on down the chain. Only the maps are read:
// nothing is written, least of all in the maps folder. Each mistake found
// is added to problems, when given: a map's value, a map or [CONFIG] or
// [KEYCODE] named again, the first map past the limit, a file of the maps
// folder that is skipped (cannot be read, a sub-folder, a name or path of
// 260 characters or more, past the MaxMapFiles names kept).
void LoadGameMaps(GameMaps& maps, GameMapsText& text, ProfileStore& profile, ModulePath& module,
                  DebugOutput& debug, SettingsProblems* problems = nullptr,
                  FolderFiles* folder = nullptr);

// The full path of the file a map was read from, where its keys are
// written, into path (SettingsPathCapacity bytes): the settings file, or
// its file in the maps folder. False, with path empty, when there is no
// usable path.
bool GameMapFilePath(const GameMap& map, ModulePath& module, char* path);

// A map's own keys and KeyOnTime as a file of the maps folder holds them,
// "[section]" and a line "key=value" for each, the keys by their names,
// lines ending in CR LF: the whole text of the file "Save map as file…"
// writes. Room for the longest section and every key many times over;
// text is cut to fit capacity, and the length without the zero returned.
constexpr std::size_t MapFileTextCapacity = 8192;
std::size_t MapFileText(const GameMap& map, char* text, std::size_t capacity);

// What is known of the window in front at a stroke; empty texts when a
// step of finding it failed.
struct ForegroundProgram {
  const AnsiChar* exeName;  // the executable's file name without its folder
  const AnsiChar* title;    // the window's title
};

// The maps that serve the program in front, in the order each key is
// looked up: the first title map in the maps' order whose text the window's
// title contains (in any letter case), then the program's own map. Either
// may be missing; below them come [KEYCODE] and the built-in keys.
struct MapChain {
  const GameMap* title;
  const GameMap* program;
};
MapChain SelectMapChain(const GameMaps& maps, const ForegroundProgram& program);

// The top of the chain: the title map, else the program map, else nullptr.
const GameMap* SelectGameMap(const GameMaps& maps, const ForegroundProgram& program);

// A chain of one map over [KEYCODE] (nullptr: [KEYCODE] alone), as the
// board window shows a map whatever program is in front.
MapChain ChainOf(const GameMap* map);

// Where a key in force came from.
enum class KeySource : std::uint8_t {
  TitleMap,
  ProgramMap,
  Keycode,  // [KEYCODE]
  BuiltIn,  // the key table's own: [KEYCODE] does not give the key
};

// What a button sends for a chain: the code and the hold in force, and
// the section that served the code.
struct ServedKey {
  std::int32_t code;   // the value in force, whole
  std::int32_t hold;   // the KeyOnTime in force, as the file holds it
  KeySource source;    // the code's
  const GameMap* map;  // the map that served the code; nullptr below the maps
};
ServedKey ServeKey(const Settings& settings, const MapChain& chain, int button);

// The section that served a key, as a line names it: the map's, "KEYCODE",
// or nullptr for the built-in key.
const char* ServingSection(const ServedKey& served);

// Whether a button's key, in the map the board window shows (nullptr:
// [KEYCODE]), is served from lower down: [KEYCODE] or the built-in key for
// a map that does not give it, the built-in key where [KEYCODE] does not.
bool KeyInherited(const Settings& settings, const GameMap* shown, int button);

// The values in force for a button under one map over [KEYCODE] (nullptr:
// [KEYCODE] alone).
std::int32_t KeyCodeFor(const Settings& settings, const GameMap* map, int button);
std::int32_t KeyOnTimeFor(const Settings& settings, const GameMap* map);

// What a fired button sends under one map over [KEYCODE] (nullptr:
// [KEYCODE] alone): the stroke for its code in force, held for the
// KeyOnTime in force.
PlannedStroke StrokeForButton(const Settings& settings, const GameMap* map, int button,
                              KeyLayout& layout);

// The same for a key served by a chain.
PlannedStroke StrokeForKey(const ServedKey& served, KeyLayout& layout);

}  // namespace velmorastine
