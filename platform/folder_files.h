#pragma once

#include <cstdint>

namespace velmorastine {

// The files in a folder, as the maps folder beside the executable is read:
// every name in it, and whether a file can be read at this moment; and a
// map saved into it as a file of its own.
class FolderFiles {
 public:
  // Takes each name a listing finds.
  class Visitor {
   public:
    // A name in the folder, without the folder's path; folder: it names a
    // folder, not a file.
    virtual void Found(const char* name, bool folder) = 0;

   protected:
    ~Visitor() = default;
  };

  // What List answers besides 0 for a folder listed whole: there is no
  // folder of that path. Any other answer is the system's error.
  static constexpr std::uint32_t NoSuchFolder = 0xFFFFFFFFu;
  // What WriteWhole answers besides 0 when it may not replace a file that
  // is there already.
  static constexpr std::uint32_t AlreadyThere = 0xFFFFFFFEu;

  // Hands every name in the folder at path (it ends in a separator) to
  // visitor, in the system's order, never "." or "..".
  virtual std::uint32_t List(const char* folder, Visitor& visitor) = 0;

  // Whether the file at path can be opened for reading now, as another
  // program that has it open for writing still lets it be read.
  virtual bool CanRead(const char* path) = 0;

  // CreateDirectoryA: 0 once the folder at path is there, made now or
  // before; otherwise the system's error.
  virtual std::uint32_t MakeFolder(const char* path) = 0;

  // The file at path made anew with size bytes as its whole text; with
  // replace, a file there already is overwritten, without, it is left as
  // it was and AlreadyThere is answered. 0 once written, otherwise the
  // system's error.
  virtual std::uint32_t WriteWhole(const char* path, const char* bytes, std::uint32_t size,
                                   bool replace) = 0;

 protected:
  ~FolderFiles() = default;
};

}  // namespace velmorastine
