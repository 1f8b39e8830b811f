#include "throws/throw_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/handover.h"
#include "face/buttons.h"
#include "fakes/fake_debug_output.h"
#include "fakes/fake_folder_files.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_throw_log_file.h"
#include "settings/settings_problems.h"

namespace velmorastine {

namespace {

const char* const Folder = "C:\\velmorastine\\throws";
const char* const May = "C:\\velmorastine\\throws\\2024-05.csv";
const std::string Start(ThrowFileStart, ThrowFileStartLength);

class ThrowLogTest : public testing::Test {
 protected:
  ThrowLogTest() { ClearProblems(*problems); }

  // A dart sent, on the segment, in the month given.
  ThrowFacts Dart(const char* segment, int month = 5) {
    DartReport dart{ButtonNamed(segment), BoardButtons[ButtonNamed(segment)].defaultCode, nullptr,
                    DartFate::Sent};
    dart.program = "dartsgame.exe";
    dart.time = WallTime{2024, static_cast<std::uint8_t>(month), 1, 20, 15, 3, 42, 120};
    ThrowFacts facts{};
    EXPECT_TRUE(FactsOf(DartToReport(dart, BoardState::Ready), module, &facts));
    return facts;
  }
  static std::string Row(const ThrowFacts& facts) {
    char text[ThrowRowCapacity];
    return std::string(text, ThrowRow(facts, text, sizeof text));
  }

  FakeThrowLogFile file;
  FakeFolderFiles folders;
  FakeModulePath module;
  FakeDebugOutput debug;
  std::unique_ptr<SettingsProblems> problems = std::make_unique<SettingsProblems>();
  std::unique_ptr<ThrowLog> log =
      std::make_unique<ThrowLog>(file, folders, module, debug, *problems);
};

TEST(ThrowFileNameTest, OneFileAMonthThenItsParts) {
  char name[ThrowFileNameCapacity];
  ThrowFileName(2024, 5, 1, name, sizeof name);
  EXPECT_STREQ(name, "throws\\2024-05.csv");
  ThrowFileName(2031, 12, 2, name, sizeof name);
  EXPECT_STREQ(name, "throws\\2031-12-2.csv");
  ThrowFileName(2031, 1, 999, name, sizeof name);
  EXPECT_STREQ(name, "throws\\2031-01-999.csv");
}

TEST_F(ThrowLogTest, TheRowsTakenTogetherGoIntoANewFileInOneWrite) {
  log->Start(true);
  const ThrowFacts t20 = Dart("T20"), bull = Dart("DBULL"), up = Dart("UP");
  log->Add(t20);
  log->Add(bull);
  log->Add(up);
  EXPECT_TRUE(file.calls.empty()) << "nothing written before the flush";
  log->Flush();
  EXPECT_EQ(folders.made, std::vector<std::string>{Folder});
  EXPECT_EQ(file.files[May], Start + Row(t20) + Row(bull) + Row(up))
      << "the mark and the header, then the rows";
  EXPECT_EQ(file.calls.back(), "append " + std::to_string(file.files[May].size()));
  log->Add(t20);
  log->Flush();
  EXPECT_EQ(file.files[May], Start + Row(t20) + Row(bull) + Row(up) + Row(t20))
      << "the file stays open: no second header";
  EXPECT_EQ(problems->count, 0);
  EXPECT_TRUE(debug.lines.empty());
}

TEST_F(ThrowLogTest, AFileThereAlreadyIsAppendedTo) {
  file.files[May] = Start + "old row\r\n";
  log->Start(true);
  log->Add(Dart("SI20"));
  log->Close();
  EXPECT_EQ(file.files[May], Start + "old row\r\n" + Row(Dart("SI20")));
  EXPECT_EQ(file.calls.back(), "close");
}

TEST_F(ThrowLogTest, ANewMonthStartsItsOwnFile) {
  log->Start(true);
  log->Add(Dart("T20", 5));
  log->Add(Dart("T19", 6));
  log->Flush();
  EXPECT_EQ(file.files[May], Start + Row(Dart("T20", 5)));
  EXPECT_EQ(file.files["C:\\velmorastine\\throws\\2024-06.csv"], Start + Row(Dart("T19", 6)));
}

TEST_F(ThrowLogTest, AFileOf50MbIsFollowedByTheMonthsNextPart) {
  const std::string second = "C:\\velmorastine\\throws\\2024-05-2.csv";
  const std::string third = "C:\\velmorastine\\throws\\2024-05-3.csv";
  file.sizeOf[May] = ThrowFileMostBytes;
  file.sizeOf[second] = ThrowFileMostBytes - 1;
  log->Start(true);
  log->Add(Dart("T20"));
  log->Flush();
  EXPECT_TRUE(file.files[May].empty()) << "full at the start: never written";
  EXPECT_EQ(file.files[second], Row(Dart("T20"))) << "one byte short of full: written on";
  log->Add(Dart("T19"));
  log->Flush();
  EXPECT_EQ(file.files[third], Start + Row(Dart("T19"))) << "grown past the most: the next part";
}

struct FailureCase {
  const char* name;
  std::uint32_t FakeFolderFiles::*folderAnswer;  // one of the two set
  std::uint32_t FakeThrowLogFile::*fileAnswer;
  const char* found;
  const char* line;
};

TEST_F(ThrowLogTest, AFolderOrFileThatCannotBeWrittenTurnsTheLogOffUntilTheNextStart) {
  const FailureCase cases[] = {
      {"the folder", &FakeFolderFiles::makeAnswer, nullptr, "throws",
       "velmorastine: throw log off until a reload: throws CreateDirectoryA returned 5\n"},
      {"the file", nullptr, &FakeThrowLogFile::openAnswer, "throws\\2024-05.csv",
       "velmorastine: throw log off until a reload: throws\\2024-05.csv CreateFileW returned 5\n"},
      {"a write", nullptr, &FakeThrowLogFile::appendAnswer, "throws\\2024-05.csv",
       "velmorastine: throw log off until a reload: throws\\2024-05.csv WriteFile returned 5\n"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    file = FakeThrowLogFile{};
    // ERROR_ACCESS_DENIED
    std::uint32_t& answer = c.fileAnswer != nullptr ? file.*c.fileAnswer : folders.*c.folderAnswer;
    answer = 5;
    debug.lines.clear();
    ClearProblems(*problems);
    log->Start(true);
    log->Add(Dart("T20"));
    log->Flush();
    EXPECT_FALSE(log->On());
    ASSERT_EQ(problems->count, 1);
    EXPECT_EQ(problems->items[0].kind, ProblemKind::ThrowLogUnwritable);
    EXPECT_STREQ(problems->items[0].found, c.found);
    EXPECT_EQ(debug.lines, std::vector<std::string>{c.line});
    EXPECT_TRUE(file.files[May].empty()) << "no row, not even part of one";
    const std::size_t calls = file.calls.size();
    log->Add(Dart("T19"));
    log->Flush();
    log->Close();
    EXPECT_EQ(file.calls.size(), calls) << "off: nothing more is tried";
    EXPECT_EQ(problems->count, 1) << "one problem, one line";
    EXPECT_EQ(debug.lines.size(), 1u);

    answer = 0;
    log->Start(true);  // a reload
    log->Add(Dart("T18"));
    log->Flush();
    EXPECT_EQ(file.files[May], Start + Row(Dart("T18"))) << "on again after the reload";
  }
}

// A path the settings file could not have either makes nothing beside the
// executable, not even the folder.
TEST_F(ThrowLogTest, AFilesPathOfMaxPathOrMoreIsAFailureAndMakesNothing) {
  // "C:\" + 239 + "\" is the folder: with "throws\2024-05.csv", 261 bytes.
  module.path = "C:\\" + std::string(239, 'x') + "\\velmorastine.exe";
  log->Start(true);
  log->Add(Dart("T20"));
  log->Flush();
  EXPECT_FALSE(log->On());
  EXPECT_TRUE(folders.made.empty());
  EXPECT_TRUE(file.calls.empty());
  ASSERT_EQ(problems->count, 1);
  EXPECT_STREQ(problems->items[0].found, "throws\\2024-05.csv");
  EXPECT_EQ(debug.lines, std::vector<std::string>{
                             "velmorastine: throw log off until a reload: throws\\2024-05.csv "
                             "CreateFileW returned 206\n"});
  module.path = "C:\\" + std::string(237, 'x') + "\\velmorastine.exe";
  log->Start(true);
  log->Add(Dart("T20"));
  log->Flush();
  EXPECT_TRUE(log->On()) << "259 bytes: the longest path that is used";
  EXPECT_EQ(folders.made.size(), 1u);
}

TEST_F(ThrowLogTest, OffWritesNothingAtAll) {
  log->Start(false);
  log->Add(Dart("T20"));
  log->Flush();
  log->Close();
  EXPECT_TRUE(file.calls.empty()) << "no folder, no file";
}

TEST_F(ThrowLogTest, RowsThatFillTheRoomAreWrittenAndTheRestWait) {
  log->Start(true);
  std::string rows;
  const int darts = static_cast<int>(3 * ThrowLogWaitingCapacity / Row(Dart("T20")).size());
  for (int i = 0; i < darts; ++i) {
    log->Add(Dart("T20"));
    rows += Row(Dart("T20"));
  }
  EXPECT_GT(file.files[May].size(), 0u) << "the room filled: written before the flush";
  log->Close();
  EXPECT_EQ(file.files[May], Start + rows) << "every row once, in order";
}

TEST_F(ThrowLogTest, AReloadWritesWhatWaitsAndOpensTheFileAfresh) {
  log->Start(true);
  log->Add(Dart("T20"));
  log->Start(true);
  EXPECT_EQ(file.files[May], Start + Row(Dart("T20")));
  EXPECT_EQ(file.calls.back(), "close");
  log->Add(Dart("T19"));
  log->Flush();
  EXPECT_EQ(file.files[May], Start + Row(Dart("T20")) + Row(Dart("T19")));
}

}  // namespace

}  // namespace velmorastine
