// The program in front at a stroke: its file name and window title for
// choosing the game map, and whether it runs at a higher integrity level
// than the utility (the system then drops the keys sent to it unseen).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/foreground.h"
#include "settings/game_maps.h"

namespace velmorastine {

class DebugOutput;
class ModulePath;

// A program runs higher when its token's integrity RID is above the
// utility's own, or when it could be opened but its token could not (what
// a process of a higher level answers). Nothing is known, and nothing
// said, of a process that could not be opened or with our own level
// unread.
bool RunsHigher(const ProcessFacts& facts, bool ownRead, std::uint32_t ownIntegrity);

// The executable's file name within a full path: after the last '\' or
// '/', where the second byte of a double-byte character is never taken
// for one.
const char* FileNameOf(const char* path, ModulePath& codePage);

// Room for the path and the title; a longer one is cut, and a program name
// of more than MaxMapSectionName characters matches no map anyway.
constexpr std::size_t ForegroundPathCapacity = 1024;
constexpr std::size_t ForegroundTitleCapacity = 512;

struct ProgramInFront {
  ForegroundProgram program;  // texts valid until the next Read
  bool elevated;
  bool ours;  // a window of the utility's own process: a key sent would reach it
};

// Reads the window in front at each stroke. A window's process never
// changes, so its name and level are kept for the last window (keyed by
// handle and process id); the title is read at every stroke, so a changed
// title is seen at the next dart. A stroke in the window of the stroke
// before costs three calls (GetForegroundWindow, GetWindowThreadProcessId,
// GetWindowTextA); one in a window seen anew six more that reach the
// kernel (OpenProcess, QueryFullProcessImageNameA, OpenProcessToken,
// GetTokenInformation, two CloseHandle). Our own level and process id are
// read once, at the first stroke. A failed step gives empty texts, which no
// map matches, and a window that is not ours.
class ForegroundReader {
 public:
  ProgramInFront Read(Foreground& foreground, ModulePath& codePage);

 private:
  WindowHandle window_ = nullptr;
  std::uint32_t processId_ = 0;
  bool known_ = false;  // window_ and processId_ name the facts below
  const char* exeName_ = path_;
  bool elevated_ = false;
  bool ownAsked_ = false;
  bool ownRead_ = false;
  std::uint32_t ownIntegrity_ = 0;
  std::uint32_t ownProcessId_ = 0;
  char path_[ForegroundPathCapacity] = {};
  char title_[ForegroundTitleCapacity] = {};
};

// The programs already said to run higher, so the debug output says it
// once per program (by file name, in any letter case); once the table is
// full, later programs are not said.
struct ElevatedReports {
  static constexpr int Capacity = 32;
  int count = 0;
  char names[Capacity][MaxMapSectionName + 1] = {};
};

// "velmorastine: dartsgame.exe runs as administrator, so the keys sent to
// it may be dropped: start velmorastine as administrator too", the first
// time a program is found higher.
void ReportElevatedOnce(ElevatedReports& reports, const char* exeName, DebugOutput& debug);

}  // namespace velmorastine
