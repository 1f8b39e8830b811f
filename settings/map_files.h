// The maps folder: a folder "maps" beside the executable whose *.ini files
// hold game maps, read after the settings file's own, so that a game's map
// is shared by copying one small file. Where each of its files lies, the
// order they are read in, and the name a map is saved under.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorastine {

class FolderFiles;
class ModulePath;
struct SettingsProblems;

// A file's name in the folder is at most this long: one of 260 characters
// or more is not read.
constexpr std::size_t MaxMapFileName = 259;
// Names the folder's listing keeps; any past them, in name order, are not
// read.
constexpr int MaxMapFiles = 256;

// The folder's name, and the prefix its files are told by in a problem.
constexpr char MapsFolderName[] = "maps";
constexpr char MapsFolderPrefix[] = "maps\\";

// What a name in the folder is to the reader.
enum class MapFileKind : std::uint8_t {
  Read,     // a *.ini file whose path the profile API takes: its maps are read
  Folder,   // a sub-folder: a problem, never looked into
  TooLong,  // a name of 260 characters or more, or a path that long: a problem
};

struct MapFileEntry {
  MapFileKind kind;
  char name[MaxMapFileName + 1];  // cut to the room for TooLong
};

// The folder's names in the order they are read: ASCII letters in any
// case, then byte by byte. Kept with the maps, so that a reload allocates
// nothing.
struct MapFileList {
  int count;
  MapFileEntry entries[MaxMapFiles];
  bool past;                           // more names than the room: those past it are not read
  char firstPast[MaxMapFileName + 1];  // the first of them in name order
};

// The order of two names in the folder: negative when a comes first.
int CompareMapFileNames(const char* a, const char* b);

// Lists the maps folder beside the executable into list, in name order:
// each *.ini file (the mark in any case) and each sub-folder; other files
// are no concern of it. Nothing without a usable folder of the executable
// or without a maps folder. A folder that cannot be listed is a problem.
void ListMapFiles(MapFileList& list, FolderFiles& folder, ModulePath& module,
                  SettingsProblems* problems);

// The full path of a file of the maps folder into path (SettingsPathCapacity
// bytes); false, with path empty, when the executable's folder is unusable
// or the path would be longer than the profile API takes.
bool MapFilePath(ModulePath& module, const char* name, char* path);

// The file name a map is saved under by "Save map as file…": the map's
// program file name without its ".exe", or a title map's text, made safe
// as a Windows file name, then ".ini", at most most bytes with its zero
// left out (most is at least 8):
// - each of \ / : * ? " < > | and each control character becomes '_'
//   (never the trail byte of a double-byte character of the code page);
// - blanks and dots at its end, and blanks at its start, are dropped;
// - a reserved device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to
//   COM9, LPT0 to LPT9, in any case, before the first dot) gets a '_' in
//   front;
// - what is left is cut to fit, never inside a double-byte character, and
//   an empty one is "map".
// "DartsGame.exe" gives "DartsGame.ini"; "title:Darts: Online?" gives
// "Darts_ Online_.ini".
void SafeMapFileName(const char* section, std::size_t most, ModulePath& codePage, char* name);

// The full path "maps\<name>.ini" beside the executable that
// SafeMapFileName gives for a map, into path (SettingsPathCapacity bytes),
// and the name alone into name (MaxMapFileName + 1 bytes); false, both
// empty, without a usable folder of the executable or with one too long
// for a name of 8 bytes.
bool MapSaveFilePath(ModulePath& module, const char* section, char* path, char* name);

}  // namespace velmorastine
