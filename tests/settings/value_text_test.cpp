#include "settings/value_text.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_profile_store.h"
#include "fakes/value_text_rows.h"

namespace velmorastine {

// Found by argument lookup, beside the row's own type.
void PrintTo(const ValueTextRow& row, std::ostream* out) { *out << row.note; }

namespace {

class ValueTextTable : public ::testing::TestWithParam<ValueTextRow> {
 protected:
  // What T20's value reads as through a profile store: the number, and the
  // text the utility decides on.
  void ExpectRead(FakeProfileStore& store) {
    const ValueTextRow& row = GetParam();
    EXPECT_EQ(store.ReadInt("KEYCODE", ValueTextKey, ValueTextDefault, "x.ini"), row.number);
    char text[64];
    store.ReadString("KEYCODE", ValueTextKey, "", text, sizeof text, "x.ini");
    EXPECT_EQ(ProfileIntOf(text, ValueTextDefault), row.number) << "the core reads as the API";
    const KeyValue value = ReadKeyValue(text, ValueTextDefault);
    EXPECT_EQ(value.kind, row.kind);
    EXPECT_EQ(value.code, row.code);
  }
};

TEST_P(ValueTextTable, WrittenByTheProfileApi) {
  FakeProfileStore store;
  store.WriteString("KEYCODE", ValueTextKey, GetParam().text, "x.ini");
  ExpectRead(store);
}

TEST_P(ValueTextTable, EditedInTheFile) {
  FakeProfileStore store;
  store.LoadText(std::string("[KEYCODE]\r\n") + ValueTextKey + "=" + GetParam().text + "\r\n");
  ExpectRead(store);
}

INSTANTIATE_TEST_SUITE_P(Rows, ValueTextTable, ::testing::ValuesIn(ValueTextRows),
                         [](const ::testing::TestParamInfo<ValueTextRow>& row) {
                           return ValueTextRowName(row.index, row.param);
                         });

TEST(ValueText, NoTextIsAnEmptyOne) {
  EXPECT_EQ(ProfileIntOf(nullptr, 7), 7);
  EXPECT_EQ(ReadKeyValue(nullptr, 7).kind, KeyValueKind::Number);
  EXPECT_EQ(ReadKeyValue(nullptr, 7).code, 7);
}

// A number the integer reading gives as written, or one it wraps or cuts:
// the start's write-back rewrites only the first kind of timing.
TEST(ValueText, ANumberReadsAsWrittenWithin32BitsAndTheReadingsReach) {
  const struct {
    const char* text;
    bool asWritten;
  } rows[] = {
      {"2147483647", true},  {"-2147483648", true},
      {"2147483648", false}, {"-2147483649", false},
      {"4294967295", false}, {"99999999999", false},
      {"0x7FFFFFFF", true},  {"0xFFFFFFFF", false},
      {"  +40 ", true},      {"12abc", true},
      {"0b101", true},       {"-", true},
      {"0x", true},          {"000000000000000000000000000012", false},
  };
  for (const auto& r : rows) {
    const std::string text = r.text;
    EXPECT_EQ(NumberReadsAsWritten(text.data(), text.size()), r.asWritten) << text;
  }
}

}  // namespace

}  // namespace velmorastine
