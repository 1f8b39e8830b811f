#include "settings/settings_path.h"

#include <cstdint>
#include <cstring>

#include "platform/module_path.h"

namespace velmorastine {

namespace {

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::size_t DirectoryLength(const char* path, ModulePath& codePage) {
  std::size_t dirEnd = 0;
  std::size_t i = 0;
  while (path[i] != '\0') {
    if (codePage.IsLeadByte(static_cast<std::uint8_t>(path[i]))) {
      // A lead byte at the very end has no trail byte to step over.
      i += path[i + 1] != '\0' ? 2 : 1;
      continue;
    }
    if (IsSeparator(path[i])) dirEnd = i + 1;
    ++i;
  }
  return dirEnd;
}

bool SplitModulePath(const char* path, ModulePath& codePage, ModuleDirParts* parts) {
  parts->drive[0] = '\0';
  parts->dir[0] = '\0';

  // "\\?\C:\dir\x.exe" names C:\dir\x.exe; "\\?\UNC\srv\share\x.exe" names
  // \\srv\share\x.exe, so the UNC form keeps one backslash of its own and
  // gets the other back in front of the directory.
  const char* dirLead = "";
  if (StartsWith(path, "\\\\?\\")) {
    path += 4;
    if (StartsWith(path, "UNC\\")) {
      path += 3;
      dirLead = "\\";
    }
  }

  if (path[0] != '\0' && path[1] == ':') {
    parts->drive[0] = path[0];
    parts->drive[1] = ':';
    parts->drive[2] = '\0';
    path += 2;
  }

  const std::size_t dirEnd = DirectoryLength(path, codePage);
  if (dirEnd == 0) return true;

  const std::size_t leadLength = std::strlen(dirLead);
  if (leadLength + dirEnd >= DirCapacity) {
    parts->drive[0] = '\0';
    return false;
  }
  std::memcpy(parts->dir, dirLead, leadLength);
  std::memcpy(parts->dir + leadLength, path, dirEnd);
  parts->dir[leadLength + dirEnd] = '\0';
  return true;
}

bool GetProgramDir(ModulePath& module, char* programDir) {
  programDir[0] = '\0';

  char path[ModulePathCapacity];
  const std::uint32_t length = module.FileName(path, ModulePathCapacity);
  // 0: no path. The whole buffer (or more): the path was cut short and may
  // lack its zero, so it names no real directory.
  if (length == 0) return true;
  if (length >= ModulePathCapacity) return false;
  path[length] = '\0';

  ModuleDirParts parts;
  if (!SplitModulePath(path, module, &parts)) return false;

  // At most 2 + 256 bytes, well inside the capacity.
  const std::size_t driveLength = std::strlen(parts.drive);
  const std::size_t dirLength = std::strlen(parts.dir);
  static_assert(DriveCapacity + DirCapacity - 1 <= ProgramDirCapacity, "programDir holds both");
  std::memcpy(programDir, parts.drive, driveLength);
  std::memcpy(programDir + driveLength, parts.dir, dirLength + 1);
  return true;
}

}  // namespace velmorastine
