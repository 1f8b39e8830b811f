#pragma once

#include <cstdint>

// The files in a folder, as the maps folder beside the executable is read:
// every name in it, and whether a file can be read at this moment.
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

  // Hands every name in the folder at path (it ends in a separator) to
  // visitor, in the system's order, never "." or "..".
  virtual std::uint32_t List(const char* folder, Visitor& visitor) = 0;

  // Whether the file at path can be opened for reading now, as another
  // program that has it open for writing still lets it be read.
  virtual bool CanRead(const char* path) = 0;

 protected:
  ~FolderFiles() = default;
};
