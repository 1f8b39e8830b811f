#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/profile_store.h"

// An in-memory settings file: entries in the order they were first written
// (a new key lands after every key before it, as a fresh file would list
// them), and every call with its arguments, in order.
class FakeProfileStore final : public ProfileStore {
 public:
  struct Entry {
    std::string section;
    std::string key;
    std::string text;
  };
  struct Call {
    bool isWrite;
    std::string section;
    std::string key;
    std::int32_t defaultValue;  // reads only
    std::string text;           // writes only
    std::string path;
  };

  std::vector<Entry> entries;
  std::vector<Call> calls;

  std::int32_t ReadInt(const char* section, const char* key, std::int32_t defaultValue,
                       const char* path) override {
    calls.push_back({false, section, key, defaultValue, "", path});
    const Entry* entry = Find(section, key);
    return entry ? ParseInt(entry->text) : defaultValue;
  }

  void WriteString(const char* section, const char* key, const char* value,
                   const char* path) override {
    calls.push_back({true, section, key, 0, value, path});
    if (Entry* entry = Find(section, key))
      entry->text = value;
    else
      entries.push_back({section, key, value});
  }

  // Names match exactly; the utility only ever uses its own spelling.
  Entry* Find(const std::string& section, const std::string& key) {
    for (Entry& e : entries)
      if (e.section == section && e.key == key) return &e;
    return nullptr;
  }

  // The value text read the way GetPrivateProfileIntA reads plain signed
  // decimal: an optional '-', then digits gathered in 32 unsigned bits
  // (so "4294967295" is all bits set, -1) up to the first other character;
  // no digits at all give 0.
  static std::int32_t ParseInt(const std::string& text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
  }
};
