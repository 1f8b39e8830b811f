#include "settings/game_maps.h"

#include <cstring>
#include <initializer_list>

#include "base/ascii.h"
#include "base/text_line.h"
#include "keys/key_label.h"
#include "keys/virtual_keys.h"
#include "platform/debug_output.h"
#include "platform/folder_files.h"
#include "platform/profile_store.h"
#include "settings/map_files.h"
#include "settings/settings.h"
#include "settings/value_report.h"
#include "settings/value_text.h"

namespace velmorastine {

namespace {

constexpr char ProgramMark[] = ".exe";
constexpr std::size_t ProgramMarkLength = sizeof ProgramMark - 1;
constexpr char TitleMark[] = "title:";
constexpr std::size_t TitleMarkLength = sizeof TitleMark - 1;
constexpr char KeyOnTimeKey[] = "KeyOnTime";
// The sections of the utility's own values: a second of the same name
// adds nothing to either, as the profile API reads the first.
constexpr const char* OwnSections[2] = {"CONFIG", "KEYCODE"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One line's key or value with the blanks around it dropped.
struct Span {
  const char* text;
  std::size_t length;
};

Span Trimmed(const char* begin, const char* end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  return Span{begin, static_cast<std::size_t>(end - begin)};
}

// The button a key name stands for, KeyCount for KeyOnTime, -1 for none.
int KeyIndexOf(Span key) {
  for (int i = 0; i < KeyCount; ++i)
    if (SameAsciiText(key.text, key.length, BoardButtons[i].keyName,
                      std::strlen(BoardButtons[i].keyName)))
      return i;
  if (SameAsciiText(key.text, key.length, KeyOnTimeKey, sizeof KeyOnTimeKey - 1)) return KeyCount;
  return -1;
}

// A value as the profile API hands it to its integer reading: one pair of
// quotes around it is dropped.
Span Unquoted(Span value) {
  if (value.length >= 2 && (value.text[0] == '"' || value.text[0] == '\'') &&
      value.text[value.length - 1] == value.text[0])
    return Span{value.text + 1, value.length - 2};
  return value;
}

// A value's text with its zero, cut as the profile API's integer reading
// cuts it.
struct ValueText {
  char text[ProfileIntReach + 1];
};

ValueText TextOf(Span value) {
  ValueText out;
  const std::size_t length =
      value.length < sizeof out.text - 1 ? value.length : sizeof out.text - 1;
  std::memcpy(out.text, value.text, length);
  out.text[length] = '\0';
  return out;
}

// A list the profile API filled (see ProfileStore): its texts in order. A
// list cut short by its buffer ends in a text cut short, which is left out.
template <class Visit>
void ForEachText(const char* list, std::uint32_t length, std::uint32_t capacity, Visit visit) {
  if (length >= capacity) return;
  const bool cut = length >= capacity - 2;
  const char* const end = list + length;
  for (const char* text = list; text < end && *text != '\0';) {
    const std::size_t textLength = std::strlen(text);
    if (cut && text + textLength >= end) break;
    visit(text, textLength);
    text += textLength + 1;
  }
}

// One line of a map: "key=value". The first line of a key decides, as the
// profile API's reading of a key finds it: a value that gives nothing
// there lists nothing, whatever a later line of that key says, and the key
// passes on down the chain. seen has a flag for each button and one for
// KeyOnTime.
void ReadMapLine(GameMap& map, bool* seen, const char* line, std::size_t length, DebugOutput& debug,
                 SettingsProblems* problems) {
  const char* const lineEnd = line + length;
  const char* equals = static_cast<const char*>(std::memchr(line, '=', length));
  if (equals == nullptr || *line == ';') return;
  const int index = KeyIndexOf(Trimmed(line, equals));
  if (index < 0 || seen[index]) return;
  seen[index] = true;
  const char* const key = index == KeyCount ? KeyOnTimeKey : BoardButtons[index].keyName;
  // An empty value, quoted or not, gives nothing: the profile API's
  // default, here what the chain holds lower down. A player may have meant
  // "no key" (which is 0), so it is told.
  const Span value = Unquoted(Trimmed(equals + 1, lineEnd));
  if (value.length == 0) {
    AddProblem(problems, ProblemKind::MapEmptyValue, map.section, key, "", nullptr);
    return;
  }
  if (index == KeyCount) {
    if (ShapeOfValue(value.text, value.length) == ValueShape::Other) {
      AddProblem(problems, ProblemKind::MapNotANumber, map.section, KeyOnTimeKey,
                 TextOf(value).text, nullptr);
      return;
    }
    map.hasKeyOnTime = true;
    map.KeyOnTime = ProfileIntOf(TextOf(value).text, DefaultKeyOnTime);
    TellTimingText(ValuePlace{map.section, KeyOnTimeKey, true}, value.text, value.length, false,
                   map.KeyOnTime, problems);
    return;
  }
  // A key's value reads as in [KEYCODE], from the whole value; a text that
  // is neither a number nor a name is no key of the map's.
  const KeyValue read =
      ReadKeyText(ValuePlace{map.section, key, true}, BoardButtons[index].defaultCode, value.text,
                  value.length, false, &debug, problems);
  if (read.kind == KeyValueKind::Unknown) return;
  map.hasKey[index] = true;
  map.keyCodes[index] = read.code;
}

bool AlreadyMapped(const GameMaps& maps, const char* section) {
  for (int i = 0; i < maps.count; ++i)
    if (SameAsciiName(maps.maps[i].section, section)) return true;
  return false;
}

void ReportIgnoredMaps(DebugOutput& debug, const char* firstIgnored) {
  TextLine<360> line;  // room for the longest name
  line << "velmorastine: more than " << MaxGameMaps << " game maps; [" << firstIgnored
       << "] and the maps after it are ignored\n";
  debug.Write(line.text());
}

}  // namespace

bool GameMapKindOf(const char* section, GameMapKind* kind) {
  const std::size_t length = std::strlen(section);
  if (length > MaxMapSectionName) return false;
  if (length > TitleMarkLength &&
      SameAsciiText(section, TitleMarkLength, TitleMark, TitleMarkLength)) {
    *kind = GameMapKind::Title;
    return true;
  }
  if (length > ProgramMarkLength &&
      SameAsciiText(section + length - ProgramMarkLength, ProgramMarkLength, ProgramMark,
                    ProgramMarkLength)) {
    *kind = GameMapKind::Program;
    return true;
  }
  return false;
}

namespace {

// What reading one file after another keeps: whether the limit was met,
// and how often the settings file names [CONFIG] and [KEYCODE].
struct MapReading {
  GameMaps& maps;
  GameMapsText& text;
  ProfileStore& profile;
  DebugOutput& debug;
  SettingsProblems* problems;
  bool full;
  int timesNamed[2];
};

// The maps of one file, after those read already. fileName: the maps
// folder's file, empty for the settings file, whose [CONFIG] and [KEYCODE]
// are counted too; found: how a problem names the file ("maps\a.ini").
void ReadMapsOf(MapReading& r, const char* path, const char* fileName, const char* found) {
  ReadingProblemsOf(r.problems, found);
  const std::uint32_t length = r.profile.ReadSectionNames(r.text.names, SectionNamesCapacity, path);
  ForEachText(r.text.names, length, SectionNamesCapacity, [&](const char* name, std::size_t size) {
    if (fileName[0] == '\0')
      for (int i = 0; i < 2; ++i)
        if (SameAsciiName(name, OwnSections[i]) && ++r.timesNamed[i] == 2)
          AddProblem(r.problems, ProblemKind::SectionTwice, name, nullptr, nullptr, nullptr);
    GameMapKind kind;
    if (r.full || !GameMapKindOf(name, &kind)) return;
    if (AlreadyMapped(r.maps, name)) {
      AddProblem(r.problems, ProblemKind::SectionTwice, name, nullptr, found, nullptr);
      return;
    }
    if (r.maps.count == MaxGameMaps) {
      r.full = true;
      ReportIgnoredMaps(r.debug, name);
      AddProblem(r.problems, ProblemKind::TooManyMaps, name, nullptr, found, nullptr);
      return;
    }
    GameMap& map = r.maps.maps[r.maps.count++];
    map.kind = kind;
    std::memcpy(map.section, name, size + 1);
    std::memset(map.hasKey, 0, sizeof map.hasKey);
    std::memset(map.keyCodes, 0, sizeof map.keyCodes);
    map.hasKeyOnTime = false;
    map.KeyOnTime = 0;
    std::memcpy(map.file, fileName, std::strlen(fileName) + 1);
    const std::uint32_t lines =
        r.profile.ReadSection(name, r.text.lines, SectionLinesCapacity, path);
    bool seen[KeyCount + 1] = {};
    ForEachText(r.text.lines, lines, SectionLinesCapacity, [&](const char* line, std::size_t n) {
      ReadMapLine(map, seen, line, n, r.debug, r.problems);
    });
  });
}

// "maps\game2.ini", as a problem names a file of the maps folder.
using FoundName = TextLine<sizeof MapsFolderPrefix + MaxMapFileName>;

// The maps folder's files, in name order, after the settings file.
void ReadMapsFolder(MapReading& r, FolderFiles& folder, ModulePath& module) {
  MapFileList& files = r.text.files;
  ListMapFiles(files, folder, module, r.problems);
  for (int i = 0; i < files.count; ++i) {
    const MapFileEntry& entry = files.entries[i];
    FoundName found;
    found << MapsFolderPrefix << entry.name;
    char path[SettingsPathCapacity];
    ProblemKind skipped = ProblemKind::MapFileUnreadable;
    if (entry.kind == MapFileKind::Folder)
      skipped = ProblemKind::MapSubfolder;
    else if (entry.kind == MapFileKind::TooLong || !MapFilePath(module, entry.name, path))
      skipped = ProblemKind::MapFileNameTooLong;
    else if (folder.CanRead(path)) {
      ReadMapsOf(r, path, entry.name, found.text());
      continue;
    }
    ReadingProblemsOf(r.problems, found.text());
    AddProblem(r.problems, skipped, nullptr, nullptr, found.text(), nullptr);
  }
  if (files.past) {
    FoundName found;
    found << MapsFolderPrefix << files.firstPast;
    ReadingProblemsOf(r.problems, found.text());
    AddProblem(r.problems, ProblemKind::TooManyMapFiles, nullptr, nullptr, found.text(), nullptr);
  }
}

}  // namespace

void LoadGameMaps(GameMaps& maps, GameMapsText& text, ProfileStore& profile, ModulePath& module,
                  DebugOutput& debug, SettingsProblems* problems, FolderFiles* folder) {
  maps.count = 0;
  text.files.count = 0;
  char path[SettingsPathCapacity];
  if (!GetSettingsPath(module, path)) return;
  MapReading reading{maps, text, profile, debug, problems, false, {0, 0}};
  ReadMapsOf(reading, path, "", nullptr);
  if (folder != nullptr) ReadMapsFolder(reading, *folder, module);
  ReadingProblemsOf(problems, nullptr);
}

bool GameMapFilePath(const GameMap& map, ModulePath& module, char* path) {
  if (map.file[0] == '\0') return GetSettingsPath(module, path);
  return MapFilePath(module, map.file, path);
}

MapChain SelectMapChain(const GameMaps& maps, const ForegroundProgram& program) {
  MapChain chain{nullptr, nullptr};
  for (int i = 0; i < maps.count; ++i) {
    const GameMap& map = maps.maps[i];
    if (map.kind == GameMapKind::Title) {
      if (chain.title == nullptr && ContainsAsciiText(program.title, map.section + TitleMarkLength))
        chain.title = &map;
    } else if (chain.program == nullptr && SameAsciiName(map.section, program.exeName)) {
      chain.program = &map;
    }
  }
  return chain;
}

const GameMap* SelectGameMap(const GameMaps& maps, const ForegroundProgram& program) {
  const MapChain chain = SelectMapChain(maps, program);
  return chain.title != nullptr ? chain.title : chain.program;
}

MapChain ChainOf(const GameMap* map) {
  if (map == nullptr) return MapChain{nullptr, nullptr};
  return map->kind == GameMapKind::Title ? MapChain{map, nullptr} : MapChain{nullptr, map};
}

ServedKey ServeKey(const Settings& settings, const MapChain& chain, int button) {
  ServedKey served{settings.keyCodes[button], settings.KeyOnTime,
                   settings.inKeycode[button] ? KeySource::Keycode : KeySource::BuiltIn, nullptr};
  // From the bottom up, so that the higher map's value stands last.
  for (const GameMap* map : {chain.program, chain.title}) {
    if (map == nullptr) continue;
    if (map->hasKey[button]) {
      served.code = map->keyCodes[button];
      served.source = map == chain.title ? KeySource::TitleMap : KeySource::ProgramMap;
      served.map = map;
    }
    if (map->hasKeyOnTime) served.hold = map->KeyOnTime;
  }
  return served;
}

const char* ServingSection(const ServedKey& served) {
  if (served.map != nullptr) return served.map->section;
  return served.source == KeySource::Keycode ? "KEYCODE" : nullptr;
}

bool KeyInherited(const Settings& settings, const GameMap* shown, int button) {
  return shown != nullptr ? !shown->hasKey[button] : !settings.inKeycode[button];
}

std::int32_t KeyCodeFor(const Settings& settings, const GameMap* map, int button) {
  return ServeKey(settings, ChainOf(map), button).code;
}

std::int32_t KeyOnTimeFor(const Settings& settings, const GameMap* map) {
  return ServeKey(settings, ChainOf(map), 0).hold;
}

PlannedStroke StrokeForButton(const Settings& settings, const GameMap* map, int button,
                              KeyLayout& layout) {
  return StrokeForKey(ServeKey(settings, ChainOf(map), button), layout);
}

PlannedStroke StrokeForKey(const ServedKey& served, KeyLayout& layout) {
  return StrokeForCode(served.code, served.hold, layout);
}

std::size_t MapFileText(const GameMap& map, char* text, std::size_t capacity) {
  TextLine<MapFileTextCapacity> file;
  file << "[" << map.section << "]\r\n";
  for (int button = 0; button < KeyCount; ++button) {
    if (!map.hasKey[button]) continue;
    char value[24];
    FileTextForKey(map.keyCodes[button], value, sizeof value);
    file << BoardButtons[button].keyName << "=" << value << "\r\n";
  }
  if (map.hasKeyOnTime) file << KeyOnTimeKey << "=" << map.KeyOnTime << "\r\n";
  CopyText(text, capacity, file.text());
  return capacity > 0 && file.length() < capacity ? file.length()
                                                  : (capacity > 0 ? capacity - 1 : 0);
}

}  // namespace velmorastine
