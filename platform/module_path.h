#pragma once

#include <cstdint>

#include "base/text_kinds.h"

namespace velmorastine {

// Where the running executable lies, and the ANSI code page its path and
// the names of the settings file are in: its lead bytes, needed to split a
// path safely, and its text in UTF-8.
class ModulePath {
 public:
  // GetModuleFileNameA(null, buffer, size): the path's length, 0 when the
  // path is not available; size when the path did not fit.
  virtual std::uint32_t FileName(AnsiChar* buffer, std::uint32_t size) = 0;
  // IsDBCSLeadByte: true when the byte opens a double-byte character.
  virtual bool IsLeadByte(std::uint8_t value) = 0;
  // MultiByteToWideChar(CP_ACP), then WideCharToMultiByte(CP_UTF8): the
  // ANSI text in UTF-8, into capacity bytes with the zero, cut between two
  // characters where it does not fit; empty when it does not convert.
  virtual void ToUtf8(const AnsiChar* text, Utf8Char* utf8, std::uint32_t capacity) = 0;

 protected:
  ~ModulePath() = default;
};

}  // namespace velmorastine
