#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "platform/foreground.h"

namespace velmorastine {

// The windows a test puts in front, each with its process and title; every
// call is counted, so a test sees what a stroke costs.
class FakeForeground final : public Foreground {
 public:
  struct Program {
    std::uint32_t processId = 0;  // 0: the window's process cannot be found
    std::string path;             // the executable's full path
    std::string title;
    ProcessFacts facts{true, true, true, 0x2000};  // medium level, like ours
  };

  WindowHandle front = nullptr;
  // Windows brought to the front one per stroke, before its look: each
  // Window() call takes the next, then the last stays.
  std::deque<WindowHandle> turns;
  std::map<WindowHandle, Program> windows;
  bool ownRead = true;
  std::uint32_t ownIntegrity = 0x2000;
  std::uint32_t ownProcessId = 0xC0DE;  // the utility's own windows have this one
  int calls = 0;
  int processCalls = 0;
  int titleReads = 0;

  // Puts a window in front, with its program.
  void Show(WindowHandle window, const Program& program) {
    windows[window] = program;
    front = window;
  }

  WindowHandle Window() override {
    ++calls;
    if (!turns.empty()) {
      front = turns.front();
      turns.pop_front();
    }
    return front;
  }
  std::uint32_t ProcessId(WindowHandle window) override {
    ++calls;
    auto it = windows.find(window);
    return it == windows.end() ? 0 : it->second.processId;
  }
  void Title(WindowHandle window, char* title, std::uint32_t size) override {
    ++calls;
    ++titleReads;
    auto it = windows.find(window);
    const std::string text = it == windows.end() ? "" : it->second.title.substr(0, size - 1);
    std::memcpy(title, text.c_str(), text.size() + 1);
  }
  ProcessFacts Process(std::uint32_t processId, char* path, std::uint32_t size) override {
    ++calls;
    ++processCalls;
    path[0] = '\0';
    for (const auto& w : windows) {
      if (w.second.processId != processId) continue;
      if (w.second.facts.named) {
        const std::string text = w.second.path.substr(0, size - 1);
        std::memcpy(path, text.c_str(), text.size() + 1);
      }
      return w.second.facts;
    }
    return ProcessFacts{};
  }
  bool OwnIntegrity(std::uint32_t* integrity) override {
    ++calls;
    *integrity = ownIntegrity;
    return ownRead;
  }
  std::uint32_t OwnProcessId() override {
    ++calls;
    return ownProcessId;
  }
};

}  // namespace velmorastine
