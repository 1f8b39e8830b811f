// "Save map as file…" as a move: a map of the settings file is written as
// a file of the maps folder, then its section is taken out of the
// settings file, so that the map is served from its file alone and no
// reload finds it twice. What the move changed is kept, so that one undo
// puts back the settings file's very bytes and the maps folder as it was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "settings/game_maps.h"
#include "settings/key_writer.h"
#include "settings/map_files.h"

namespace velmorastine {

class FolderFiles;
class ModulePath;
class ProfileStore;

// A file's bytes, kept on the heap for an undo; empty until filled.
class KeptBytes {
 public:
  KeptBytes() = default;
  ~KeptBytes() { delete[] bytes_; }
  KeptBytes(const KeptBytes&) = delete;
  KeptBytes& operator=(const KeptBytes&) = delete;

  // The file at path read whole: 0, or FolderFiles' answer (its
  // NoSuchFile among them), or the system's error for no room.
  std::uint32_t Read(FolderFiles& folders, const char* path);
  void Forget();
  // The bytes moved from other, which is left empty.
  void Take(KeptBytes& other);
  const char* Bytes() const { return bytes_ != nullptr ? bytes_ : ""; }
  std::uint32_t Size() const { return size_; }

 private:
  char* bytes_ = nullptr;
  std::uint32_t size_ = 0;
};

// A digest of bytes, to tell whether a file is still as a move left it.
std::uint64_t DigestOf(const char* bytes, std::uint32_t size);

// What one move changed, for its undo.
class MapMove {
 public:
  MapMove() = default;
  MapMove(const MapMove&) = delete;
  MapMove& operator=(const MapMove&) = delete;
  // The move's record handed over whole; other keeps none.
  MapMove& operator=(MapMove&& other) noexcept;
  MapMove(MapMove&& other) noexcept { *this = static_cast<MapMove&&>(other); }

  // A move is kept, to be undone.
  bool Kept() const { return kept_; }
  const char* Section() const { return section_; }
  const char* File() const { return file_; }  // the maps folder's file, "game2.ini"
  void Forget();

 private:
  friend struct MoveSteps;
  bool kept_ = false;
  char section_[MaxMapSectionName + 1] = "";
  char file_[MaxMapFileName + 1] = "";
  KeptBytes settingsBefore_;  // the settings file's bytes before the move
  std::uint64_t settingsAfter_ = 0;
  std::uint32_t settingsAfterSize_ = 0;
  bool replaced_ = false;  // a file of that name was there, and is kept here
  KeptBytes fileBefore_;
};

enum class MoveOutcome : std::uint8_t {
  Moved,               // the map is in its file alone
  FileThere,           // a file of that name is there already: nothing changed
  NoFolder,            // no usable maps folder: nothing changed
  FileNotWritten,      // the map's file could not be written (error): nothing changed
  SettingsNotChanged,  // the settings file could not be read or changed (failure, error):
                       // the map's file was taken back, nothing changed
};

struct MoveResult {
  MoveOutcome outcome;
  WriteFailure failure;  // SettingsNotChanged's: ReadOnly or Other
  std::uint32_t error;   // the system's error, where one was answered
};

// Moves map, a map of the settings file, into maps\<name>.ini (the name
// MapSaveFilePath gives, into name, MaxMapFileName + 1 bytes): the maps
// folder made when missing, the file written whole (a file there already
// only with replace, and then kept for the undo), the map's section
// removed from the settings file, and map's file set to its new one. What
// it changed is kept in move, which forgets any move before; a move that
// fails changes nothing and keeps nothing.
MoveResult MoveMapToFile(GameMap& map, bool replace, ProfileStore& profile, FolderFiles& folders,
                         ModulePath& module, char* name, MapMove& move);

enum class UndoMoveOutcome : std::uint8_t {
  Undone,           // the settings file has its bytes back, the maps folder is as it was
  SettingsChanged,  // the settings file was changed since the move: nothing is undone
  Failed,           // a file could not be written back (error)
  NothingKept,
};

struct UndoMoveResult {
  UndoMoveOutcome outcome;
  std::uint32_t error;
};

// Undoes the move kept: when the settings file is still as the move left
// it, its bytes before are written back whole, and the map's file is
// removed, or the file it replaced put back; the map of that section in
// maps (when there) is the settings file's again. The move is forgotten,
// whatever the outcome: a settings file changed meanwhile holds the
// player's own edits, which the undo never overwrites.
UndoMoveResult UndoMapMove(MapMove& move, GameMaps* maps, FolderFiles& folders, ModulePath& module);

}  // namespace velmorastine
