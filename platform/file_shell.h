#pragma once

namespace velmorastine {

// The settings file as the user's own programs see it.
class FileShell {
 public:
  // GetFileAttributesA: true when anything exists at path.
  virtual bool Exists(const char* path) = 0;
  // ShellExecuteA(null, "open", path, null, null, SW_SHOWNORMAL): the file
  // in the user's default program for it. The call is handed on (the path
  // copied) and the caller never waits for the shell; false when it was not
  // handed on, because an open is still under way or could not be started.
  virtual bool Open(const char* path) = 0;

 protected:
  ~FileShell() = default;
};

}  // namespace velmorastine
