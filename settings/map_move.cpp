/*
 * Moves one map out of the settings file into a file of its own, and can put that back once. The
 * move reads what an undo would need before it writes anything, then writes the map's file,
 * removes the section and fills the record last, so a record marked kept stands for a finished
 * move. The undo first checks that the settings file still has the size and digest recorded after
 * the move. Kept bytes pass between objects by handing over the pointer, so a buffer has one owner
 * at a time.
 */
#include "settings/map_move.h"

#include <cstring>
#include <new>

#include "base/ascii.h"
#include "base/text_line.h"
#include "platform/folder_files.h"
#include "settings/settings.h"

namespace velmorastine {

namespace {

// The system's error for an allocation that failed (ERROR_NOT_ENOUGH_MEMORY).
constexpr std::uint32_t ErrorNotEnoughMemory = 8;
// The largest file kept for an undo, far past any settings file a player
// writes.
constexpr std::uint32_t MostKeptBytes = 64u << 20;

}  // namespace

// The first call passes no buffer and so learns the size; TooLarge then leads into the loop, which
// allocates that much and reads. If the first call already answers 0, the object stays empty. On a
// failure nothing is kept, as the fields are set after a read that succeeded.
std::uint32_t KeptBytes::Read(FolderFiles& folders, const char* path) {
  Forget();
  std::uint32_t size = 0;
  std::uint32_t answer = folders.ReadWhole(path, nullptr, 0, &size);
  // A file that grows between its size and its read is asked again.
  for (int tries = 0; answer == FolderFiles::TooLarge && tries < 3; ++tries) {
    if (size > MostKeptBytes) return ErrorNotEnoughMemory;
    char* bytes = new (std::nothrow) char[size];
    if (bytes == nullptr) return ErrorNotEnoughMemory;
    answer = folders.ReadWhole(path, bytes, size, &size);
    if (answer == 0) {
      bytes_ = bytes;
      size_ = size;
      return 0;
    }
    delete[] bytes;
  }
  return answer;
}

void KeptBytes::Forget() {
  delete[] bytes_;
  bytes_ = nullptr;
  size_ = 0;
}

// The old buffer is freed before the pointer is taken, so other must be a different object;
// handing an object to itself would lose its bytes.
void KeptBytes::Take(KeptBytes& other) {
  Forget();
  bytes_ = other.bytes_;
  size_ = other.size_;
  other.bytes_ = nullptr;
  other.size_ = 0;
}

std::uint64_t DigestOf(const char* bytes, std::uint32_t size) {
  // FNV-1a.
  std::uint64_t digest = 0xCBF29CE484222325u;
  for (std::uint32_t i = 0; i < size; ++i) {
    digest ^= static_cast<unsigned char>(bytes[i]);
    digest *= 0x100000001B3u;
  }
  return digest;
}

void MapMove::Forget() {
  kept_ = false;
  section_[0] = '\0';
  file_[0] = '\0';
  settingsBefore_.Forget();
  settingsAfter_ = 0;
  settingsAfterSize_ = 0;
  replaced_ = false;
  fileBefore_.Forget();
}

MapMove& MapMove::operator=(MapMove&& other) noexcept {
  // Without this test an assignment to itself would free the kept bytes in Take and then clear the
  // record.
  if (this == &other) return *this;
  kept_ = other.kept_;
  std::memcpy(section_, other.section_, sizeof section_);
  std::memcpy(file_, other.file_, sizeof file_);
  settingsBefore_.Take(other.settingsBefore_);
  settingsAfter_ = other.settingsAfter_;
  settingsAfterSize_ = other.settingsAfterSize_;
  replaced_ = other.replaced_;
  fileBefore_.Take(other.fileBefore_);
  other.Forget();
  return *this;
}

// The steps of a move and of its undo, which fill and read the record.
struct MoveSteps {
  static MoveResult Move(GameMap& map, bool replace, ProfileStore& profile, FolderFiles& folders,
                         ModulePath& module, char* name, MapMove& move);
  static UndoMoveResult Undo(MapMove& move, GameMaps* maps, FolderFiles& folders,
                             ModulePath& module);
  static UndoMoveResult PutBack(const MapMove& move, GameMaps* maps, FolderFiles& folders,
                                ModulePath& module);
};

MoveResult MoveSteps::Move(GameMap& map, bool replace, ProfileStore& profile, FolderFiles& folders,
                           ModulePath& module, char* name, MapMove& move) {
  // The earlier record goes even if this move then fails, so its undo is lost from here on.
  move.Forget();
  char path[SettingsPathCapacity];
  char settingsPath[SettingsPathCapacity];
  if (!MapSaveFilePath(module, map.section, path, name) || !GetSettingsPath(module, settingsPath))
    return {MoveOutcome::NoFolder, WriteFailure::NoFolder, 0};
  // The folder is the path without its last part.
  char folder[SettingsPathCapacity];
  CopyText(folder, sizeof folder, path);
  // name is the tail of path, so this puts the zero on the backslash before it: with path
  // "C:\Darts\maps\a.ini", 19 - 5 - 1 = 13 leaves "C:\Darts\maps".
  folder[std::strlen(path) - std::strlen(name) - 1] = '\0';
  std::uint32_t error = folders.MakeFolder(folder);
  if (error != 0) return {MoveOutcome::FileNotWritten, WriteFailure::Other, error};
  // What the undo needs, before anything is changed.
  KeptBytes settingsBefore;
  error = settingsBefore.Read(folders, settingsPath);
  if (error != 0) return {MoveOutcome::SettingsNotChanged, WriteFailure::Other, error};
  KeptBytes fileBefore;
  // Without replace the folder's file is not read and counts as absent; WriteWhole below, given
  // the same flag, is what finds one there and answers AlreadyThere.
  const std::uint32_t there = replace ? fileBefore.Read(folders, path) : FolderFiles::NoSuchFile;
  if (there != 0 && there != FolderFiles::NoSuchFile)
    return {MoveOutcome::FileNotWritten, WriteFailure::Other, there};

  char text[MapFileTextCapacity];
  const std::size_t length = MapFileText(map, text, sizeof text);
  error = folders.WriteWhole(path, text, static_cast<std::uint32_t>(length), replace);
  if (error == FolderFiles::AlreadyThere) return {MoveOutcome::FileThere, WriteFailure::None, 0};
  if (error != 0) return {MoveOutcome::FileNotWritten, WriteFailure::Other, error};

  // The section is removed after the map's file is written, so an interruption between the two
  // leaves the map in both places and not in neither.
  const WriteResult removed = WriteKey(profile, module, map.section, nullptr, nullptr);
  if (removed.failure != WriteFailure::None) {
    // The map stays where it was, and the maps folder as it was.
    if (there == 0)
      folders.WriteWhole(path, fileBefore.Bytes(), fileBefore.Size(), true);
    else
      folders.RemoveFile(path);
    return {MoveOutcome::SettingsNotChanged, removed.failure, removed.system.status};
  }
  // The settings file as the move left it; one that cannot be read again
  // is never taken for it, so its undo changes nothing.
  KeptBytes settingsAfter;
  // A failed read does not fail the move, which is done by now. The size then recorded,
  // 0xFFFFFFFF, is past the 64 MiB that Read accepts, so PutBack's comparison cannot match it.
  const bool readAfter = settingsAfter.Read(folders, settingsPath) == 0;
  move.kept_ = true;
  CopyText(move.section_, sizeof move.section_, map.section);
  CopyText(move.file_, sizeof move.file_, name);
  move.settingsBefore_.Take(settingsBefore);
  move.settingsAfter_ = readAfter ? DigestOf(settingsAfter.Bytes(), settingsAfter.Size()) : 0;
  move.settingsAfterSize_ = readAfter ? settingsAfter.Size() : 0xFFFFFFFFu;
  move.replaced_ = there == 0;
  move.fileBefore_.Take(fileBefore);
  CopyText(map.file, sizeof map.file, name);
  return {MoveOutcome::Moved, WriteFailure::None, 0};
}

UndoMoveResult MoveSteps::Undo(MapMove& move, GameMaps* maps, FolderFiles& folders,
                               ModulePath& module) {
  if (!move.kept_) return {UndoMoveOutcome::NothingKept, 0};
  const UndoMoveResult result = PutBack(move, maps, folders, module);
  move.Forget();
  return result;
}

UndoMoveResult MoveSteps::PutBack(const MapMove& move, GameMaps* maps, FolderFiles& folders,
                                  ModulePath& module) {
  char settingsPath[SettingsPathCapacity];
  char path[SettingsPathCapacity];
  if (!GetSettingsPath(module, settingsPath) || !MapFilePath(module, move.file_, path))
    return {UndoMoveOutcome::Failed, 0};
  KeptBytes now;
  std::uint32_t error = now.Read(folders, settingsPath);
  if (error != 0) return {UndoMoveOutcome::Failed, error};
  if (now.Size() != move.settingsAfterSize_ ||
      DigestOf(now.Bytes(), now.Size()) != move.settingsAfter_)
    return {UndoMoveOutcome::SettingsChanged, 0};
  const KeptBytes& before = move.settingsBefore_;
  // The settings file comes first: if this write fails, the map's file is still in place and the
  // map is not lost.
  error = folders.WriteWhole(settingsPath, before.Bytes(), before.Size(), true);
  if (error != 0) return {UndoMoveOutcome::Failed, error};
  // The map is the settings file's again, as its bytes are back.
  for (int i = 0; maps != nullptr && i < maps->count; ++i) {
    GameMap& map = maps->maps[i];
    // Both must match, so a map with the same section name that was read from another file keeps
    // its file name.
    if (SameAsciiName(map.section, move.section_) && std::strcmp(map.file, move.file_) == 0)
      map.file[0] = '\0';
  }
  const KeptBytes& file = move.fileBefore_;
  error = move.replaced_ ? folders.WriteWhole(path, file.Bytes(), file.Size(), true)
                         : folders.RemoveFile(path);
  // A map's file that is already gone is as good as removed, so the undo still counts as done.
  if (error != 0 && error != FolderFiles::NoSuchFile) return {UndoMoveOutcome::Failed, error};
  return {UndoMoveOutcome::Undone, 0};
}

// MapMove's fields are private and its friend is MoveSteps, so the call is passed on to reach
// them.
MoveResult MoveMapToFile(GameMap& map, bool replace, ProfileStore& profile, FolderFiles& folders,
                         ModulePath& module, char* name, MapMove& move) {
  return MoveSteps::Move(map, replace, profile, folders, module, name, move);
}

UndoMoveResult UndoMapMove(MapMove& move, GameMaps* maps, FolderFiles& folders,
                           ModulePath& module) {
  return MoveSteps::Undo(move, maps, folders, module);
}

}  // namespace velmorastine
