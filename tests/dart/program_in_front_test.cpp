#include "dart/program_in_front.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_debug_output.h"
#include "fakes/fake_foreground.h"
#include "fakes/fake_module_path.h"

namespace velmorastine {

namespace {

constexpr std::uint32_t Low = 0x1000, Medium = 0x2000, High = 0x3000, System = 0x4000;

struct LevelRow {
  const char* note;
  ProcessFacts facts;
  bool ownRead;
  std::uint32_t own;
  bool higher;
};

const LevelRow LevelRows[] = {
    {"same level", {true, true, true, Medium}, true, Medium, false},
    {"lower level", {true, true, true, Low}, true, Medium, false},
    {"administrator over a user", {true, true, true, High}, true, Medium, true},
    {"system over administrator", {true, true, true, System}, true, High, true},
    {"administrator beside administrator", {true, true, true, High}, true, High, false},
    {"opened, token refused", {true, true, false, 0}, true, Medium, true},
    {"opened, unnamed, token refused", {true, false, false, 0}, true, Medium, true},
    {"not opened: nothing known", {false, false, false, 0}, true, Medium, false},
    {"our own level unread: nothing said", {true, true, true, High}, false, 0, false},
};

TEST(ForegroundProgram, HigherLevelIsARidAboveOursOrATokenRefused) {
  for (const LevelRow& r : LevelRows) {
    SCOPED_TRACE(r.note);
    EXPECT_EQ(RunsHigher(r.facts, r.ownRead, r.own), r.higher);
  }
}

TEST(ForegroundProgram, FileNameIsAfterTheLastSeparator) {
  FakeModulePath codePage;
  EXPECT_STREQ(FileNameOf("C:\\Games\\Darts\\dartsgame.exe", codePage), "dartsgame.exe");
  EXPECT_STREQ(FileNameOf("Z:/home/p/game.exe", codePage), "game.exe");
  EXPECT_STREQ(FileNameOf("game.exe", codePage), "game.exe");
  EXPECT_STREQ(FileNameOf("", codePage), "");
  // "表.exe" in code page 932 is 95 5C 2E...: its second byte is a '\'.
  codePage.UseCp932();
  EXPECT_STREQ(FileNameOf("C:\\g\\\x95\x5C.exe", codePage), "\x95\x5C.exe");
  EXPECT_STREQ(FileNameOf("C:\\g\\\x95", codePage), "\x95") << "a lead byte at the end";
}

const auto GameWindow = reinterpret_cast<WindowHandle>(0x100);
const auto OtherWindow = reinterpret_cast<WindowHandle>(0x200);

FakeForeground::Program Game(const char* path, const char* title, std::uint32_t id = 10) {
  FakeForeground::Program p;
  p.processId = id;
  p.path = path;
  p.title = title;
  return p;
}

// The process is looked up once per window; the title at every stroke.
TEST(ForegroundReader, KeepsTheProcessOfAWindowAndReadsItsTitleEachTime) {
  FakeForeground fg;
  FakeModulePath codePage;
  ForegroundReader reader;
  fg.Show(GameWindow, Game("C:\\g\\dartsgame.exe", "Round 1"));

  ProgramInFront seen = reader.Read(fg, codePage);
  EXPECT_STREQ(seen.program.exeName, "dartsgame.exe");
  EXPECT_STREQ(seen.program.title, "Round 1");
  EXPECT_FALSE(seen.elevated);
  const int firstCalls = fg.calls;

  fg.windows[GameWindow].title = "Round 2";
  seen = reader.Read(fg, codePage);
  EXPECT_STREQ(seen.program.title, "Round 2") << "a changed title is seen at the next dart";
  EXPECT_EQ(fg.processCalls, 1);
  EXPECT_EQ(fg.calls - firstCalls, 3) << "window, process id, title";

  fg.Show(OtherWindow, Game("C:\\w\\browser.exe", "Darts Online", 11));
  seen = reader.Read(fg, codePage);
  EXPECT_STREQ(seen.program.exeName, "browser.exe");
  EXPECT_EQ(fg.processCalls, 2);

  // The same handle, now of another process (a handle used again).
  fg.Show(OtherWindow, Game("C:\\g\\other.exe", "", 12));
  EXPECT_STREQ(reader.Read(fg, codePage).program.exeName, "other.exe");
}

// Each step that fails gives empty texts (no map) and no warning.
TEST(ForegroundReader, AFailedStepGivesEmptyTexts) {
  FakeForeground fg;
  FakeModulePath codePage;
  ForegroundReader reader;

  ProgramInFront seen = reader.Read(fg, codePage);  // no window in front
  EXPECT_STREQ(seen.program.exeName, "");
  EXPECT_STREQ(seen.program.title, "");

  fg.Show(GameWindow, Game("C:\\g\\game.exe", "Title", 0));  // no process id
  seen = reader.Read(fg, codePage);
  EXPECT_STREQ(seen.program.exeName, "");
  EXPECT_STREQ(seen.program.title, "");

  FakeForeground::Program unnamed = Game("C:\\g\\game.exe", "Title", 5);
  unnamed.facts = ProcessFacts{true, false, true, Medium};
  fg.Show(GameWindow, unnamed);
  seen = reader.Read(fg, codePage);
  EXPECT_STREQ(seen.program.exeName, "");
  EXPECT_STREQ(seen.program.title, "Title") << "a title map can still serve it";
  EXPECT_FALSE(seen.elevated);
}

TEST(ForegroundReader, ElevatedProgramIsFoundFromItsToken) {
  FakeForeground fg;
  FakeModulePath codePage;
  ForegroundReader reader;
  FakeForeground::Program admin = Game("C:\\g\\admin.exe", "", 20);
  admin.facts = ProcessFacts{true, true, true, High};
  fg.Show(GameWindow, admin);
  EXPECT_TRUE(reader.Read(fg, codePage).elevated);
  fg.Show(OtherWindow, Game("C:\\g\\user.exe", "", 21));
  EXPECT_FALSE(reader.Read(fg, codePage).elevated);
  fg.front = GameWindow;
  EXPECT_TRUE(reader.Read(fg, codePage).elevated);
}

// A window of the utility's own process is told apart: a key sent would
// reach it. Its title is never read: that sends it WM_GETTEXT, which waits
// for the window side.
TEST(ForegroundReader, AWindowOfOurOwnProcessIsOurs) {
  FakeForeground fg;
  FakeModulePath codePage;
  ForegroundReader reader;
  const struct {
    const char* note;
    std::uint32_t processId;  // of the window in front; 0: not found
    bool shown;               // false: no window in front
    bool ours;
  } rows[] = {
      {"a game", 10, true, false},
      {"our hidden tray window", fg.ownProcessId, true, true},
      {"a game again", 11, true, false},
      {"a window whose process cannot be found", 0, true, false},
      {"our board window", fg.ownProcessId, true, true},
      {"no window in front", 10, false, false},
  };
  int own = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    fg.Show(reinterpret_cast<WindowHandle>(static_cast<std::uintptr_t>(0x1000 + ++own)),
            Game("C:\\x\\some.exe", "", r.processId));
    if (!r.shown) fg.front = nullptr;
    const int titlesBefore = fg.titleReads;
    EXPECT_EQ(reader.Read(fg, codePage).ours, r.ours);
    EXPECT_EQ(fg.titleReads - titlesBefore, r.shown && r.processId != 0 && !r.ours ? 1 : 0);
  }
}

TEST(ElevatedReports, EachProgramIsSaidOnce) {
  ElevatedReports reports;
  FakeDebugOutput debug;
  ReportElevatedOnce(reports, "admin.exe", debug);
  ReportElevatedOnce(reports, "ADMIN.EXE", debug);
  ReportElevatedOnce(reports, "", debug);
  ReportElevatedOnce(reports, "", debug);
  ASSERT_EQ(debug.lines.size(), 2u);
  EXPECT_EQ(debug.lines[0],
            "velmorastine: admin.exe runs as administrator, so the keys sent to it may be "
            "dropped: start velmorastine as administrator too\n");
  EXPECT_EQ(debug.lines[1].find("velmorastine: the program in front runs"), 0u);

  for (int i = 0; i < 40; ++i) ReportElevatedOnce(reports, std::to_string(i).c_str(), debug);
  EXPECT_EQ(debug.lines.size(), std::size_t{ElevatedReports::Capacity});
  ReportElevatedOnce(reports, "admin.exe", debug);
  EXPECT_EQ(debug.lines.size(), std::size_t{ElevatedReports::Capacity}) << "a full table";
}

}  // namespace

}  // namespace velmorastine
