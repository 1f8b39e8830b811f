#pragma once

#include <string>
#include <vector>

#include "platform/debug_output.h"

namespace velmorastine {

// Keeps every line written.
class FakeDebugOutput final : public DebugOutput {
 public:
  std::vector<std::string> lines;

  void Write(const char* text) override { lines.emplace_back(text); }
};

}  // namespace velmorastine
