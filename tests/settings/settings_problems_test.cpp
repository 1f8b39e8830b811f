#include "settings/settings_problems.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string LineOf(const SettingsProblem& problem) {
  char text[512];
  ProblemLine(problem, EnglishProblemPhrases, text, sizeof text);
  return text;
}

TEST(SettingsProblems, LinesNameWhereWhatAndWhatIsUsed) {
  static SettingsProblems problems;
  ClearProblems(problems);
  AddProblem(&problems, ProblemKind::NoSuchKey, "KEYCODE", "SI20", "Foo", "the built-in O (79)");
  AddProblem(&problems, ProblemKind::SectionTwice, "a.exe", nullptr, nullptr, nullptr);
  AddProblem(&problems, ProblemKind::PathTooLong, nullptr, nullptr, "C:\\long\\velmorastine.ini",
             nullptr);
  ASSERT_EQ(problems.count, 3);
  EXPECT_EQ(LineOf(problems.items[0]),
            "[KEYCODE] SI20=Foo: no such key; the built-in O (79) is used.");
  EXPECT_EQ(LineOf(problems.items[1]), "[a.exe]: named twice; the first one counts.");
  EXPECT_EQ(LineOf(problems.items[2]),
            "C:\\long\\velmorastine.ini: the path is 260 characters or more; the built-in keys "
            "are used.");
}

TEST(SettingsProblems, PastTheRoomOnlyTheCountGrowsAndTextsAreCut) {
  static SettingsProblems problems;
  ClearProblems(problems);
  const std::string longText(1000, 'x');
  for (int i = 0; i < MaxSettingsProblems + 5; ++i)
    AddProblem(&problems, ProblemKind::NoSuchKey, longText.c_str(), "T20", longText.c_str(), "O");
  EXPECT_EQ(problems.count, MaxSettingsProblems + 5);
  EXPECT_EQ(ProblemsKept(problems), MaxSettingsProblems);
  EXPECT_EQ(std::string(problems.items[0].section).size(), ProblemSectionCapacity - 1);
  EXPECT_EQ(std::string(problems.items[0].found).size(), ProblemFoundCapacity - 1);
  char small[8];
  ProblemLine(problems.items[0], EnglishProblemPhrases, small, sizeof small);
  EXPECT_EQ(std::string(small), "[xxxxxx");
  AddProblem(nullptr, ProblemKind::NoSuchKey, "KEYCODE", "T20", "x", "y");  // no record: nothing
}

}  // namespace
