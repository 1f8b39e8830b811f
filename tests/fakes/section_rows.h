// A [KEYCODE] of awkward lines, and what the profile API's read of each
// key gives from it: one table, run against the host's fake profile store
// and against the real profile API under Wine, so that the fake, the
// section's one read and the reads of one key are held to what Windows
// does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
