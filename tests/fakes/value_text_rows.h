// What a key's value text in the settings file reads as: one table, run
// against the host's fake profile store and against the real profile API
// under Wine, so that the fake and the utility's own reading of a text are
// held to what Windows does.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/value_text.h"

namespace velmorastine {

// The key the rows are read from, and its built-in code: the default every
// read is handed.
constexpr const char* ValueTextKey = "T20";
constexpr std::int32_t ValueTextDefault = 190;

struct ValueTextRow {
  const char* text;     // the value as it stands after "T20="
  std::int32_t number;  // what GetPrivateProfileIntA answers, with 190 as default
  KeyValueKind kind;    // what the utility makes of the text
  std::int32_t code;    // the code in force for T20 then
  const char* note;
};

namespace value_text_rows {
constexpr KeyValueKind Number = KeyValueKind::Number;
constexpr KeyValueKind Name = KeyValueKind::Name;
constexpr KeyValueKind Unknown = KeyValueKind::Unknown;
}  // namespace value_text_rows

// clang-format off
inline const ValueTextRow ValueTextRows[] = {
    // Numbers, read as the profile API reads them.
    {"250",          250,        value_text_rows::Number, 250,        "plain"},
    {"0",            0,          value_text_rows::Number, 0,          "zero"},
    {"-1",           -1,         value_text_rows::Number, -1,         "signed"},
    {"4294967295",   -1,         value_text_rows::Number, -1,         "all 32 bits set"},
    {"2147483648",   INT_MIN,    value_text_rows::Number, INT_MIN,    "2^31 wraps to the least"},
    {"99999999999",  1215752191, value_text_rows::Number, 1215752191, "over 32 bits wraps"},
    {"-2147483649",  INT_MAX,    value_text_rows::Number, INT_MAX,    "below the least wraps"},
    {"007",          7,          value_text_rows::Number, 7,          "leading zeros"},
    {"  12",         12,         value_text_rows::Number, 12,         "leading blanks"},
    {"12  ",         12,         value_text_rows::Number, 12,         "trailing blanks"},
    {"+5",           5,          value_text_rows::Number, 5,          "a plus sign"},
    {"12abc",        12,         value_text_rows::Number, 12,         "reading stops at a letter"},
    {"65 ; A",       65,         value_text_rows::Number, 65,         "a comment after a number"},
    {"0x10",         16,         value_text_rows::Number, 16,         "hexadecimal"},
    {"0X10",         0,          value_text_rows::Number, 0,          "only a small x is hexadecimal"},
    {"0o17",         15,         value_text_rows::Number, 15,         "octal"},
    {"0b101",        5,          value_text_rows::Number, 5,          "binary"},
    {"0x",           0,          value_text_rows::Number, 0,          "a prefix without digits"},
    {"-",            0,          value_text_rows::Number, 0,          "a sign alone is a number: 0"},
    {"",             190,        value_text_rows::Number, 190,        "empty: the default"},
    {"\"12\"",       12,         value_text_rows::Number, 12,         "quotes around a value go"},
    {"000000000000000000000000000012", 1, value_text_rows::Number, 1, "29 characters are read"},
    // Key names: any other text. The number the API reads from one is 0.
    {"A",            0,          value_text_rows::Name,   65,         "a letter"},
    {"a",            0,          value_text_rows::Name,   65,         "in small letters"},
    {"Num 5",        0,          value_text_rows::Name,   101,        "a name with a blank"},
    {"nUM 5",        0,          value_text_rows::Name,   101,        "in mixed case"},
    {"PgUp",         0,          value_text_rows::Name,   33,         "a navigation key"},
    {",",            0,          value_text_rows::Name,   188,        "punctuation"},
    {"F8",           0,          value_text_rows::Name,   119,        "a function key"},
    {"Digit 0",      0,          value_text_rows::Name,   48,         "the digit keys' names"},
    {"digit 9",      0,          value_text_rows::Name,   57,         "the last digit, small"},
    {"Minus",        0,          value_text_rows::Name,   189,        "the minus key's name"},
    {"  Space  ",    0,          value_text_rows::Name,   32,         "blanks around a name go"},
    {"'Backspace'",  0,          value_text_rows::Name,   8,          "so do quotes"},
    {"Foo",          0,          value_text_rows::Unknown, 190,       "no key's name: the built-in"},
    {"Num5",         0,          value_text_rows::Unknown, 190,       "a name must be spelt whole"},
    {"Digit 10",     0,          value_text_rows::Unknown, 190,       "no such digit"},
    {"A ; treble",   0,          value_text_rows::Unknown, 190,       "a comment after a name"},
    {"Browser Favorites Browser Favorites Browser", 0, value_text_rows::Unknown, 190, "longer than any name"},
    // Control characters are blanks wherever they stand, however many: the
    // whole value decides. The integer reading reaches 29 characters only.
    {"\b12",        12,         value_text_rows::Number, 12,         "a number behind a control character"},
    {"\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\bF8", 0, value_text_rows::Name, 119, "a name behind 20 control characters"},
    {"\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\bF8", 0, value_text_rows::Name, 119, "a name behind 40 control characters"},
    {"F8\b\b\b",    0,          value_text_rows::Name,   119,        "control characters after a name"},
    {"\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b12", 0, value_text_rows::Unknown, 190, "a number past the integer reading's reach"},
    {"\x01\x02\x1f", 0,          value_text_rows::Unknown, 190,       "control characters alone"},
};
// clang-format on

// A row's test name: its number and its note's letters and digits.
inline std::string ValueTextRowName(std::size_t index, const ValueTextRow& row) {
  std::string name = std::to_string(index) + "_";
  for (const char* c = row.note; *c != '\0'; ++c)
    if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))
      name += *c;
    else if (name.back() != '_')
      name += '_';
  return name;
}

}  // namespace velmorastine
