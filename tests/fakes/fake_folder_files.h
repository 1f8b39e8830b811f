#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fakes/fake_profile_store.h"
#include "platform/folder_files.h"

namespace velmorastine {

class FakeProfileFiles;

// A folder as a test lays it out: its names, handed out in the order
// given (a real listing need not be in name order), whether each is a
// folder and whether it can be read; and every folder and file asked for,
// every folder made and every file written whole, by its full path. With
// a disk, the files written, read and removed whole are that disk's
// settings files, which the profile API reads and writes too (see below).
class FakeFolderFiles final : public FolderFiles {
 public:
  struct Name {
    std::string name;
    bool folder = false;
    bool readable = true;
  };
  std::vector<Name> names;
  std::uint32_t answer = 0;  // NoSuchFolder, or a system error
  std::vector<std::string> listed;
  std::vector<std::string> readsAsked;
  std::vector<std::string> made;
  std::map<std::string, std::string> wholeFiles;  // a path given here is there already
  std::uint32_t makeAnswer = 0;                   // a system error for MakeFolder
  std::uint32_t writeAnswer = 0;                  // and for WriteWhole
  std::uint32_t readAnswer = 0;                   // and for ReadWhole
  std::vector<std::string> removed;
  FakeProfileFiles* disk = nullptr;

  // The visitor is the core's, built without RTTI, which the sanitizer's
  // check of a virtual call needs.
  __attribute__((no_sanitize("vptr"))) std::uint32_t List(const char* folder,
                                                          Visitor& visitor) override {
    listed.push_back(folder);
    if (answer == 0)
      for (const Name& n : names) visitor.Found(n.name.c_str(), n.folder);
    return answer;
  }

  // A path ends in its name; an unlisted one cannot be read.
  bool CanRead(const char* path) override {
    readsAsked.push_back(path);
    const std::string asked = path;
    for (const Name& n : names)
      if (asked.size() > n.name.size() &&
          asked.compare(asked.size() - n.name.size(), n.name.size(), n.name) == 0 &&
          asked[asked.size() - n.name.size() - 1] == '\\')
        return n.readable;
    return false;
  }

  std::uint32_t MakeFolder(const char* path) override {
    made.push_back(path);
    return makeAnswer;
  }

  std::uint32_t WriteWhole(const char* path, const char* bytes, std::uint32_t size,
                           bool replace) override;
  std::uint32_t ReadWhole(const char* path, char* bytes, std::uint32_t capacity,
                          std::uint32_t* size) override;
  std::uint32_t RemoveFile(const char* path) override;

 private:
  bool Exists(const std::string& path) const;
  void NameInFolder(const std::string& path, bool there);
};

// Settings files by their full paths, each an in-memory file of its own;
// a path no test gave a file reads as an empty one. Every path written is
// noted.
class FakeProfileFiles final : public ProfileStore {
 public:
  std::map<std::string, FakeProfileStore> files;
  std::vector<std::string> written;

  FakeProfileStore& File(const std::string& path) { return files[path]; }

  std::int32_t ReadInt(const char* section, const char* key, std::int32_t defaultValue,
                       const char* path) override {
    return files[path].ReadInt(section, key, defaultValue, path);
  }
  std::uint32_t ReadString(const char* section, const char* key, const char* defaultText,
                           char* text, std::uint32_t capacity, const char* path) override {
    return files[path].ReadString(section, key, defaultText, text, capacity, path);
  }
  std::uint32_t WriteString(const char* section, const char* key, const char* value,
                            const char* path) override {
    written.push_back(path);
    return files[path].WriteString(section, key, value, path);
  }
  std::uint32_t ReadSectionNames(char* buffer, std::uint32_t size, const char* path) override {
    return files[path].ReadSectionNames(buffer, size, path);
  }
  std::uint32_t ReadSection(const char* section, char* buffer, std::uint32_t size,
                            const char* path) override {
    return files[path].ReadSection(section, buffer, size, path);
  }
};

// A file is on the disk while the profile API sees a section in it.
inline bool FakeFolderFiles::Exists(const std::string& path) const {
  if (disk == nullptr) return wholeFiles.count(path) != 0;
  const auto file = disk->files.find(path);
  return file != disk->files.end() && !file->second.sections.empty();
}

// A file of the listed folder appears in its listing, or leaves it.
inline void FakeFolderFiles::NameInFolder(const std::string& path, bool there) {
  for (const std::string& folder : listed) {
    if (path.compare(0, folder.size(), folder) != 0) continue;
    const std::string name = path.substr(folder.size());
    names.erase(
        std::remove_if(names.begin(), names.end(), [&](const Name& n) { return n.name == name; }),
        names.end());
    if (there) names.push_back({name, false, true});
  }
}

inline std::uint32_t FakeFolderFiles::WriteWhole(const char* path, const char* bytes,
                                                 std::uint32_t size, bool replace) {
  if (writeAnswer != 0) return writeAnswer;
  if (!replace && Exists(path)) return AlreadyThere;
  wholeFiles[path] = std::string(bytes, size);
  if (disk != nullptr) {
    disk->files[path] = FakeProfileStore();
    disk->files[path].LoadText(wholeFiles[path]);
    NameInFolder(path, true);
  }
  return 0;
}

inline std::uint32_t FakeFolderFiles::ReadWhole(const char* path, char* bytes,
                                                std::uint32_t capacity, std::uint32_t* size) {
  *size = 0;
  if (readAnswer != 0) return readAnswer;
  if (!Exists(path)) return NoSuchFile;
  const std::string text = disk != nullptr ? disk->files[path].SaveText() : wholeFiles[path];
  *size = static_cast<std::uint32_t>(text.size());
  if (text.size() > capacity) return TooLarge;
  std::copy(text.begin(), text.end(), bytes);
  return 0;
}

inline std::uint32_t FakeFolderFiles::RemoveFile(const char* path) {
  removed.push_back(path);
  if (!Exists(path)) return NoSuchFile;
  wholeFiles.erase(path);
  if (disk != nullptr) {
    disk->files.erase(path);
    NameInFolder(path, false);
  }
  return 0;
}

}  // namespace velmorastine
