#pragma once

#include <cstdint>

#include "base/text_kinds.h"

namespace velmorastine {

// Where the running executable lies, and the ANSI code page's lead bytes
// needed to split that path safely.
class ModulePath {
 public:
  // GetModuleFileNameA(null, buffer, size): the path's length, 0 when the
  // path is not available; size when the path did not fit.
  virtual std::uint32_t FileName(AnsiChar* buffer, std::uint32_t size) = 0;
  // IsDBCSLeadByte: true when the byte opens a double-byte character.
  virtual bool IsLeadByte(std::uint8_t value) = 0;

 protected:
  ~ModulePath() = default;
};

}  // namespace velmorastine
