#include "settings/game_maps.h"

#include <cstring>

#include "base/ascii.h"
#include "base/text_line.h"
#include "keys/virtual_keys.h"
#include "platform/debug_output.h"
#include "platform/profile_store.h"
#include "settings/settings.h"
#include "settings/value_report.h"
#include "settings/value_text.h"

namespace {

constexpr char ProgramMark[] = ".exe";
constexpr std::size_t ProgramMarkLength = sizeof ProgramMark - 1;
constexpr char TitleMark[] = "title:";
constexpr std::size_t TitleMarkLength = sizeof TitleMark - 1;
constexpr char KeyOnTimeKey[] = "KeyOnTime";
// The sections of the utility's own values: a second of the same name
// adds nothing to either, as the profile API reads the first.
constexpr const char* OwnSections[2] = {"CONFIG", "KEYCODE"};

bool Contains(const char* text, const char* part) {
  const std::size_t partLength = std::strlen(part);
  const std::size_t textLength = std::strlen(text);
  for (std::size_t at = 0; at + partLength <= textLength; ++at)
    if (SameAsciiText(text + at, partLength, part, partLength)) return true;
  return false;
}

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
// profile API's reading of a key finds it: an empty value there lists
// nothing, whatever a later line of that key says. seen has a flag for
// each button and one for KeyOnTime.
void ReadMapLine(GameMap& map, bool* seen, const char* line, std::size_t length, DebugOutput& debug,
                 SettingsProblems* problems) {
  const char* const lineEnd = line + length;
  const char* equals = static_cast<const char*>(std::memchr(line, '=', length));
  if (equals == nullptr || *line == ';') return;
  const int index = KeyIndexOf(Trimmed(line, equals));
  if (index < 0 || seen[index]) return;
  seen[index] = true;
  // An empty value, quoted or not, is the profile API's default: here
  // [KEYCODE]'s or [CONFIG]'s.
  const Span value = Unquoted(Trimmed(equals + 1, lineEnd));
  if (value.length == 0) return;
  if (index == KeyCount) {
    map.hasKeyOnTime = true;
    map.KeyOnTime = ProfileIntOf(TextOf(value).text, DefaultKeyOnTime);
    TellTimingText(ValuePlace{map.section, KeyOnTimeKey, true}, value.text, value.length, false,
                   map.KeyOnTime, problems);
    return;
  }
  // A key's value reads as in [KEYCODE], from the whole value: a text that
  // is neither a number nor a name keeps the segment's built-in key, as it
  // does there.
  const KeyValue key = ReadKeyText(ValuePlace{map.section, BoardButtons[index].keyName, true},
                                   BoardButtons[index].defaultCode, value.text, value.length, false,
                                   &debug, problems);
  map.hasKey[index] = true;
  map.keyCodes[index] = key.code;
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

void LoadGameMaps(GameMaps& maps, GameMapsText& text, ProfileStore& profile, ModulePath& module,
                  DebugOutput& debug, SettingsProblems* problems) {
  maps.count = 0;
  char path[SettingsPathCapacity];
  if (!GetSettingsPath(module, path)) return;

  const std::uint32_t length = profile.ReadSectionNames(text.names, SectionNamesCapacity, path);
  bool full = false;
  int timesNamed[2] = {0, 0};  // [CONFIG] and [KEYCODE]
  ForEachText(text.names, length, SectionNamesCapacity, [&](const char* name, std::size_t size) {
    for (int i = 0; i < 2; ++i)
      if (SameAsciiName(name, OwnSections[i]) && ++timesNamed[i] == 2)
        AddProblem(problems, ProblemKind::SectionTwice, name, nullptr, nullptr, nullptr);
    GameMapKind kind;
    if (full || !GameMapKindOf(name, &kind)) return;
    if (AlreadyMapped(maps, name)) {
      AddProblem(problems, ProblemKind::SectionTwice, name, nullptr, nullptr, nullptr);
      return;
    }
    if (maps.count == MaxGameMaps) {
      full = true;
      ReportIgnoredMaps(debug, name);
      AddProblem(problems, ProblemKind::TooManyMaps, name, nullptr, nullptr, nullptr);
      return;
    }
    GameMap& map = maps.maps[maps.count++];
    map.kind = kind;
    std::memcpy(map.section, name, size + 1);
    std::memset(map.hasKey, 0, sizeof map.hasKey);
    std::memset(map.keyCodes, 0, sizeof map.keyCodes);
    map.hasKeyOnTime = false;
    map.KeyOnTime = 0;
    const std::uint32_t lines = profile.ReadSection(name, text.lines, SectionLinesCapacity, path);
    bool seen[KeyCount + 1] = {};
    ForEachText(text.lines, lines, SectionLinesCapacity, [&](const char* line, std::size_t n) {
      ReadMapLine(map, seen, line, n, debug, problems);
    });
  });
}

const GameMap* SelectGameMap(const GameMaps& maps, const ForegroundProgram& program) {
  const GameMap* programMap = nullptr;
  for (int i = 0; i < maps.count; ++i) {
    const GameMap& map = maps.maps[i];
    if (map.kind == GameMapKind::Title) {
      if (Contains(program.title, map.section + TitleMarkLength)) return &map;
    } else if (programMap == nullptr && SameAsciiName(map.section, program.exeName)) {
      programMap = &map;
    }
  }
  return programMap;
}

std::int32_t KeyCodeFor(const Settings& settings, const GameMap* map, int button) {
  if (map != nullptr && map->hasKey[button]) return map->keyCodes[button];
  return settings.keyCodes[button];
}

std::int32_t KeyOnTimeFor(const Settings& settings, const GameMap* map) {
  if (map != nullptr && map->hasKeyOnTime) return map->KeyOnTime;
  return settings.KeyOnTime;
}

PlannedStroke StrokeForButton(const Settings& settings, const GameMap* map, int button,
                              KeyLayout& layout) {
  return StrokeForCode(KeyCodeFor(settings, map, button), KeyOnTimeFor(settings, map), layout);
}
