#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/program_list.h"

namespace velmorastine {

// The programs a test says run, in order, and the system's folders.
class FakeProgramList final : public ProgramList {
 public:
  std::vector<std::string> paths;
  std::vector<std::string> folders = {"C:\\Windows", "C:\\Windows\\System32", ""};
  std::size_t asked = 0;  // the paths handed out

  void ForEachVisibleProgram(Found found, void* context) override {
    for (const std::string& path : paths) {
      ++asked;
      if (!found(context, path.c_str())) return;
    }
  }
  void SystemFolders(char (*out)[260]) override {
    for (int i = 0; i < SystemFolderCount; ++i) {
      const std::string folder = i < static_cast<int>(folders.size()) ? folders[i] : "";
      std::strncpy(out[i], folder.c_str(), 259);
      out[i][259] = '\0';
    }
  }
};

}  // namespace velmorastine
