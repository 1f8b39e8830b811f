#pragma once

#include <cstdint>

namespace velmorastine {

// The files in a folder, as the maps folder beside the executable is read:
// every name in it, and whether a file can be read at this moment; a map
// saved into it as a file of its own; and a file's bytes read, written and
// removed whole, which a map's move keeps for its undo.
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
  // What ReadWhole answers when the file is larger than the room given,
  // and ReadWhole and RemoveFile when there is no file at that path.
  static constexpr std::uint32_t TooLarge = 0xFFFFFFFDu;
  static constexpr std::uint32_t NoSuchFile = 0xFFFFFFFCu;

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

  // The file at path read whole into bytes (capacity bytes; none may be
  // given with 0), as CreateFileA, GetFileSize and ReadFile do it: 0 once
  // read, with *size the bytes read; TooLarge, with *size the file's size,
  // when it does not fit; NoSuchFile; otherwise the system's error.
  virtual std::uint32_t ReadWhole(const char* path, char* bytes, std::uint32_t capacity,
                                  std::uint32_t* size) = 0;

  // DeleteFileA: 0 once the file at path is removed, NoSuchFile when there
  // was none, otherwise the system's error.
  virtual std::uint32_t RemoveFile(const char* path) = 0;

 protected:
  ~FolderFiles() = default;
};

}  // namespace velmorastine
