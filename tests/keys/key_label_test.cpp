#include "keys/key_label.h"

#include <gtest/gtest.h>

namespace velmorastine {

namespace {

TEST(KeyOfPress, ModifiersAreToldApartBySideOthersPassThrough) {
  struct Row {
    std::uint8_t vk, scan;
    bool extended;
    std::uint8_t key;
  } const rows[] = {
      {0x10, 0x2A, false, 0xA0}, {0x10, 0x36, false, 0xA1},  // left, right Shift
      {0x11, 0x1D, false, 0xA2}, {0x11, 0x1D, true, 0xA3},   // left, right Ctrl
      {0x12, 0x38, false, 0xA4}, {0x12, 0x38, true, 0xA5},   // left, right Alt
      {0x79, 0x44, false, 0x79}, {0x41, 0x1E, false, 0x41},  // F10, A
      {0x0D, 0x1C, true, 0x0D},                              // keypad Enter stays Enter
  };
  for (const Row& row : rows) EXPECT_EQ(KeyOfPress(row.vk, row.scan, row.extended), row.key);
}

TEST(KeyTexts, FileTakesANameWhereItCanElseTheCode) {
  struct Row {
    std::int32_t code;
    const char* file;
    const char* label;
    const char* told;  // the debug output's words
  } const rows[] = {
      {79, "O", "O", "O (79)"},
      {0x77, "F8", "F8", "F8 (119)"},
      {0x30, "Digit 0", "Digit 0", "Digit 0 (48)"},  // a digit by its one name
      {0, "0", "", "no key (0)"},
      {321, "321", "A", "A (321)"},               // only the low byte is sent
      {0xFF, "255", "key 255", "key 255 (255)"},  // no name in the table
      {0x107, "263", "key 7", "key 7 (263)"},     // neither the low byte
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    char text[24];
    FileTextForKey(row.code, text, sizeof text);
    EXPECT_STREQ(text, row.file);
    KeyLabel(row.code, text, sizeof text);
    EXPECT_STREQ(text, row.label);
    TextLine<32> told;
    AppendKeyCode(told, row.code);
    EXPECT_STREQ(told.text(), row.told);
  }
}

}  // namespace

}  // namespace velmorastine
