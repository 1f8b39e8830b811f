#include "throws/throw_facts.h"

#include <gtest/gtest.h>

#include <string>

#include "app/handover.h"
#include "face/buttons.h"
#include "fakes/fake_module_path.h"

namespace velmorastine {

namespace {

// A dart's report as the input thread hands it over.
InputReport DartOn(const char* segment, DartFate fate = DartFate::Sent) {
  DartReport dart{ButtonNamed(segment), BoardButtons[ButtonNamed(segment)].defaultCode, nullptr,
                  fate};
  dart.time = WallTime{2024, 5, 1, 20, 15, 3, 42, 120};
  return DartToReport(dart, BoardState::Ready);
}

struct Row {
  const char* segment;
  std::int32_t number;
  Bed bed;
  std::int32_t multiplier;
  std::int32_t points;
};

TEST(ThrowFacts, EachBedItsNumberMultiplierAndPoints) {
  const Row rows[] = {
      {"SI20", 20, Bed::SingleInner, 1, 20},  {"SO9", 9, Bed::SingleOuter, 1, 9},
      {"D16", 16, Bed::Double, 2, 32},        {"T20", 20, Bed::Triple, 3, 60},
      {"SBULL", 25, Bed::SingleOuter, 1, 25}, {"DBULL", 25, Bed::Double, 2, 50},
      {"UP", 0, Bed::Button, 0, 0},           {"ENTER", 0, Bed::Button, 0, 0},
  };
  FakeModulePath codePage;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.segment);
    ThrowFacts facts{};
    ASSERT_TRUE(FactsOf(DartOn(row.segment), codePage, &facts));
    EXPECT_STREQ(facts.segment, row.segment) << "the button's key as the file spells it";
    EXPECT_EQ(facts.button, ButtonNamed(row.segment));
    EXPECT_EQ(facts.number, row.number);
    EXPECT_EQ(facts.bed, row.bed);
    EXPECT_EQ(facts.multiplier, row.multiplier);
    EXPECT_EQ(facts.points, row.points);
    EXPECT_EQ(IsDart(facts), row.bed != Bed::Button);
  }
}

TEST(ThrowFacts, TheTimeKeyProgramSectionAndFateComeFromTheReport) {
  DartReport dart{ButtonNamed("T20"), 321, "caf\xE9.exe", DartFate::Paused};
  dart.time = WallTime{2024, 12, 31, 23, 59, 59, 999, -300};
  dart.program = "caf\xE9.exe";
  FakeModulePath codePage;
  ThrowFacts facts{};
  ASSERT_TRUE(FactsOf(DartToReport(dart, BoardState::Ready), codePage, &facts));
  EXPECT_EQ(facts.time.year, 2024);
  EXPECT_EQ(facts.time.millisecond, 999);
  EXPECT_EQ(facts.time.utcOffsetMinutes, -300);
  EXPECT_STREQ(facts.key, "A") << "321 sends its low byte, 65";
  EXPECT_EQ(facts.code, 321) << "the value whole";
  EXPECT_STREQ(facts.program, "caf\xC3\xA9.exe") << "the ANSI name in UTF-8";
  EXPECT_STREQ(facts.section, "caf\xC3\xA9.exe");
  EXPECT_EQ(facts.fate, DartFate::Paused);
  EXPECT_TRUE(facts.paused);
  EXPECT_STREQ(FateText(facts.fate), "not sent: paused");
}

TEST(ThrowFacts, TheBuiltInKeyNoKeyAndAnUnknownProgramLeaveTheirFieldsEmpty) {
  DartReport dart{ButtonNamed("UP"), 0, nullptr, DartFate::NoKey};
  FakeModulePath codePage;
  ThrowFacts facts{};
  ASSERT_TRUE(FactsOf(DartToReport(dart, BoardState::Ready), codePage, &facts));
  EXPECT_STREQ(facts.key, "");
  EXPECT_STREQ(facts.program, "");
  EXPECT_STREQ(facts.section, "");
  EXPECT_FALSE(facts.paused);
  EXPECT_STREQ(FateText(facts.fate), "not sent: no key");
}

TEST(ThrowFacts, ABoardsChangeAndAButtonOffTheFaceAreNoThrows) {
  FakeModulePath codePage;
  ThrowFacts facts{};
  facts.number = 7;
  EXPECT_FALSE(FactsOf(BoardStateReport(BoardState::Lost), codePage, &facts));
  EXPECT_FALSE(FactsOf(DartOn("Button84"), codePage, &facts)) << "a held-repeat button";
  EXPECT_FALSE(FactsOf(DartOn("Button127"), codePage, &facts));
  EXPECT_EQ(facts.number, 7) << "left as it was";
}

TEST(ThrowFacts, TheLongestNameAReportKeepsFitsWholeInUtf8) {
  const std::string name(ProgramNameCapacity - 1, '\xE9');
  std::string utf8;
  for (std::size_t i = 0; i < name.size(); ++i) utf8 += "\xC3\xA9";
  DartReport dart{0, 79, nullptr, DartFate::Sent};
  dart.program = name.c_str();
  FakeModulePath codePage;
  ThrowFacts facts{};
  ASSERT_TRUE(FactsOf(DartToReport(dart, BoardState::Ready), codePage, &facts));
  EXPECT_EQ(std::string(facts.program), utf8);
}

TEST(ThrowFacts, EveryBedAndFateHasItsWords) {
  EXPECT_STREQ(BedName(Bed::SingleInner), "SingleInner");
  EXPECT_STREQ(BedName(Bed::SingleOuter), "SingleOuter");
  EXPECT_STREQ(BedName(Bed::Double), "Double");
  EXPECT_STREQ(BedName(Bed::Triple), "Triple");
  EXPECT_STREQ(BedName(Bed::Button), "Button");
  EXPECT_STREQ(FateText(DartFate::Sent), "sent");
  EXPECT_STREQ(FateText(DartFate::BoardWindowInFront), "not sent: the board window is in front");
  EXPECT_STREQ(FateText(DartFate::OwnWindowInFront),
               "not sent: velmorastine's own window is in front");
  EXPECT_STREQ(FateText(DartFate::SettingsFileInFront), "not sent: the settings file is in front");
}

}  // namespace

}  // namespace velmorastine
