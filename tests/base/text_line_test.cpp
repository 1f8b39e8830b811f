#include "base/text_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace velmorastine {

namespace {

struct DecimalRow {
  const char* note;
  std::int32_t value;
  const char* text;
};

class TextLineDecimal : public testing::TestWithParam<DecimalRow> {};

// The settings file's only number form: signed decimal, as "%d" prints it.
TEST_P(TextLineDecimal, PrintsSignedDecimal) {
  TextLine<12> line;
  line << GetParam().value;
  EXPECT_STREQ(line.text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    TextLine, TextLineDecimal,
    testing::Values(DecimalRow{"zero", 0, "0"}, DecimalRow{"one_digit", 7, "7"},
                    DecimalRow{"ten", 10, "10"}, DecimalRow{"minus_one", -1, "-1"},
                    DecimalRow{"largest", INT32_MAX, "2147483647"},
                    DecimalRow{"smallest", INT32_MIN, "-2147483648"}),
    [](const testing::TestParamInfo<DecimalRow>& row) { return std::string(row.param.note); });

TEST(TextLine, JoinsPartsAndStatusesInHex) {
  TextLine<128> line;
  line << "keyboard "
       << "SetDataFormat returned " << Hex32{0x80070057u} << '\n';
  EXPECT_STREQ(line.text(), "keyboard SetDataFormat returned 0x80070057\n");
  TextLine<16> low;
  low << Hex32{0};
  EXPECT_STREQ(low.text(), "0x00000000");
}

// A part that does not fit is cut, and the zero always stays inside.
TEST(TextLine, CutsAtItsCapacity) {
  TextLine<8> line;
  line << "abcdef"
       << "ghij" << -12345;
  EXPECT_STREQ(line.text(), "abcdefg");
  EXPECT_EQ(line.length(), 7u);
  line << static_cast<const char*>(nullptr);
  EXPECT_STREQ(line.text(), "abcdefg");
}

// A text shortened to a most: whole when it fits, else its start and "...",
// the most in all.
TEST(TextLine, ShortensAPartToItsMost) {
  const struct {
    const char* text;
    std::size_t most;
    const char* want;
    const char* note;
  } rows[] = {
      {"abcdef", 6, "abcdef", "fits exactly"},
      {"abcdefg", 6, "abc...", "one too long"},
      {"abcdefg", 2, "...", "a most below the dots: the dots alone"},
      {"", 0, "", "empty"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    TextLine<32> line;
    line << "[" << Shortened(r.text, r.most) << "]";
    EXPECT_EQ(std::string(line.text()), std::string("[") + r.want + "]");
  }
}

}  // namespace

}  // namespace velmorastine
