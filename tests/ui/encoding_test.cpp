// The windows' one conversion between UTF-8, UTF-16 and the ANSI code page,
// against the real calls, under Wine.
#include "ui/win32/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace velmorastine {

namespace {

TEST(EncodingTest, ToWideFitsOrGivesAnEmptyText) {
  const struct {
    const char* note;
    const char* text;
    int capacity;
    // Counted in wide characters with the ending null; 0 means the text did not fit. The arrow's
    // three bytes become one character, so the first row is 3 + 1 + 1 + 1 + 2 and the null, 9.
    int written;
    const wchar_t* wide;
  } rows[] = {
      {"UTF-8 with its ending null", "T20 \xE2\x86\x92 F7", 16, 9, L"T20 \x2192 F7"},
      {"exactly the room it needs", "abc", 4, 4, L"abc"},
      {"one character short: nothing", "abc", 3, 0, L""},
      {"an empty text is one null", "", 4, 1, L""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.note);
    // Filled beforehand, so that a call which fails and leaves the buffer as it was cannot pass
    // for an empty text.
    wchar_t wide[16] = L"stale";
    EXPECT_EQ(ToWide(Encoding::Utf8, row.text, wide, row.capacity), row.written);
    EXPECT_EQ(std::wstring(wide), row.wide);
  }
  EXPECT_EQ(ToWide(Encoding::Utf8, "T20 \xE2\x86\x92 F7", nullptr, 0), 9) << "the room it needs";
}

TEST(EncodingTest, FromWideTellsACharacterTheAnsiCodePageHasNot) {
  const struct {
    const char* note;
    Encoding to;
    const wchar_t* wide;
    int capacity;
    // The loss is compared only where the text fits: the row without room leaves the loop's turn
    // before that check.
    bool fits, lost;
  } rows[] = {
      {"plain letters in ANSI", Encoding::Ansi, L"Notepad", 16, true, false},
      {"a kana only UTF-8 surely holds", Encoding::Utf8, L"\x30BF", 16, true, false},
      {"a character from past the BMP", Encoding::Ansi, L"\xD83C\xDFAF", 16, true, true},
      {"no room", Encoding::Ansi, L"Notepad", 4, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.note);
    char text[16] = "stale";
    // Starts as the opposite of what is expected, so the call must set it itself.
    bool lost = !row.lost;
    const int written = FromWide(row.to, row.wide, text, row.capacity, &lost);
    EXPECT_EQ(written != 0, row.fits);
    if (!row.fits) {
      EXPECT_STREQ(text, "") << "nothing is left half-written";
      continue;
    }
    EXPECT_EQ(lost, row.lost);
    wchar_t back[16] = L"";
    ToWide(row.to, text, back, 16);
    // Both sides must agree: the text comes back equal exactly when no loss is expected.
    EXPECT_EQ(std::wstring(back) == row.wide, !row.lost) << "the way back gives it again";
  }
}

}  // namespace

}  // namespace velmorastine
