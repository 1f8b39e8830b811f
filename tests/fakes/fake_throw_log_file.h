#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/throw_log_file.h"

namespace velmorastine {

// The throw log's files in memory, by their full paths: what each holds,
// every call in order, and the answers a test sets. A
// file may be given a size of its own in place of its bytes, so that one
// of 50 MB costs nothing.
class FakeThrowLogFile final : public ThrowLogFile {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, std::uint64_t> sizeOf;  // a size given: the file counts as that large
  std::vector<std::string> calls;               // "open PATH", "append N", "close"
  std::uint32_t openAnswer = 0;                 // a system error for Open
  std::uint32_t appendAnswer = 0;               // and for Append, which then writes nothing
  std::string open;                             // the file open; empty for none

  std::uint32_t Open(const char* path, std::uint64_t* size) override {
    calls.push_back(std::string("open ") + path);
    open.clear();
    if (openAnswer != 0) return openAnswer;
    open = path;
    const auto given = sizeOf.find(path);
    *size = given != sizeOf.end() ? given->second : files[path].size();
    return 0;
  }

  std::uint32_t Append(const char* bytes, std::uint32_t size) override {
    calls.push_back("append " + std::to_string(size));
    if (appendAnswer != 0 || open.empty()) return appendAnswer != 0 ? appendAnswer : 6;
    files[open].append(bytes, size);
    if (sizeOf.count(open) != 0) sizeOf[open] += size;
    return 0;
  }

  void Close() override {
    calls.push_back("close");
    open.clear();
  }
};

}  // namespace velmorastine
