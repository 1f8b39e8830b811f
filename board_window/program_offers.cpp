/*
 * Builds the list of running programs that a new game map can be made for. ListOfferedPrograms
 * empties the result, fetches the system folders and then hands NoteProgram to the program list as
 * its callback. The folders must come first, because NoteProgram reads them from the shared Search
 * on its way through OffersProgram. A name already in the result is not added again, so the first
 * one found keeps its place and spelling.
 */
#include "board_window/program_offers.h"

#include <cstring>

#include "base/ascii.h"
#include "base/text_line.h"
#include "dart/program_in_front.h"
#include "platform/program_list.h"
#include "settings/game_maps.h"

namespace velmorastine {

namespace {

struct Search {
  ModulePath& codePage;
  OfferedPrograms& offered;
  char folders[ProgramList::SystemFolderCount][260];
};

bool NoteProgram(void* context, const char* path) {
  auto& search = *static_cast<Search*>(context);
  OfferedPrograms& offered = search.offered;
  if (offered.count >= MostOfferedPrograms) return false;
  // The three pointers are written out by hand, so a larger SystemFolderCount needs more of them
  // here: a null one would reach strlen in OffersProgram.
  const char* const folders[ProgramList::SystemFolderCount] = {search.folders[0], search.folders[1],
                                                               search.folders[2]};
  if (!OffersProgram(path, folders, ProgramList::SystemFolderCount, search.codePage)) return true;
  const char* name = FileNameOf(path, search.codePage);
  for (int i = 0; i < offered.count; ++i)
    if (SameAsciiName(offered.names[i], name)) return true;
  CopyText(offered.names[offered.count++], OfferedNameCapacity, name);
  return true;
}

}  // namespace

bool OffersProgram(const char* path, const char* const* systemFolders, int folderCount,
                   ModulePath& codePage) {
  const char* name = FileNameOf(path, codePage);
  GameMapKind kind;
  if (!GameMapKindOf(name, &kind) || kind != GameMapKind::Program) return false;
  if (SameAsciiName(name, "explorer.exe")) return false;
  // The folder without its closing backslash, at or below a system folder.
  std::size_t folder = static_cast<std::size_t>(name - path);
  if (folder > 0) --folder;
  for (int i = 0; i < folderCount; ++i) {
    const char* system = systemFolders[i];
    std::size_t length = std::strlen(system);
    while (length > 0 && (system[length - 1] == '\\' || system[length - 1] == '/')) --length;
    if (length == 0 || folder < length || !SameAsciiText(path, length, system, length)) continue;
    // The match must end at a separator: C:\Windows refuses C:\Windows\System32\cmd.exe, where
    // path[10] is a backslash, but not C:\WindowsApps\a.exe, where it is the letter A.
    if (folder == length || path[length] == '\\' || path[length] == '/') return false;
  }
  return true;
}

void ListOfferedPrograms(ProgramList& programs, ModulePath& codePage, OfferedPrograms* offered) {
  offered->count = 0;
  // The folders start zeroed, so one left unfilled is an empty string, which OffersProgram skips.
  Search search{codePage, *offered, {}};
  programs.SystemFolders(search.folders);
  programs.ForEachVisibleProgram(NoteProgram, &search);
}

}  // namespace velmorastine
