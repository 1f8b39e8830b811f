// Where the settings file lives: the drive and directory of the running
// executable, split from its full path.
#pragma once

#include <cstddef>

namespace velmorastine {

class ModulePath;

// The buffer GetModuleFileNameA fills: at most 514 bytes of path and the zero.
constexpr std::size_t ModulePathCapacity = 515;
// Capacities of the parts, with the terminating zero. The file name and the
// extension are never kept, so they have no buffer of their own.
constexpr std::size_t DriveCapacity = 4;
constexpr std::size_t DirCapacity = 257;
constexpr std::size_t ProgramDirCapacity = 515;

struct ModuleDirParts {
  char drive[DriveCapacity];  // "C:" or empty
  char dir[DirCapacity];      // up to and including the last separator, or empty
};

// The length of a path's directory part: up to and including the last '\'
// or '/' that is a character of its own, never the trail byte of a
// double-byte character of the ANSI code page; 0 when there is none.
std::size_t DirectoryLength(const char* path, ModulePath& codePage);

// Splits a zero-terminated path. A leading "\\?\" is dropped ("\\?\UNC\"
// becomes the "\\" of a plain UNC path); '\\' and '/' both separate; a
// double-byte character of the ANSI code page is stepped over whole, so its
// second byte is never taken for a separator. False, with both parts empty,
// when the directory would not fit its capacity.
bool SplitModulePath(const char* path, ModulePath& codePage, ModuleDirParts* parts);

// The drive and directory of the running executable into programDir
// (ProgramDirCapacity bytes); empty when the path is not available. False,
// with programDir empty, when the path filled its whole buffer (so may be
// cut short) or has too long a directory: no directory of the executable
// can be named then.
bool GetProgramDir(ModulePath& module, char* programDir);

}  // namespace velmorastine
