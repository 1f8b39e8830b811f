#pragma once

#include <cstddef>

namespace velmorastine {

// The programs the player runs now, for choosing which one a new game map
// is for: those with a window of their own on the screen.
class ProgramList {
 public:
  // Called with the full path of each program found; false stops the
  // search.
  using Found = bool (*)(void* context, const char* path);
  // Each program that shows a visible top-level window not owned by
  // another, in the order of the windows, once a window (a program with
  // two windows comes twice); the utility's own process is left out, and
  // so is a process whose path cannot be read.
  virtual void ForEachVisibleProgram(Found found, void* context) = 0;

  // The folders whose programs belong to the system: the Windows folder,
  // the system folder and, on a 64-bit system, its 32-bit system folder,
  // each zero-ended in its capacity bytes; a folder that is not known is
  // empty.
  static constexpr int SystemFolderCount = 3;
  virtual void SystemFolders(char (*folders)[260]) = 0;

 protected:
  ~ProgramList() = default;
};

}  // namespace velmorastine
