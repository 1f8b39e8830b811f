#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/profile_store.h"
#include "settings/section_values.h"
#include "settings/value_text.h"

namespace velmorastine {

// An in-memory settings file: entries in the order they were first written
// (a new key lands after every key before it, as a fresh file would list
// them), and every call with its arguments, in order. What a read gives is
// held to the real API by the Windows tests under Wine, with the tables
// the host tests run here too (value_text_rows.h, section_rows.h).
class FakeProfileStore final : public ProfileStore {
 public:
  struct Entry {
    std::string section;
    std::string key;
    std::string text;
    // A line without '=': listed by its name alone, and a read of the key
    // finds it and gives the default, as the API has no value for it.
    bool valued = true;
    // A key of a section the file names again: the API reads the first
    // section of a name only, so no read finds it or lists it.
    bool shadowed = false;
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
  // The keys read as text, in order: apart from calls, which holds the
  // reads of numbers and the writes.
  std::vector<std::string> textReads;
  // The sections whose lines were read (ReadSection), in order.
  std::vector<std::string> sectionsRead;
  // Section names in the order the file holds them, sections without keys
  // too (LoadText and WriteString add them); those of entries added
  // directly follow. A section the file names again is listed again, as the
  // profile API lists it; its keys are kept, shadowed.
  std::vector<std::string> sections;
  int sectionReads = 0;  // ReadSectionNames and ReadSection calls

  std::int32_t ReadInt(const char* section, const char* key, std::int32_t defaultValue,
                       const char* path) override {
    calls.push_back({false, section, key, defaultValue, "", path});
    const Entry* entry = Find(section, key);
    if (entry == nullptr || !entry->valued) return defaultValue;
    const std::string value = Trim(entry->text);
    return ProfileNumberOf(value.data(), value.size(), defaultValue);
  }

  // The value's text, or the default's without the spaces after it, as the
  // API copies either: quotes and cut as ProfileTextOf has them.
  std::uint32_t ReadString(const char* section, const char* key, const char* defaultText,
                           char* text, std::uint32_t capacity, const char* /*path*/) override {
    textReads.push_back(std::string(section) + "/" + key);
    const Entry* entry = Find(section, key);
    std::string value = defaultText;
    if (entry != nullptr && entry->valued)
      value = Trim(entry->text);
    else
      value.erase(value.find_last_not_of(' ') + 1);
    return ProfileTextOf(value.data(), value.size(), text, capacity);
  }

  // A value's whole text as the profile API hands it out, given room
  // enough: without the blanks around it and without one pair of the same
  // quotes (' or ") around it.
  static std::string ValueText(const std::string& stored) {
    std::string value = Trim(stored);
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    return value;
  }

  // What every write answers; a failing one changes nothing (5 is
  // ERROR_ACCESS_DENIED, as for a read-only file).
  std::uint32_t writeError = 0;

  // A null value is written down as "(null)" in the calls and removes the
  // key from the entries; a null key, as "(null)" too, removes the section,
  // here every section of that name (the API removes the first, and the
  // keys of one named again are then read).
  std::uint32_t WriteString(const char* section, const char* key, const char* value,
                            const char* path) override {
    calls.push_back({true, section, key != nullptr ? key : "(null)", 0,
                     value != nullptr ? value : "(null)", path});
    if (writeError != 0) return writeError;
    if (key == nullptr) {
      for (std::size_t i = entries.size(); i-- > 0;)
        if (SameName(entries[i].section, section)) entries.erase(entries.begin() + i);
      for (std::size_t i = sections.size(); i-- > 0;)
        if (SameName(sections[i], section)) sections.erase(sections.begin() + i);
      return 0;
    }
    Entry* entry = Find(section, key);
    if (value == nullptr) {
      if (entry != nullptr) entries.erase(entries.begin() + (entry - entries.data()));
    } else if (entry != nullptr) {
      entry->text = value;
      entry->valued = true;
    } else {
      entries.push_back({section, key, value});
    }
    NoteSection(section);
    return 0;
  }

  std::uint32_t ReadSectionNames(char* buffer, std::uint32_t size, const char*) override {
    ++sectionReads;
    std::vector<std::string> names = sections;
    for (const Entry& e : entries) AddName(names, e.section);
    return FillList(names, buffer, size);
  }

  std::uint32_t ReadSection(const char* section, char* buffer, std::uint32_t size,
                            const char*) override {
    ++sectionReads;
    sectionsRead.emplace_back(section);
    std::vector<std::string> lines;
    for (const Entry& e : entries)
      if (!e.shadowed && SameName(e.section, section))
        lines.push_back(e.valued ? e.key + "=" + e.text : e.key);
    return FillList(lines, buffer, size);
  }

  void NoteSection(const std::string& section) { AddName(sections, section); }

  // The writes among the calls.
  std::size_t Writes() const {
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [](const Call& c) { return c.isWrite; }));
  }
  // How often a section's lines were read, as spelt: a start's read of the
  // settings and each reload's read [KEYCODE] once.
  std::size_t ReadsOf(const std::string& section) const {
    return static_cast<std::size_t>(std::count(sectionsRead.begin(), sectionsRead.end(), section));
  }

  // Names match without regard to letter case, as the real API matches
  // them; the first key of a name wins, valued or not.
  Entry* Find(const std::string& section, const std::string& key) {
    for (Entry& e : entries)
      if (!e.shadowed && SameName(e.key, key) && SameName(e.section, section)) return &e;
    return nullptr;
  }

  // The first line of a key that has a '=', as a game map's reading of a
  // section's lines takes it: a line without one is no line of a map's.
  Entry* FindValued(const std::string& section, const std::string& key) {
    for (Entry& e : entries)
      if (!e.shadowed && e.valued && SameName(e.key, key) && SameName(e.section, section))
        return &e;
    return nullptr;
  }

  // Fills the entries from INI text the way the profile API reads a file:
  // "[name]" opens a section, "key=value" sets a key, with blanks around
  // names and values dropped, and a line without '=' is a key without a
  // value; lines before the first section and ';' comment lines hold no
  // key. The keys of a section named again are shadowed.
  void LoadText(const std::string& text) {
    std::string section;
    bool inSection = false;
    bool again = false;
    std::size_t begin = 0;
    while (begin <= text.size()) {
      std::size_t end = text.find_first_of("\r\n", begin);
      if (end == std::string::npos) end = text.size();
      const std::string line = Trim(text.substr(begin, end - begin));
      begin = end + 1;
      if (line.empty() || line[0] == ';') continue;
      if (line[0] == '[') {
        const std::size_t close = line.find(']');
        section = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        inSection = true;
        again = false;
        for (const std::string& named : sections) again = again || SameName(named, section);
        sections.push_back(section);
        continue;
      }
      if (!inSection) continue;
      const std::size_t equals = line.find('=');
      if (equals == std::string::npos)
        entries.push_back({section, line, "", false, again});
      else
        entries.push_back(
            {section, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), true, again});
    }
  }

  // The entries as INI text that LoadText reads back: each section in the
  // order named, its keys in order, lines ending in CR LF.
  std::string SaveText() const {
    std::string text;
    std::vector<std::string> done;
    for (const std::string& section : sections) {
      bool again = false;
      for (const std::string& d : done) again = again || SameName(d, section);
      done.push_back(section);
      text += "[" + section + "]\r\n";
      for (const Entry& e : entries)
        if (SameName(e.section, section) && e.shadowed == again)
          text += e.valued ? e.key + "=" + e.text + "\r\n" : e.key + "\r\n";
    }
    return text;
  }

  // A value text read as GetPrivateProfileIntA reads it: the core's own
  // reading, which the value-text table holds to the real API under Wine.
  static std::int32_t ParseInt(const std::string& text, std::int32_t defaultValue) {
    return ProfileIntOf(text.c_str(), defaultValue);
  }

 private:
  static void AddName(std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
      if (SameName(n, name)) return;
    names.push_back(name);
  }

  // The texts, each ending in a zero, and one more zero; a list that does
  // not fit is cut at size - 2 and ended with two zeros, and size - 2 is
  // returned, as the profile API does.
  static std::uint32_t FillList(const std::vector<std::string>& texts, char* buffer,
                                std::uint32_t size) {
    std::string list;
    for (const std::string& t : texts) list += t + '\0';
    if (list.size() + 1 <= size) {
      std::copy(list.begin(), list.end(), buffer);
      buffer[list.size()] = '\0';
      return static_cast<std::uint32_t>(list.size());
    }
    if (size < 2) return 0;
    std::copy(list.begin(), list.begin() + (size - 2), buffer);
    buffer[size - 2] = buffer[size - 1] = '\0';
    return size - 2;
  }

  // ASCII letters only, as the utility's names are.
  static bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
  }
  static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

  // Without the blanks the API drops (IsProfileBlank) around it.
  static std::string Trim(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsProfileBlank(text[first])) ++first;
    while (last > first && IsProfileBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
  }
};

}  // namespace velmorastine
