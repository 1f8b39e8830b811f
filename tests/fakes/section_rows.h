// A [KEYCODE] of awkward lines, and what the profile API's read of each
// key gives from it: one table, run against the host's fake profile store
// and against the real profile API under Wine, so that the fake, the
// section's one read and the reads of one key are held to what Windows
// does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/debug_output.h"
#include "platform/profile_store.h"
#include "settings/settings.h"
#include "settings/settings_problems.h"

namespace velmorastine {

// The default every number is read with: T20's built-in code.
constexpr std::int32_t SectionRowDefault = 190;

// Where a row's lines stand in the file.
enum class RowPlace : std::uint8_t {
  Keycode,       // in [KEYCODE], which every key is read from
  Other,         // in [Other], a section between
  KeycodeAgain,  // in [keycode], the same section named again at the end
};

struct SectionRow {
  std::string lines;    // the row's lines of the file, each ending in CR LF
  const char* key;      // the key read from [KEYCODE], as the utility spells it
  std::string text;     // GetPrivateProfileStringA's, with "" as default and room to spare
  std::int32_t number;  // GetPrivateProfileIntA's, with 190 as default
  const char* note;
  RowPlace place = RowPlace::Keycode;
};

// The room the rows' texts are read into: the settings' own.
constexpr std::uint32_t SectionRowRoom = 1024;

inline std::vector<SectionRow> SectionRows() {
  const std::string x1500(1500, 'x');
  const std::string y1022(1022, 'y');
  const std::string z1023(1023, 'z');
  const std::string digits29 = std::string(27, '0') + "12";
  return {
      {"T20=65\r\n", "T20", "65", 65, "plain"},
      {"t19=66\r\n", "T19", "66", 66, "a key in small letters"},
      {"sO9=44\r\n", "SO9", "44", 44, "in mixed case"},
      {"T18  =   67   \r\n", "T18", "67", 67, "blanks around the '=' and after the value"},
      {"\t T17\t=\t9 ; treble\t\r\n", "T17", "9 ; treble", 9,
       "tabs too; a comment after a value is the value's"},
      {"T16=\f12\f\r\n", "T16", "12", 12, "form feeds are blanks"},
      {"T15=\x01"
       "12\r\n",
       "T15",
       "\x01"
       "12",
       12, "another control character stays"},
      {"D20=\"67\"\r\n", "D20", "67", 67, "double quotes go"},
      {"D19='Num 5'\r\n", "D19", "Num 5", 0, "single quotes go too"},
      {"D18=\"12'\r\n", "D18", "\"12'", 0, "quotes that differ stay"},
      {"D17=\"\r\n", "D17", "\"", 0, "a quote alone stays"},
      {"D16=\"\"\r\n", "D16", "", 190, "quotes alone: empty, the default"},
      {"D15=' 12 '\r\n", "D15", " 12 ", 12, "blanks inside the quotes stay"},
      {"D14=\"a\"b\"\r\n", "D14", "a\"b", 0, "only the outer quotes go"},
      {"D13=\r\n", "D13", "", 190, "an empty value: the default"},
      {"D12=   \r\n", "D12", "", 190, "blanks alone"},
      {"D11=5\r\nD11=6\r\n", "D11", "5", 5, "a key twice: the first line"},
      {"D10=\r\nD10=6\r\n", "D10", "", 190, "an empty first line decides"},
      {"D09\r\nd09=6\r\n", "D09", "", 190, "a first line without '=': no value"},
      {"; D08=7\r\n;D08=7\r\n", "D08", "", 190, "comments hold no key"},
      {"D07 ; x=8\r\n", "D07", "", 190, "a name with more after it is another key"},
      {"\"D06\"=8\r\n", "D06", "", 190, "so is a quoted name"},
      {"SI200=8\r\nSI20=9\r\n", "SI20", "9", 9, "a longer name is another key"},
      {"D05=a=b\r\n", "D05", "a=b", 0, "the first '=' ends the name"},
      {"D04=0x1F\r\n", "D04", "0x1F", 31, "hexadecimal"},
      {"D03=-0x10\r\n", "D03", "-0x10", -16, "a sign, then hexadecimal"},
      {"D02=12abc\r\n", "D02", "12abc", 12, "the digits before a letter"},
      {"D01=abc12\r\n", "D01", "abc12", 0, "a letter first: 0"},
      {"SI19=" + digits29 + "\r\n", "SI19", digits29, 12, "29 characters: the integer reading's"},
      {"SI18=\"" + digits29 + "\"\r\n", "SI18", digits29, 1,
       "quoted, its 29 lose one: the API's copy of a quoted value"},
      {"SI17=" + x1500 + "\r\n", "SI17", x1500.substr(0, 1023), 0, "longer than the room: cut"},
      {"SI16=\"" + y1022 + "\"\r\n", "SI16", y1022, 0, "quoted, the text fills the room"},
      {"SI15=\"" + z1023 + "\"\r\n", "SI15", z1023.substr(0, 1022), 0,
       "quoted, one over the room: one less again"},
      {"", "SI14", "", 190, "no line at all: the default"},
      {"SI13=70\r\n", "SI13", "", 190, "a key of another section", RowPlace::Other},
      {"SI12=71\r\n", "SI12", "", 190, "a key of [KEYCODE] named again", RowPlace::KeycodeAgain},
  };
}

// The whole file: [KEYCODE] with the rows' lines in order, then [Other]
// and [keycode] with theirs, and a [CONFIG] of awkward timings.
inline std::string SectionRowsFile() {
  std::string places[3];
  for (const SectionRow& row : SectionRows()) places[static_cast<int>(row.place)] += row.lines;
  return "; the rows' file\r\n[KEYCODE]\r\n" + places[0] + "[Other]\r\n" + places[1] +
         "[keycode]\r\n" + places[2] +
         "[CONFIG]\r\nloopTime = \"20\"\r\nKeyOnTime=5ms\r\nKeyOnTime=7\r\nSettleTime\r\n"
         "SettleTime=3\r\nReadOnArrival='0'\r\n";
}

// The rooms each key's text is also read into, beside SectionRowRoom: the
// smaller ones the settings use (32, and the integer reading's 30), and a
// few that cut short. None has room for the zero alone, which no read of
// the settings has.
constexpr std::uint32_t SectionRowRooms[] = {SectionRowRoom, 32, 30, 29, 8, 4, 3, 2};

// What a start's read of the settings (LoadSettings) or a reload's leaves,
// one text for each value, problem and debug line: two reads of one file
// set side by side.
inline std::vector<std::string> SettingsReadBy(ProfileStore& profile, ModulePath& module,
                                               FileShell& files, bool reload) {
  struct Lines final : DebugOutput {
    std::vector<std::string> lines;
    void Write(const char* text) override { lines.emplace_back(text); }
  } debug;
  static SettingsProblems problems;
  ClearProblems(problems);
  Settings settings = DefaultSettings();
  if (reload)
    ReloadSettings(settings, profile, module, files, &debug, &problems);
  else
    LoadSettings(settings, profile, module, &debug, &problems);
  std::vector<std::string> read = {"LoopTime " + std::to_string(settings.LoopTime),
                                   "KeyOnTime " + std::to_string(settings.KeyOnTime),
                                   "SettleTime " + std::to_string(settings.SettleTime),
                                   "ReadOnArrival " + std::to_string(settings.ReadOnArrival)};
  for (int i = 0; i < KeyCount; ++i)
    read.push_back(std::string(BoardButtons[i].keyName) + " " +
                   std::to_string(settings.keyCodes[i]) +
                   (settings.inKeycode[i] ? " [KEYCODE]" : " built-in"));
  for (int i = 0; i < ProblemsKept(problems); ++i) {
    const SettingsProblem& p = problems.items[i];
    read.push_back("problem " + std::to_string(static_cast<int>(p.kind)) + " [" + p.section + "] " +
                   p.key + "=" + p.found + " -> " + p.used);
  }
  read.push_back("problems " + std::to_string(problems.count));
  read.insert(read.end(), debug.lines.begin(), debug.lines.end());
  return read;
}

// A profile store that never gives a section's lines (the answer to a
// read whose text did not fit): every read of the settings then goes to
// the keys one by one, as it did before sections were read whole.
class KeyByKeyProfile final : public ProfileStore {
 public:
  explicit KeyByKeyProfile(ProfileStore& profile) : profile_(profile) {}
  std::int32_t ReadInt(const char* section, const char* key, std::int32_t defaultValue,
                       const char* path) override {
    return profile_.ReadInt(section, key, defaultValue, path);
  }
  std::uint32_t ReadString(const char* section, const char* key, const char* defaultText,
                           char* text, std::uint32_t capacity, const char* path) override {
    return profile_.ReadString(section, key, defaultText, text, capacity, path);
  }
  std::uint32_t WriteString(const char* section, const char* key, const char* value,
                            const char* path) override {
    return profile_.WriteString(section, key, value, path);
  }
  std::uint32_t ReadSectionNames(char* buffer, std::uint32_t size, const char* path) override {
    return profile_.ReadSectionNames(buffer, size, path);
  }
  std::uint32_t ReadSection(const char*, char* buffer, std::uint32_t size, const char*) override {
    if (size >= 2) buffer[0] = buffer[1] = '\0';
    return 0;
  }

 private:
  ProfileStore& profile_;
};

}  // namespace velmorastine
