/*
 * Checks which running programs are offered for a new map, first path by path and then as a list.
 * OffersProgram judges one path against the system's folders; ListOfferedPrograms applies such a
 * choice to a fake program list, drops repeated names and stops at a fixed most.
 */
#include "board_window/program_offers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_module_path.h"
#include "fakes/fake_program_list.h"

namespace velmorastine {

namespace {

TEST(OffersProgram, GamesButNotTheShellNorTheSystemsPrograms) {
  FakeModulePath codePage;
  // One folder ends in a backslash and one is empty. Both must work: an empty folder taken as a
  // prefix would match each path and leave no game to offer.
  const char* const system[] = {"C:\\Windows", "C:\\Windows\\System32\\", "C:\\Windows\\SysWOW64",
                                ""};
  struct Row {
    const char* path;
    bool offered;
  } const rows[] = {
      {"C:\\Games\\darts.exe", true},
      {"C:\\Windows\\explorer.exe", false},
      {"D:\\Tools\\EXPLORER.EXE", false},  // the shell wherever it lies
      {"C:\\WINDOWS\\system32\\notepad.exe", false},
      {"C:\\Windows\\SysWOW64\\mspaint.exe", false},
      {"C:\\Windows\\notepad.exe", false},
      {"C:\\Windows\\System32\\drivers\\x.exe", false},  // below the folder too
      {"C:\\Windowsgames\\darts.exe", true},
      {"C:\\Games\\launcher.com", false},  // a map is named after an .exe
      {"darts.exe", true},
  };
  // Letter case is ignored, and a folder matches whole names alone: C:\Windowsgames begins with
  // the text of C:\Windows but does not lie in it.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(OffersProgram(row.path, system, 4, codePage), row.offered);
  }
}

TEST(ListOfferedPrograms, EachGameOnceByItsFileNameInTheOrderFound) {
  FakeModulePath codePage;
  FakeProgramList programs;
  programs.folders = {"C:\\Windows", "C:\\Windows\\System32", ""};
  // Five programs leave two: two belong to the system, and Darts.EXE in another folder has the
  // name of the first in other letters. The first spelling found is kept.
  programs.paths = {"C:\\Games\\darts.exe", "C:\\Windows\\System32\\notepad.exe",
                    "C:\\Windows\\explorer.exe", "D:\\Other\\Darts.EXE",  // the same name
                    "C:\\Games\\cricket.exe"};
  OfferedPrograms offered;
  ListOfferedPrograms(programs, codePage, &offered);
  // An ASSERT, as the names read next exist only when the count is right.
  ASSERT_EQ(offered.count, 2);
  EXPECT_STREQ(offered.names[0], "darts.exe");
  EXPECT_STREQ(offered.names[1], "cricket.exe");
}

TEST(ListOfferedPrograms, StopsAtTheMostItOffers) {
  FakeModulePath codePage;
  FakeProgramList programs;
  for (int i = 0; i < MostOfferedPrograms + 10; ++i)
    programs.paths.push_back("C:\\Games\\game" + std::to_string(i) + ".exe");
  OfferedPrograms offered;
  ListOfferedPrograms(programs, codePage, &offered);
  EXPECT_EQ(offered.count, MostOfferedPrograms);
  // Names count from 0, so game31.exe as the last one means a most of 32.
  EXPECT_STREQ(offered.names[MostOfferedPrograms - 1], "game31.exe");
  // The list is asked once more than it can offer, 33 times here, and the 9 programs left are not
  // asked for.
  EXPECT_EQ(programs.asked, static_cast<std::size_t>(MostOfferedPrograms + 1)) << "then it stops";
}

}  // namespace

}  // namespace velmorastine
