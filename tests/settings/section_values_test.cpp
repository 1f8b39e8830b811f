// A section read whole, and each key's value taken from its lines as the
// profile API's read of that one key gives it.
#include "settings/section_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fakes/fake_profile_store.h"
#include "fakes/section_rows.h"

namespace velmorastine {

namespace {

// The awkward [KEYCODE] on the fake: its reads of one key give the table's
// values (the real API's, as the Windows tests check), and so does the
// section read whole, in every room; a room too small for the section
// gives the same, key by key.
TEST(SectionValues, TheRowsReadAsTheirKeysAlone) {
  FakeProfileStore store;
  store.LoadText(SectionRowsFile());
  char lines[SectionTextCapacity];
  SectionValues keycode(store, "x.ini", "KEYCODE", lines, sizeof lines);
  ASSERT_TRUE(keycode.ReadWhole());
  char small[256];
  SectionValues byKey(store, "x.ini", "KEYCODE", small, sizeof small);
  ASSERT_FALSE(byKey.ReadWhole()) << "the rows fill more than 256 bytes";
  for (const SectionRow& row : SectionRows()) {
    SCOPED_TRACE(row.note);
    char text[SectionRowRoom];
    EXPECT_EQ(store.ReadString("KEYCODE", row.key, "", text, sizeof text, "x.ini"),
              row.text.size());
    EXPECT_EQ(text, row.text) << "the fake's read of the key";
    EXPECT_EQ(store.ReadInt("KEYCODE", row.key, SectionRowDefault, "x.ini"), row.number);
    for (SectionValues* values : {&keycode, &byKey}) {
      EXPECT_EQ(values->Number(row.key, SectionRowDefault), row.number);
      for (const std::uint32_t room : SectionRowRooms) {
        SCOPED_TRACE(room);
        char expected[SectionRowRoom];
        char read[SectionRowRoom];
        const std::uint32_t length = store.ReadString("KEYCODE", row.key, "", expected, room, "");
        EXPECT_EQ(values->Text(row.key, read, room), length);
        EXPECT_EQ(std::string(read), std::string(expected));
      }
    }
  }
}

// The lines as a listing may hand them over, blanks and all; the first
// line of a key decides, and nothing past the length is looked at.
TEST(SectionValues, FindLineValueTable) {
  const struct {
    std::string lines;   // zero-ended lines, as ReadSection lists them
    std::size_t length;  // 0: the whole text
    const char* key;
    bool found;
    const char* value;
    const char* note;
  } rows[] = {
      {std::string("T20=5\0", 6), 0, "T20", true, "5", "a line"},
      {std::string(" t20 \t= 5 \0", 11), 0, "T20", true, "5", "blanks kept by the listing go"},
      {std::string("D20=1\0T20=2\0", 12), 0, "T20", true, "2", "a later line"},
      {std::string("T20\0T20=5\0", 10), 0, "T20", false, "", "a name alone first: no value"},
      {std::string("T20=\0T20=5\0", 11), 0, "T20", true, "", "an empty value first"},
      {std::string("=5\0T20=6\0", 9), 0, "T20", true, "6", "an empty name is no key's"},
      {std::string("T2=1\0T200=2\0T20=3\0", 18), 0, "T20", true, "3", "names match whole"},
      {std::string("T20=a=b\0", 8), 0, "T20", true, "a=b", "the first '=' ends the name"},
      {std::string("D20=1\0T20=5\0", 12), 6, "T20", false, "", "a line past the length"},
      {std::string("T20=56", 6), 5, "T20", true, "5", "a line cut by the length"},
      {std::string("", 0), 0, "T20", false, "", "no lines"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.note);
    const LineValue value =
        FindLineValue(row.lines.data(), row.length != 0 ? row.length : row.lines.size(), row.key);
    EXPECT_EQ(value.found, row.found);
    if (value.found) {
      EXPECT_EQ(std::string(value.text, value.length), row.value);
    }
  }
}

// The API's copy of a value, quotes and room; the Windows tests hold the
// same reading to the real API in every room of SectionRowRooms.
TEST(SectionValues, ProfileTextOfTable) {
  const struct {
    const char* value;
    std::uint32_t room;
    const char* text;
    const char* note;
  } rows[] = {
      {"abc", 8, "abc", "plain"},
      {"\"abc\"", 8, "abc", "double quotes"},
      {"'abc'", 8, "abc", "single quotes"},
      {"\"abc'", 8, "\"abc'", "quotes that differ"},
      {"\"", 8, "\"", "a quote alone"},
      {"\"\"", 8, "", "quotes alone"},
      {"\"\"", 2, "", "quotes alone, in the least room"},
      {"1234567", 8, "1234567", "fills the room"},
      {"12345678", 8, "1234567", "cut"},
      {"\"123456\"", 8, "123456", "quoted, fills the room"},
      {"\"1234567\"", 8, "123456", "quoted, one over: its last character goes with the quote"},
      {"\"12345678\"", 8, "1234567", "quoted, longer: cut as any text"},
      {"abc", 1, "", "room for the zero alone"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.note);
    char text[16] = "untouched";
    const std::uint32_t length = ProfileTextOf(row.value, std::strlen(row.value), text, row.room);
    EXPECT_STREQ(text, row.text);
    EXPECT_EQ(length, std::strlen(row.text));
  }
  char text[4] = "abc";
  EXPECT_EQ(ProfileTextOf("xyz", 3, text, 0), 0u);
  EXPECT_STREQ(text, "abc") << "no room: nothing written";
}

// When the one read may lack lines, the keys are read one by one, each
// with its own call, so none is lost.
TEST(SectionValues, AnAnswerThatMayLackLinesIsReadKeyByKey) {
  const std::string huge(20000, 'x');
  const struct {
    std::string file;
    bool whole;
    const char* d20;  // D20's text read; "" for none, its default 7 read as the number
    const char* note;
  } rows[] = {
      {"[KEYCODE]\r\nT20=65\r\nD20=66\r\n", true, "66", "a section that fits"},
      {"[KEYCODE]\r\nT20=65\r\nSI17=" + huge + "\r\nD20=66\r\n", false, "66",
       "longer than the room: cut, D20 past the cut"},
      {"[CONFIG]\r\nLoopTime=5\r\n", false, "", "no such section: an empty answer"},
      {"[KEYCODE]\r\n[CONFIG]\r\nD20=66\r\n", false, "", "a section without lines"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.note);
    FakeProfileStore store;
    store.LoadText(row.file);
    char lines[SectionTextCapacity];
    SectionValues keycode(store, "x.ini", "KEYCODE", lines, sizeof lines);
    EXPECT_EQ(keycode.ReadWhole(), row.whole);
    EXPECT_EQ(keycode.Number("D20", 7), *row.d20 != '\0' ? 66 : 7);
    char text[8];
    EXPECT_EQ(keycode.Text("D20", text, sizeof text), std::strlen(row.d20));
    EXPECT_STREQ(text, row.d20);
    EXPECT_EQ(store.sectionsRead, std::vector<std::string>{"KEYCODE"}) << "read once";
    // Read key by key, each read is the API's own: a number and a text.
    EXPECT_EQ(store.calls.size(), row.whole ? 0u : 1u);
    EXPECT_EQ(store.textReads,
              row.whole ? std::vector<std::string>{} : std::vector<std::string>{"KEYCODE/D20"});
  }
}

}  // namespace

}  // namespace velmorastine
