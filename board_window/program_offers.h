// Which running programs the board window offers for a new game map.
#pragma once

#include <cstddef>

namespace velmorastine {

class ModulePath;
class ProgramList;

// Whether a program is offered for a new map: not the shell (explorer.exe)
// nor a program in or below the Windows folder or its system folders
// (empty ones are skipped), compared letter case aside; and only an .exe,
// which a map can be named after.
bool OffersProgram(const char* path, const char* const* systemFolders, int folderCount,
                   ModulePath& codePage);

// The programs offered, each by its file name ("darts.exe") once, in the
// order the list found them, at most MostOfferedPrograms.
constexpr int MostOfferedPrograms = 32;
constexpr std::size_t OfferedNameCapacity = 260;
struct OfferedPrograms {
  int count;
  char names[MostOfferedPrograms][OfferedNameCapacity];
};
void ListOfferedPrograms(ProgramList& programs, ModulePath& codePage, OfferedPrograms* offered);

}  // namespace velmorastine
