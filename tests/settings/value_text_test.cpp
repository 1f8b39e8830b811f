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

}  // namespace

}  // namespace velmorastine
