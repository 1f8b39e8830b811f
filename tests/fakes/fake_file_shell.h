#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fakes/fake_profile_store.h"
#include "platform/file_shell.h"

namespace velmorastine {

// The shell as a test sets it: whether the settings file exists, whether an
// open succeeds, and every path asked for, with how many profile calls had
// been made by then (to tell a write before the open from one after).
class FakeFileShell final : public FileShell {
 public:
  explicit FakeFileShell(const FakeProfileStore& profile) : profile_(profile) {}

  struct Opened {
    std::string path;
    std::size_t profileCallsBefore;
  };

  bool exists = true;
  bool opens = true;
  std::vector<std::string> asked;  // Exists
  std::vector<Opened> opened;      // Open

  bool Exists(const char* path) override {
    asked.push_back(path);
    return exists;
  }
  bool Open(const char* path) override {
    opened.push_back({path, profile_.calls.size()});
    return opens;
  }

 private:
  const FakeProfileStore& profile_;
};

}  // namespace velmorastine
