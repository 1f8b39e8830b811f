#include "settings/map_files.h"

#include <cstring>
#include <initializer_list>

#include "base/ascii.h"
#include "platform/folder_files.h"
#include "platform/module_path.h"
#include "settings/settings.h"
#include "settings/settings_path.h"
#include "settings/settings_problems.h"

namespace velmorastine {

namespace {

constexpr char IniMark[] = ".ini";
constexpr std::size_t IniMarkLength = sizeof IniMark - 1;
constexpr std::size_t PrefixLength = sizeof MapsFolderPrefix - 1;

bool EndsWithIni(const char* name, std::size_t length) {
  return length >= IniMarkLength &&
         SameAsciiText(name + length - IniMarkLength, IniMarkLength, IniMark, IniMarkLength);
}

void CopyCut(char* to, std::size_t capacity, const char* from) {
  std::size_t n = 0;
  for (; from[n] != '\0' && n + 1 < capacity; ++n) to[n] = from[n];
  to[n] = '\0';
}

// The names of the listing, kept in name order as they come.
class Collector final : public FolderFiles::Visitor {
 public:
  Collector(MapFileList& list, std::size_t dirLength) : list_(list), dirLength_(dirLength) {}

  void Found(const char* name, bool folder) override {
    const std::size_t length = std::strlen(name);
    MapFileKind kind = MapFileKind::Folder;
    if (!folder) {
      if (!EndsWithIni(name, length)) return;
      const bool fits =
          length <= MaxMapFileName && dirLength_ + PrefixLength + length <= LongestSettingsPath;
      kind = fits ? MapFileKind::Read : MapFileKind::TooLong;
    }
    MapFileEntry entry;
    entry.kind = kind;
    CopyCut(entry.name, sizeof entry.name, name);
    Insert(entry);
  }

 private:
  // In its place among the names; when the room is full, the last name in
  // order is the one left out.
  void Insert(const MapFileEntry& entry) {
    int at = list_.count;
    while (at > 0 && CompareMapFileNames(list_.entries[at - 1].name, entry.name) > 0) --at;
    if (list_.count == MaxMapFiles) {
      const char* left = at == MaxMapFiles ? entry.name : list_.entries[MaxMapFiles - 1].name;
      NotePast(left);
      if (at == MaxMapFiles) return;
      --list_.count;
    }
    std::memmove(&list_.entries[at + 1], &list_.entries[at],
                 sizeof(MapFileEntry) * static_cast<std::size_t>(list_.count - at));
    list_.entries[at] = entry;
    ++list_.count;
  }

  void NotePast(const char* name) {
    if (list_.past && CompareMapFileNames(list_.firstPast, name) <= 0) return;
    list_.past = true;
    CopyCut(list_.firstPast, sizeof list_.firstPast, name);
  }

  MapFileList& list_;
  std::size_t dirLength_;
};

// The part of a section a saved map's file is named after: a title map's
// text, or a program's file name without its ".exe".
struct Stem {
  const char* text;
  std::size_t length;
};

Stem StemOf(const char* section) {
  constexpr char TitleMark[] = "title:";
  constexpr std::size_t TitleMarkLength = sizeof TitleMark - 1;
  constexpr char ProgramMark[] = ".exe";
  constexpr std::size_t ProgramMarkLength = sizeof ProgramMark - 1;
  const std::size_t length = std::strlen(section);
  if (SameAsciiText(section, length < TitleMarkLength ? length : TitleMarkLength, TitleMark,
                    TitleMarkLength))
    return Stem{section + TitleMarkLength, length - TitleMarkLength};
  if (length >= ProgramMarkLength &&
      SameAsciiText(section + length - ProgramMarkLength, ProgramMarkLength, ProgramMark,
                    ProgramMarkLength))
    return Stem{section, length - ProgramMarkLength};
  return Stem{section, length};
}

bool IsForbidden(char c) {
  return static_cast<unsigned char>(c) < ' ' || std::strchr("\\/:*?\"<>|", c) != nullptr;
}

bool IsDropped(char c) { return c == ' ' || c == '.'; }

// The device names Windows keeps for itself, whatever follows a dot:
// "CON.txt" is the console too, and so is "CONIN$". COM and LPT take a digit or one of the
// superscripts 1, 2 and 3 of the Latin code page.
bool IsReservedName(const char* name, std::size_t length) {
  const char* dot = static_cast<const char*>(std::memchr(name, '.', length));
  std::size_t stem = dot != nullptr ? static_cast<std::size_t>(dot - name) : length;
  while (stem > 0 && name[stem - 1] == ' ') --stem;
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (SameAsciiText(name, stem, device, std::strlen(device))) return true;
  if (stem != 4) return false;
  const auto last = static_cast<unsigned char>(name[3]);
  const bool numbered =
      (last >= '0' && last <= '9') || last == 0xB9 || last == 0xB2 || last == 0xB3;
  return numbered && (SameAsciiText(name, 3, "COM", 3) || SameAsciiText(name, 3, "LPT", 3));
}

}  // namespace

int CompareMapFileNames(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const auto x = static_cast<unsigned char>(AsciiLower(*a));
    const auto y = static_cast<unsigned char>(AsciiLower(*b));
    if (x != y) return x < y ? -1 : 1;
    if (x == '\0') break;
  }
  return 0;
}

void ListMapFiles(MapFileList& list, FolderFiles& folder, ModulePath& module,
                  SettingsProblems* problems) {
  list.count = 0;
  list.past = false;
  list.firstPast[0] = '\0';
  char path[SettingsPathCapacity];
  if (!GetProgramDir(module, path) || path[0] == '\0') return;
  const std::size_t dirLength = std::strlen(path);
  std::memcpy(path + dirLength, MapsFolderPrefix, PrefixLength + 1);
  Collector collector(list, dirLength);
  const std::uint32_t status = folder.List(path, collector);
  if (status != 0 && status != FolderFiles::NoSuchFolder) {
    list.count = 0;
    ReadingProblemsOf(problems, MapsFolderPrefix);
    AddProblem(problems, ProblemKind::MapFileUnreadable, nullptr, nullptr, MapsFolderPrefix,
               nullptr);
  }
}

bool MapFilePath(ModulePath& module, const char* name, char* path) {
  if (!GetProgramDir(module, path) || path[0] == '\0') {
    path[0] = '\0';
    return false;
  }
  const std::size_t dirLength = std::strlen(path);
  const std::size_t nameLength = std::strlen(name);
  if (dirLength + PrefixLength + nameLength > LongestSettingsPath) {
    path[0] = '\0';
    return false;
  }
  std::memcpy(path + dirLength, MapsFolderPrefix, PrefixLength);
  std::memcpy(path + dirLength + PrefixLength, name, nameLength + 1);
  return true;
}

void SafeMapFileName(const char* section, std::size_t most, ModulePath& codePage, char* name) {
  const Stem stem = StemOf(section);
  // The stem with each forbidden character replaced and the blanks in
  // front dropped; a lead byte without its trail byte is no character.
  char text[MaxMapFileName + 1];
  std::size_t kept = 0;
  std::size_t i = 0;
  while (i < stem.length && stem.text[i] == ' ') ++i;
  while (i < stem.length && kept + 2 < sizeof text) {
    const char c = stem.text[i];
    if (codePage.IsLeadByte(static_cast<std::uint8_t>(c))) {
      if (i + 1 < stem.length) {
        text[kept++] = c;
        text[kept++] = stem.text[i + 1];
      } else {
        text[kept++] = '_';
      }
      i += 2;
      continue;
    }
    text[kept++] = IsForbidden(c) ? '_' : c;
    ++i;
  }
  // Cut to the room at a character's first byte, then drop the blanks and
  // dots its end may be left with; a reserved name needs a byte more.
  const auto cutTo = [&](std::size_t room) {
    std::size_t cut = 0;
    for (std::size_t at = 0; at < kept;) {
      at += codePage.IsLeadByte(static_cast<std::uint8_t>(text[at])) ? 2 : 1;
      if (at > room) break;
      cut = at;
    }
    while (cut > 0 && IsDropped(text[cut - 1])) --cut;
    return cut;
  };
  const std::size_t room = most - IniMarkLength;
  std::size_t cut = cutTo(room);
  bool reserved = IsReservedName(text, cut);
  if (reserved) {
    cut = cutTo(room - 1);
    reserved = IsReservedName(text, cut);
  }
  std::size_t length = 0;
  if (cut == 0) {
    constexpr char Fallback[] = "map";  // a name with nothing safe left in it
    std::memcpy(name, Fallback, sizeof Fallback);
    length = sizeof Fallback - 1;
  } else {
    if (reserved) name[length++] = '_';
    std::memcpy(name + length, text, cut);
    length += cut;
  }
  std::memcpy(name + length, IniMark, IniMarkLength + 1);
}

bool MapSaveFilePath(ModulePath& module, const char* section, char* path, char* name) {
  path[0] = '\0';
  name[0] = '\0';
  char dir[ProgramDirCapacity];
  if (!GetProgramDir(module, dir) || dir[0] == '\0') return false;
  const std::size_t dirLength = std::strlen(dir);
  if (dirLength + PrefixLength + 8 > LongestSettingsPath) return false;
  std::size_t most = LongestSettingsPath - dirLength - PrefixLength;
  if (most > MaxMapFileName) most = MaxMapFileName;
  SafeMapFileName(section, most, module, name);
  return MapFilePath(module, name, path);
}

}  // namespace velmorastine
