#include "app/start_with_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_debug_output.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_run_at_logon.h"

namespace velmorastine {

namespace {

struct EntryRow {
  const char* note;
  const char* entry;
  bool names;
};

// The executable at C:\Games\Darts\velmorastine.exe.
TEST(StartWithWindows, AnEntryNamesThisExeWithoutCaseOrQuotes) {
  FakeModulePath codePage;
  const char* exe = "C:\\Games\\Darts\\velmorastine.exe";
  const EntryRow rows[] = {
      {"as written", "\"C:\\Games\\Darts\\velmorastine.exe\"", true},
      {"another case", "\"c:\\GAMES\\darts\\VELMORASTINE.EXE\"", true},
      {"without quotes", "C:\\Games\\Darts\\velmorastine.exe", true},
      {"blanks around", "  \"C:\\Games\\Darts\\velmorastine.exe\" ", true},
      {"a copy moved elsewhere", "\"D:\\velmorastine.exe\"", false},
      {"a longer path", "\"C:\\Games\\Darts\\velmorastine.exe.old\"", false},
      {"a shorter path", "\"C:\\Games\\Darts\\velmorastine\"", false},
      {"with an argument", "\"C:\\Games\\Darts\\velmorastine.exe\" /min", false},
      {"empty", "", false},
      {"quotes only", "\"\"", false},
  };
  for (const EntryRow& row : rows)
    EXPECT_EQ(EntryNamesExe(row.entry, exe, codePage), row.names) << row.note;
}

// In code page 932 the second byte of a double-byte character may be an
// ASCII letter: "ソ" is 83 5C and "ャ" is 83 83; 0x83 0x61 ("ヂ") and
// 0x83 0x41 ("ア") differ only in what would be a letter's case.
TEST(StartWithWindows, ADoubleBytesSecondByteIsNeverFolded) {
  FakeModulePath codePage;
  codePage.UseCp932();
  EXPECT_TRUE(EntryNamesExe("\"C:\\\x83\x61\\v.exe\"", "C:\\\x83\x61\\V.EXE", codePage));
  EXPECT_FALSE(EntryNamesExe("\"C:\\\x83\x61\\v.exe\"", "C:\\\x83\x41\\v.exe", codePage));
  // "ソ" ends in a backslash's byte, compared as part of the character.
  EXPECT_TRUE(EntryNamesExe("\"C:\\\x83\x5C\\v.exe\"", "C:\\\x83\x5C\\v.exe", codePage));
}

TEST(StartWithWindows, TheEntryIsThePathInQuotes) {
  char text[LogonEntryCapacity];
  ASSERT_TRUE(LogonEntryFor("C:\\Program Files\\v.exe", text, sizeof text));
  EXPECT_STREQ(text, "\"C:\\Program Files\\v.exe\"");
  char small[8];
  EXPECT_FALSE(LogonEntryFor("C:\\v.exe", small, sizeof small)) << "8 characters and quotes";
  const std::string longest(514, 'a');
  EXPECT_TRUE(LogonEntryFor(longest.c_str(), text, sizeof text));
}

struct Toggle {
  FakeRunAtLogon logon;
  FakeModulePath module;
  FakeDebugOutput debug;
  Toggle() { module.path = "C:\\Darts\\velmorastine.exe"; }
};

TEST(StartWithWindows, ChoosingTheItemTurnsItOnAndOff) {
  Toggle t;
  EXPECT_FALSE(StartsWithWindows(t.logon, t.module, t.debug));
  ToggleStartWithWindows(t.logon, t.module, t.debug);
  EXPECT_EQ(t.logon.value, "\"C:\\Darts\\velmorastine.exe\"");
  EXPECT_TRUE(StartsWithWindows(t.logon, t.module, t.debug));
  ToggleStartWithWindows(t.logon, t.module, t.debug);
  EXPECT_FALSE(t.logon.present);
  EXPECT_EQ(t.logon.deletes, 1);
  EXPECT_FALSE(StartsWithWindows(t.logon, t.module, t.debug));
  EXPECT_TRUE(t.debug.lines.empty());
}

TEST(StartWithWindows, AnEntryForAnotherPlaceShowsOffAndIsPointedHere) {
  Toggle t;
  t.logon.present = true;
  t.logon.value = "\"D:\\old\\velmorastine.exe\"";
  EXPECT_FALSE(StartsWithWindows(t.logon, t.module, t.debug));
  ToggleStartWithWindows(t.logon, t.module, t.debug);
  EXPECT_EQ(t.logon.value, "\"C:\\Darts\\velmorastine.exe\"");
  EXPECT_EQ(t.logon.deletes, 0);
}

TEST(StartWithWindows, AFailureChangesNothingAndWritesOneLine) {
  struct Row {
    const char* failing;
    bool presentBefore;
    const char* line;
  };
  const Row rows[] = {
      {"RegOpenKeyExA", false, "velmorastine: start with Windows: RegOpenKeyExA returned 5\n"},
      {"RegQueryValueExA", true, "velmorastine: start with Windows: RegQueryValueExA returned 5\n"},
      {"RegSetValueExA", false, "velmorastine: start with Windows: RegSetValueExA returned 5\n"},
      {"RegDeleteValueA", true, "velmorastine: start with Windows: RegDeleteValueA returned 5\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.failing);
    Toggle t;
    t.logon.present = row.presentBefore;
    if (row.presentBefore) t.logon.value = "\"C:\\Darts\\velmorastine.exe\"";
    const std::string before = t.logon.value;
    t.logon.failing = row.failing;
    ToggleStartWithWindows(t.logon, t.module, t.debug);
    EXPECT_EQ(t.logon.present, row.presentBefore);
    EXPECT_EQ(t.logon.value, before);
    EXPECT_EQ(t.debug.lines, std::vector<std::string>{row.line});
  }
}

TEST(StartWithWindows, NoUsablePathOfTheExeTouchesNothing) {
  for (const bool cutShort : {false, true}) {
    Toggle t;
    if (cutShort)
      t.module.path = std::string(600, 'a');
    else
      t.module.available = false;
    EXPECT_FALSE(StartsWithWindows(t.logon, t.module, t.debug));
    ToggleStartWithWindows(t.logon, t.module, t.debug);
    EXPECT_EQ(t.logon.writes, 0);
    EXPECT_EQ(t.debug.lines.size(), 2u);
  }
}

}  // namespace

}  // namespace velmorastine
