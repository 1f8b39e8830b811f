#pragma once

#include <cstdint>

#include "base/text_kinds.h"

namespace velmorastine {

// The one file of the throw log that is open, appended to in whole rows
// (its folder is made through FolderFiles). Paths are the ANSI code
// page's, as the executable's path comes; the calls take them in UTF-16.
class ThrowLogFile {
 public:
  // CreateFileW(OPEN_ALWAYS) and GetFileSizeEx: the file at path open to
  // be appended to, made empty when missing, in place of any file open
  // before; others may read it meanwhile, never write it. Its size in
  // *size. 0 once open, otherwise the system's error, with no file open.
  virtual std::uint32_t Open(const AnsiChar* path, std::uint64_t* size) = 0;

  // WriteFile: size bytes at the open file's end, whole or not at all: a
  // write that stops short is taken back (SetFilePointerEx, SetEndOfFile).
  // 0 once written, otherwise the system's error.
  virtual std::uint32_t Append(const char* bytes, std::uint32_t size) = 0;

  // CloseHandle; nothing when no file is open.
  virtual void Close() = 0;

 protected:
  ~ThrowLogFile() = default;
};

}  // namespace velmorastine
