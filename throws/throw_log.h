// The throw log: every dart and every press of a control button as a row
// of throws\YYYY-MM.csv beside the executable, on the window side. The
// rows of the reports taken together are appended at once, so a row is in
// the file well within a second of its dart, and the last ones at the
// close. A file past ThrowFileMostBytes is followed by the month's next
// part, YYYY-MM-2.csv and on. A folder or file that cannot be written
// turns the log off until the next start or reload, with one problem in
// the list and one debug line; a row is written whole or not at all. The
// input thread never waits for any of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "throws/throw_facts.h"
#include "throws/throw_row.h"

namespace velmorastine {

class DebugOutput;
class FolderFiles;
class ModulePath;
class ThrowLogFile;
struct Failure;
struct SettingsProblems;

// The folder beside the executable.
constexpr char ThrowFolderName[] = "throws";
// A file that has grown to this is followed by the month's next part.
constexpr std::uint64_t ThrowFileMostBytes = 50ull * 1024 * 1024;
// The month's parts past the first are numbered from 2 to this; the last
// one grows on.
constexpr int MostThrowFileParts = 999;

// "throws\2024-05.csv", or for part 2 and on "throws\2024-05-2.csv".
constexpr std::size_t ThrowFileNameCapacity = 32;
void ThrowFileName(std::int32_t year, int month, int part, char* name, std::size_t capacity);

// The rows waiting to be appended: room for a few dozen.
constexpr std::size_t ThrowLogWaitingCapacity = 16 * ThrowRowCapacity;

class ThrowLog {
 public:
  ThrowLog(ThrowLogFile& file, FolderFiles& folders, ModulePath& module, DebugOutput& debug,
           SettingsProblems& problems);
  ThrowLog(const ThrowLog&) = delete;
  ThrowLog& operator=(const ThrowLog&) = delete;

  // At the start and at each reload, as [LOG] Throws says: on or off. A
  // log that a failure turned off is on again; the file open is closed
  // (what waits written first), to be opened afresh by the next row.
  void Start(bool on);
  bool On() const { return on_; }

  // The dart's row, waiting to be appended to its month's file; the rows
  // that wait for another month's file, or that fill the room, are
  // written first.
  void Add(const ThrowFacts& facts);
  // Appends every row that waits, opening the month's file (and the
  // folder) when none is open.
  void Flush();
  // The close: what waits is written, and the file closed.
  void Close();

 private:
  // The month's file, from part on: the first one smaller than the most.
  bool OpenFrom(int part);
  void CloseFile();
  // The log goes off: one problem, one debug line, the rows waiting lost.
  void Fail(const char* name, const Failure& failure);

  ThrowLogFile& file_;
  FolderFiles& folders_;  // makes the folder
  ModulePath& module_;
  DebugOutput& debug_;
  SettingsProblems& problems_;
  bool on_ = false;
  bool open_ = false;
  std::int32_t year_ = 0;  // the month of the rows waiting and of the file open
  int month_ = 0;
  int part_ = 1;
  std::uint64_t size_ = 0;  // the open file's
  char name_[ThrowFileNameCapacity] = "";
  // The file's start, written before the rows into a file still empty,
  // then the rows waiting.
  char bytes_[ThrowFileStartLength + ThrowLogWaitingCapacity];
  std::size_t waiting_ = 0;
};

}  // namespace velmorastine
