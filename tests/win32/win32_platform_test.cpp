// The Win32 side of the small platform interfaces, against the real calls.
#include "platform/win32/win32_platform.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fakes/fake_module_path.h"
#include "fakes/section_rows.h"
#include "fakes/value_text_rows.h"
#include "settings/section_values.h"
#include "test_window.h"

namespace velmorastine {

namespace {

// ---------------------------------------------------------------- profile

class ProfileStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
    dir_ = std::string(temp) + "velmorastine_profile_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir_.c_str(), nullptr);
    path_ = dir_ + "\\velmorastine.ini";
    DeleteFileA(path_.c_str());
  }
  void TearDown() override {
    DeleteFileA(path_.c_str());
    RemoveDirectoryA(dir_.c_str());
  }

  void WriteFile(const char* text) {
    FILE* file = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(text, file);
    std::fclose(file);
  }
  // A file's bytes whole, "(none)" for a file that is not there.
  static std::string FileBytes(const std::string& path) {
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return "(none)";
    char buffer[256];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
  }
  std::vector<std::string> ReadLines() {
    std::vector<std::string> lines;
    FILE* file = std::fopen(path_.c_str(), "rb");
    if (file == nullptr) return lines;
    std::string line;
    for (int c; (c = std::fgetc(file)) != EOF;) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else if (c != '\r') {
        line += static_cast<char>(c);
      }
    }
    if (!line.empty()) lines.push_back(line);
    std::fclose(file);
    return lines;
  }

  Win32ProfileStore store_;
  std::string dir_;
  std::string path_;
};

TEST_F(ProfileStoreTest, ValueWrittenComesBackBitForBit) {
  struct Row {
    const char* text;
    std::int32_t expected;
    const char* note;
  };
  const Row rows[] = {
      {"250", 250, "plain"},
      {"0", 0, "zero"},
      {"-1", -1, "signed decimal"},
      {"4294967295", -1, "all 32 bits set come back as -1"},
      {"2147483648", INT32_MIN, "2^31 wraps to the lowest value"},
      {"-2147483648", INT32_MIN, "lowest value"},
      {"321", 321, "above a byte"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    store_.WriteString("CONFIG", "LoopTime", row.text, path_.c_str());
    EXPECT_EQ(store_.ReadInt("CONFIG", "LoopTime", 77, path_.c_str()), row.expected);
  }
}

TEST_F(ProfileStoreTest, MissingFileSectionOrKeyGivesDefault) {
  EXPECT_EQ(store_.ReadInt("CONFIG", "LoopTime", 100, path_.c_str()), 100) << "no file";
  store_.WriteString("CONFIG", "LoopTime", "5", path_.c_str());
  EXPECT_EQ(store_.ReadInt("CONFIG", "KeyOnTime", 10, path_.c_str()), 10) << "no key";
  EXPECT_EQ(store_.ReadInt("KEYCODE", "SI20", 79, path_.c_str()), 79) << "no section";
  EXPECT_EQ(store_.ReadInt("CONFIG", "LoopTime", -7, path_.c_str()), 5) << "present";
}

// A section the file names again is listed again, in any letter case, and
// a key is read from the first: what the reader tells the player.
TEST_F(ProfileStoreTest, ASectionNamedTwiceIsListedTwiceAndTheFirstCounts) {
  WriteFile("[KEYCODE]\r\nT20=5\r\n[a.exe]\r\n[keycode]\r\nT20=6\r\nD20=7\r\n");
  char names[256];
  const std::uint32_t length = store_.ReadSectionNames(names, sizeof names, path_.c_str());
  EXPECT_EQ(std::string(names, length), std::string("KEYCODE\0a.exe\0keycode\0", 22));
  EXPECT_EQ(store_.ReadInt("KEYCODE", "T20", 0, path_.c_str()), 5);
  EXPECT_EQ(store_.ReadInt("KEYCODE", "D20", 0, path_.c_str()), 0) << "the second's keys count not";
}

TEST_F(ProfileStoreTest, WriteKeepsOtherLinesAndReplacesInPlace) {
  WriteFile(
      "; kept comment\r\n"
      "[OTHER]\r\n"
      "Name=keep me\r\n"
      "[CONFIG]\r\n"
      "LoopTime=5\r\n"
      "Extra=7\r\n");
  store_.WriteString("CONFIG", "LoopTime", "250", path_.c_str());
  store_.WriteString("KEYCODE", "SI20", "79", path_.c_str());

  const std::vector<std::string> lines = ReadLines();
  auto at = [&](const char* text) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == text) return static_cast<int>(i);
    return -1;
  };
  for (const char* kept : {"; kept comment", "[OTHER]", "Name=keep me", "Extra=7"}) {
    SCOPED_TRACE(kept);
    EXPECT_GE(at(kept), 0);
  }
  EXPECT_EQ(at("LoopTime=5"), -1);
  ASSERT_GE(at("LoopTime=250"), 0);
  EXPECT_LT(at("[CONFIG]"), at("LoopTime=250"));
  EXPECT_LT(at("LoopTime=250"), at("Extra=7")) << "replaced where it stood";
  EXPECT_LT(at("[KEYCODE]"), at("SI20=79"));
  EXPECT_GE(at("[KEYCODE]"), 0);
}

// The value-text table against the real API: each text written through the
// API, and as a player's edit of the file, reads back as the table says
// through GetPrivateProfileIntA, and the text GetPrivateProfileStringA
// hands out reads the same in the utility's own reading.
class ProfileValueText : public ProfileStoreTest, public testing::WithParamInterface<ValueTextRow> {
 protected:
  void ExpectRead(const std::string& path) {
    const ValueTextRow& row = GetParam();
    EXPECT_EQ(store_.ReadInt("KEYCODE", ValueTextKey, ValueTextDefault, path.c_str()), row.number);
    char text[64];
    store_.ReadString("KEYCODE", ValueTextKey, "", text, sizeof text, path.c_str());
    EXPECT_EQ(ProfileIntOf(text, ValueTextDefault), row.number) << "[" << text << "]";
    const KeyValue value = ReadKeyValue(text, ValueTextDefault);
    EXPECT_EQ(value.kind, row.kind) << "[" << text << "]";
    EXPECT_EQ(value.code, row.code) << "[" << text << "]";
  }
};

TEST_P(ProfileValueText, WrittenByTheProfileApi) {
  store_.WriteString("KEYCODE", ValueTextKey, GetParam().text, path_.c_str());
  ExpectRead(path_);
}

// A file of its own for each row: the API keeps a file it read until the
// file's time changes, which two quick edits of one file may not show.
TEST_P(ProfileValueText, EditedInTheFile) {
  static int edits = 0;
  const std::string path = dir_ + "\\edited" + std::to_string(++edits) + ".ini";
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fprintf(file, "[KEYCODE]\r\n%s=%s\r\n", ValueTextKey, GetParam().text);
  std::fclose(file);
  ExpectRead(path);
  DeleteFileA(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Rows, ProfileValueText, testing::ValuesIn(ValueTextRows),
                         [](const testing::TestParamInfo<ValueTextRow>& row) {
                           return ValueTextRowName(row.index, row.param);
                         });

// The awkward rows' file (section_rows.h) under the real API: each key's
// read alone gives the table's text and number, and the section read whole
// gives what the read of that key alone gives, in every room; a section too
// long for its room, read key by key, gives it too.
TEST_F(ProfileStoreTest, AwkwardLinesOfASectionReadAsTheirKeysAlone) {
  WriteFile(SectionRowsFile().c_str());
  char lines[SectionTextCapacity];
  SectionValues keycode(store_, path_.c_str(), "KEYCODE", lines, sizeof lines);
  ASSERT_TRUE(keycode.ReadWhole());
  char small[256];
  SectionValues byKey(store_, path_.c_str(), "KEYCODE", small, sizeof small);
  ASSERT_FALSE(byKey.ReadWhole()) << "the rows fill more than 256 bytes";
  for (const SectionRow& row : SectionRows()) {
    SCOPED_TRACE(row.note);
    char text[SectionRowRoom];
    EXPECT_EQ(store_.ReadString("KEYCODE", row.key, "", text, sizeof text, path_.c_str()),
              row.text.size());
    EXPECT_EQ(text, row.text) << "the API's read of the key";
    const std::int32_t number =
        store_.ReadInt("KEYCODE", row.key, SectionRowDefault, path_.c_str());
    EXPECT_EQ(number, row.number);
    for (SectionValues* values : {&keycode, &byKey}) {
      EXPECT_EQ(values->Number(row.key, SectionRowDefault), number);
      for (const std::uint32_t room : SectionRowRooms) {
        SCOPED_TRACE(room);
        char expected[SectionRowRoom];
        char read[SectionRowRoom];
        const std::uint32_t length =
            store_.ReadString("KEYCODE", row.key, "", expected, room, path_.c_str());
        EXPECT_EQ(values->Text(row.key, read, room), length);
        EXPECT_EQ(std::string(read), std::string(expected));
      }
    }
  }
}

// A start and a reload of the rows' file read by sections and key by key
// under the real API: the same values, problems and debug lines, and the
// start's write-back leaves the same bytes.
TEST_F(ProfileStoreTest, SettingsReadBySectionsAsKeyByKey) {
  const auto bytesOf = [](const std::string& file) {
    std::string bytes;
    FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) return bytes;
    for (int c; (c = std::fgetc(in)) != EOF;) bytes += static_cast<char>(c);
    std::fclose(in);
    return bytes;
  };
  for (const bool reload : {false, true}) {
    SCOPED_TRACE(reload ? "a reload" : "a start");
    std::vector<std::string> reads[2];
    std::string bytes[2];
    for (int way = 0; way < 2; ++way) {
      const std::string folder = dir_ + "\\" + (reload ? "reload" : "start") + std::to_string(way);
      ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
      const std::string ini = folder + "\\velmorastine.ini";
      FILE* file = std::fopen(ini.c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fputs(SectionRowsFile().c_str(), file);
      std::fclose(file);
      FakeModulePath module;
      module.path = folder + "\\velmorastine.exe";
      Win32FileShell files;
      KeyByKeyProfile oneKeyAtATime(store_);
      ProfileStore& profile = way == 0 ? static_cast<ProfileStore&>(store_) : oneKeyAtATime;
      reads[way] = SettingsReadBy(profile, module, files, reload);
      bytes[way] = bytesOf(ini);
      DeleteFileA(ini.c_str());
      RemoveDirectoryA(folder.c_str());
    }
    EXPECT_EQ(reads[0], reads[1]);
    EXPECT_EQ(bytes[0], bytes[1]);
    EXPECT_EQ(bytes[0] == SectionRowsFile(), reload) << "a start writes its numbers back";
  }
}

TEST_F(ProfileStoreTest, ReadStringCutsToTheBufferAndGivesTheDefaultWhenMissing) {
  char text[8];
  EXPECT_EQ(store_.ReadString("KEYCODE", "T20", "dflt", text, sizeof text, path_.c_str()), 4u);
  EXPECT_STREQ(text, "dflt") << "no file";
  store_.WriteString("KEYCODE", "T20", "Browser Back", path_.c_str());
  EXPECT_EQ(store_.ReadString("KEYCODE", "T20", "", text, sizeof text, path_.c_str()), 7u);
  EXPECT_STREQ(text, "Browser");
}

// A null value removes the key alone. A write that cannot be made answers
// the system's error: a folder in the file's place (as root, which these
// tests run as under Wine, the read-only attribute does not stop a write),
// and a folder that is not there.
TEST_F(ProfileStoreTest, WriteAnswersItsResultAndANullValueRemovesTheKey) {
  WriteFile("[darts.exe]\r\nT20=F7\r\nD20=9\r\n");
  EXPECT_EQ(store_.WriteString("darts.exe", "T20", nullptr, path_.c_str()), 0u);
  EXPECT_EQ(store_.ReadInt("darts.exe", "T20", -5, path_.c_str()), -5) << "the key is gone";
  EXPECT_EQ(store_.ReadInt("darts.exe", "D20", -5, path_.c_str()), 9) << "its neighbour stays";

  const std::string folder = dir_ + "\\taken.ini";
  ASSERT_NE(CreateDirectoryA(folder.c_str(), nullptr), FALSE);
  const std::uint32_t taken = store_.WriteString("KEYCODE", "T20", "3", folder.c_str());
  RemoveDirectoryA(folder.c_str());
  EXPECT_EQ(taken, static_cast<std::uint32_t>(ERROR_ACCESS_DENIED)) << "a folder in its place";

  const std::string nowhere = dir_ + "\\missing\\velmorastine.ini";
  EXPECT_NE(store_.WriteString("KEYCODE", "T20", "3", nowhere.c_str()), 0u) << "no such folder";
}

// ------------------------------------------------------------- file shell

// The settings file's folder of the profile tests. Opening a file that is
// there starts its program, which the end-to-end tests check through an
// association of their own; here only the answers that start nothing.
using FileShellTest = ProfileStoreTest;

TEST_F(FileShellTest, ExistsSeesTheFileOnceItIsWritten) {
  Win32FileShell shell;
  EXPECT_FALSE(shell.Exists(path_.c_str()));
  WriteFile("[CONFIG]\r\n");
  EXPECT_TRUE(shell.Exists(path_.c_str()));
  EXPECT_TRUE(shell.Exists(dir_.c_str())) << "a folder is something, too";
}

TEST_F(FileShellTest, OpenOfAMissingFileIsHandedOnAndStartsNothing) {
  Win32FileShell shell;
  EXPECT_TRUE(shell.WaitForOpen(0)) << "nothing under way yet";
  EXPECT_TRUE(shell.Open(path_.c_str())) << "handed to the worker, whatever it answers";
  ASSERT_TRUE(shell.WaitForOpen(10000));
  EXPECT_FALSE(shell.Exists(path_.c_str())) << "the shell creates no file";
  EXPECT_TRUE(shell.Open(path_.c_str())) << "the next open once the first ended";
  ASSERT_TRUE(shell.WaitForOpen(10000));
}

TEST_F(FileShellTest, OpenOfAnOverLongPathIsNotHandedOn) {
  Win32FileShell shell;
  const std::string longPath = dir_ + std::string(300, 'x') + ".ini";
  EXPECT_FALSE(shell.Open(longPath.c_str()));
  EXPECT_TRUE(shell.WaitForOpen(0));
}

// ----------------------------------------------------------- folder files

// The names a listing hands out, sorted here: a real listing's order is
// the file system's.
struct Names final : FolderFiles::Visitor {
  std::vector<std::string> found;
  void Found(const char* name, bool folder) override {
    found.push_back(std::string(name) + (folder ? "\\" : ""));
  }
};

using FolderFilesTest = ProfileStoreTest;

TEST_F(FolderFilesTest, ListsEveryNameButTheDotsAndTellsFoldersApart) {
  Win32FolderFiles folder;
  const std::string maps = dir_ + "\\maps\\";
  Names none;
  EXPECT_EQ(folder.List(maps.c_str(), none), FolderFiles::NoSuchFolder);
  EXPECT_TRUE(none.found.empty());

  ASSERT_TRUE(CreateDirectoryA(maps.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA((maps + "sub").c_str(), nullptr));
  const char* const files[] = {"b.ini", "A.INI", "notes.txt", "game.ini1"};
  for (const char* name : files) {
    FILE* file = std::fopen((maps + name).c_str(), "wb");
    ASSERT_NE(file, nullptr) << name;
    std::fputs("[game.exe]\r\nSI20=65\r\n", file);
    std::fclose(file);
  }
  Names names;
  EXPECT_EQ(folder.List(maps.c_str(), names), 0u);
  std::sort(names.found.begin(), names.found.end());
  EXPECT_EQ(names.found,
            (std::vector<std::string>{"A.INI", "b.ini", "game.ini1", "notes.txt", "sub\\"}));

  // A file another program holds without sharing it cannot be read; one
  // it writes while sharing it can.
  const std::string locked = maps + "b.ini";
  EXPECT_TRUE(folder.CanRead(locked.c_str()));
  HANDLE held = CreateFileA(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(folder.CanRead(locked.c_str()));
  CloseHandle(held);
  held = CreateFileA(locked.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(folder.CanRead(locked.c_str()));
  CloseHandle(held);
  EXPECT_FALSE(folder.CanRead((maps + "missing.ini").c_str()));
  EXPECT_FALSE(folder.CanRead((maps + "sub").c_str())) << "a folder is no file to read";

  for (const char* name : files) DeleteFileA((maps + name).c_str());
  RemoveDirectoryA((maps + "sub").c_str());
  Names empty;
  EXPECT_EQ(folder.List(maps.c_str(), empty), 0u) << "an empty folder is listed whole";
  EXPECT_TRUE(empty.found.empty());
  RemoveDirectoryA(maps.c_str());
}

// ------------------------------------------------------------ module path

TEST(ModulePathTest, FileNameIsTheTestProgram) {
  Win32ModulePath module;
  char buffer[515];
  const std::uint32_t length = module.FileName(buffer, sizeof buffer);
  ASSERT_GT(length, 4u);
  EXPECT_EQ(length, std::strlen(buffer));
  EXPECT_EQ(lstrcmpiA(buffer + length - 4, ".exe"), 0) << buffer;
  EXPECT_TRUE(std::strchr(buffer, '\\') != nullptr) << "a full path: " << buffer;
}

TEST(ModulePathTest, PathThatDoesNotFitAnswersTheSize) {
  Win32ModulePath module;
  char full[515];
  const std::uint32_t length = module.FileName(full, sizeof full);
  ASSERT_GT(length, 4u);
  struct Row {
    std::uint32_t size;
    std::uint32_t expected;
    const char* note;
  };
  const Row rows[] = {
      {1, 1, "room for the terminator only"},
      {4, 4, "a few bytes"},
      {length, length, "no room for the terminator"},
      {length + 1, length, "fits exactly"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    std::vector<char> buffer(row.size + 8, 'x');
    EXPECT_EQ(module.FileName(buffer.data(), row.size), row.expected);
    EXPECT_EQ(buffer[row.size], 'x') << "nothing written past the size";
  }
}

TEST(ModulePathTest, LeadBytesAreThoseOfTheAnsiCodePage) {
  CPINFO info;
  ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
  Win32ModulePath module;
  for (int byte = 0; byte < 256; ++byte) {
    bool lead = false;
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2)
      lead = lead || (byte >= info.LeadByte[i] && byte <= info.LeadByte[i + 1]);
    SCOPED_TRACE(byte);
    EXPECT_EQ(module.IsLeadByte(static_cast<std::uint8_t>(byte)), lead);
  }
  EXPECT_FALSE(module.IsLeadByte('\\'));
  EXPECT_FALSE(module.IsLeadByte('/'));
}

// Each character of the ANSI code page comes out as the UTF-8 of the
// character MultiByteToWideChar reads it as; a text cut to its room never
// ends inside a character.
TEST(ModulePathTest, AnsiTextComesOutInUtf8) {
  Win32ModulePath module;
  char utf8[8];
  for (int byte = 1; byte < 256; ++byte) {
    if (IsDBCSLeadByte(static_cast<BYTE>(byte))) continue;
    const char ansi[2] = {static_cast<char>(byte), '\0'};
    wchar_t expected[2] = {};
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, expected, 2);
    module.ToUtf8(ansi, utf8, sizeof utf8);
    wchar_t got[2] = {};
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, got, 2);
    SCOPED_TRACE(byte);
    EXPECT_EQ(got[0], expected[0]);
  }
  module.ToUtf8("notepad.exe", utf8, sizeof utf8);
  EXPECT_STREQ(utf8, "notepad") << "cut to the room, with its zero";
  // U+00E9 in the code page, when it has one: two bytes in UTF-8, never split.
  char ansi[8] = {};
  BOOL lost = FALSE;
  if (WideCharToMultiByte(CP_ACP, 0, L"abcde\x00E9", -1, ansi, sizeof ansi, nullptr, &lost) > 0 &&
      !lost) {
    module.ToUtf8(ansi, utf8, 7);
    EXPECT_STREQ(utf8, "abcde") << "the last character does not fit whole";
  }
}

// --------------------------------------------------------- instance guard

TEST(InstanceGuardTest, SecondGuardOfTheSameNameSeesTheFirst) {
  const std::string name = "velmorastine test " + std::to_string(GetCurrentProcessId());
  Win32InstanceGuard first(name.c_str());
  Win32InstanceGuard second(name.c_str());
  EXPECT_FALSE(first.AnotherInstanceRuns());
  EXPECT_TRUE(second.AnotherInstanceRuns());
  EXPECT_TRUE(first.AnotherInstanceRuns()) << "the mutex stays while the process lives";
}

TEST(InstanceGuardTest, DefaultGuardHoldsTheUtilityMutex) {
  Win32InstanceGuard guard;
  guard.AnotherInstanceRuns();  // false unless a utility runs beside the test
  HANDLE opened = OpenMutexA(SYNCHRONIZE, FALSE, "velmorastine Ver0.90");
  EXPECT_NE(opened, nullptr);
  if (opened != nullptr) CloseHandle(opened);
}

// ---------------------------------------------------------- message pump

class MessagePumpTest : public testing::Test {
 protected:
  void SetUp() override {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    TestWindow::seen() = TestWindow::Seen{};
  }
  Win32MessagePump pump_;
};

TEST_F(MessagePumpTest, PeekTakesAThreadMessageOnce) {
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP + 1, 42, 0));
  Message taken{};
  ASSERT_TRUE(pump_.Peek(&taken));
  EXPECT_EQ(taken.message, static_cast<std::uint32_t>(WM_APP + 1));
  EXPECT_EQ(taken.wParam, 42u);
  EXPECT_FALSE(pump_.Peek(&taken)) << "removed from the queue";
}

TEST_F(MessagePumpTest, QuitMessageCarriesItsCode) {
  PostQuitMessage(7);
  Message taken{};
  ASSERT_TRUE(pump_.Peek(&taken));
  EXPECT_EQ(taken.message, MessageQuit);
  EXPECT_EQ(taken.wParam, 7u);
}

TEST_F(MessagePumpTest, DispatchDeliversTheMessageTakenLast) {
  TestWindow window;
  ASSERT_NE(window.handle(), nullptr);
  ASSERT_TRUE(PostMessageA(window.handle(), WM_APP + 2, 5, 0));
  Message taken{};
  ASSERT_TRUE(pump_.Peek(&taken));
  EXPECT_EQ(TestWindow::seen().count, 0) << "peeking dispatches nothing";
  pump_.Dispatch();
  EXPECT_EQ(TestWindow::seen().message, static_cast<UINT>(WM_APP + 2));
  EXPECT_EQ(TestWindow::seen().wParam, 5u);
}

TEST_F(MessagePumpTest, DispatchTranslatesKeyMessages) {
  TestWindow window;
  const LPARAM scanOfA = (0x1E << 16) | 1;
  ASSERT_TRUE(PostMessageA(window.handle(), WM_KEYDOWN, 'A', scanOfA));
  Message taken{};
  ASSERT_TRUE(pump_.Peek(&taken));
  pump_.Dispatch();
  EXPECT_EQ(TestWindow::seen().message, static_cast<UINT>(WM_KEYDOWN));
  // TranslateMessage posted the character message that follows.
  ASSERT_TRUE(pump_.Peek(&taken));
  EXPECT_EQ(taken.message, static_cast<std::uint32_t>(WM_CHAR));
}

TEST_F(MessagePumpTest, WaitWithoutInputLastsAboutTheTimeout) {
  const DWORD start = timeGetTime();
  EXPECT_FALSE(pump_.WaitForInput(60, nullptr));
  EXPECT_GE(timeGetTime() - start, 45u);
}

TEST_F(MessagePumpTest, WaitEndsAtOnceForAMessageAlreadySeen) {
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP + 3, 0, 0));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));  // seen, left queued
  const DWORD start = timeGetTime();
  EXPECT_FALSE(pump_.WaitForInput(20000, nullptr));
  EXPECT_LT(timeGetTime() - start, 10000u);
}

TEST_F(MessagePumpTest, WaitEndsWhenAnotherThreadPosts) {
  struct Poster {
    static DWORD WINAPI Run(LPVOID thread) {
      Sleep(50);
      PostThreadMessageA(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(thread)), WM_APP + 4, 0, 0);
      return 0;
    }
  };
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread has a queue
  const DWORD self = GetCurrentThreadId();
  HANDLE poster = CreateThread(nullptr, 0, Poster::Run,
                               reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(self)), 0, nullptr);
  ASSERT_NE(poster, nullptr);
  const DWORD start = timeGetTime();
  EXPECT_FALSE(pump_.WaitForInput(20000, nullptr));
  EXPECT_LT(timeGetTime() - start, 10000u);
  WaitForSingleObject(poster, INFINITE);
  CloseHandle(poster);
  Message taken{};
  EXPECT_TRUE(pump_.Peek(&taken));
  EXPECT_EQ(taken.message, static_cast<std::uint32_t>(WM_APP + 4));
}

// The board's event: set from another thread, as DirectInput sets it.
TEST_F(MessagePumpTest, TheBoardsEventEndsAWaitAndIsResetByIt) {
  struct Setter {
    static DWORD WINAPI Run(LPVOID event) {
      Sleep(50);
      SetEvent(static_cast<HANDLE>(event));
      return 0;
    }
  };
  Win32BoardSignal signal;
  ASSERT_NE(signal.Event(), nullptr);
  HANDLE setter = CreateThread(nullptr, 0, Setter::Run, signal.Event(), 0, nullptr);
  ASSERT_NE(setter, nullptr);
  const DWORD start = timeGetTime();
  EXPECT_TRUE(pump_.WaitForInput(20000, signal.Event()));
  EXPECT_LT(timeGetTime() - start, 10000u);
  WaitForSingleObject(setter, INFINITE);
  CloseHandle(setter);
  EXPECT_NE(WaitForSingleObject(static_cast<HANDLE>(signal.Event()), 0), WAIT_OBJECT_0)
      << "auto-reset: the wait took it";
  EXPECT_FALSE(pump_.WaitForInput(30, signal.Event())) << "nothing set: the timeout";
}

TEST_F(MessagePumpTest, ASetEventAnswersBeforeAMessageAndTakeResetsIt) {
  Win32BoardSignal signal;
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_APP + 5, 0, 0));
  ASSERT_TRUE(SetEvent(static_cast<HANDLE>(signal.Event())));
  EXPECT_TRUE(pump_.WaitForInput(20000, signal.Event()));
  EXPECT_FALSE(pump_.WaitForInput(20000, signal.Event())) << "then the message ends the wait";
  ASSERT_TRUE(SetEvent(static_cast<HANDLE>(signal.Event())));
  EXPECT_EQ(WaitForSingleObject(static_cast<HANDLE>(signal.Event()), 0), WAIT_OBJECT_0);
  EXPECT_NE(WaitForSingleObject(static_cast<HANDLE>(signal.Event()), 0), WAIT_OBJECT_0);
  Message taken{};
  EXPECT_TRUE(pump_.Peek(&taken));
  EXPECT_EQ(taken.message, static_cast<std::uint32_t>(WM_APP + 5));
}

// ------------------------------------------------------------------ clock

TEST(ClockTest, ReadsTheMultimediaClockAndMoves) {
  Win32Clock clock;
  clock.BeginPeriod();
  const Tick first = clock.Now();
  EXPECT_LE(timeGetTime() - first, 50u) << "the same clock as timeGetTime";
  Sleep(30);
  const Tick later = clock.Now();
  clock.EndPeriod();
  EXPECT_GE(static_cast<Tick>(later - first), 20u);
}

// The wall clock is the local time GetLocalTime gives, and its offset the
// zone's bias (UTC = local + bias).
TEST(ClockTest, LocalNowIsTheLocalTimeWithTheZonesOffset) {
  Win32Clock clock;
  SYSTEMTIME before;
  GetLocalTime(&before);
  const WallTime now = clock.LocalNow();
  EXPECT_EQ(now.year, before.wYear);
  EXPECT_EQ(now.month, before.wMonth);
  EXPECT_EQ(now.day, before.wDay);
  EXPECT_LE(now.millisecond, 999);
  const int seconds = (now.hour * 60 + now.minute) * 60 + now.second;
  const int was = (before.wHour * 60 + before.wMinute) * 60 + before.wSecond;
  EXPECT_LE(seconds - was, 2) << "read just after";
  TIME_ZONE_INFORMATION zone;
  const DWORD kind = GetTimeZoneInformation(&zone);
  LONG bias = zone.Bias;
  if (kind == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  if (kind == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
  EXPECT_EQ(now.utcOffsetMinutes, -bias);
}

// ----------------------------------------------------------- debug output

// OutputDebugStringA hands its text to a debugger as the exception
// DBG_PRINTEXCEPTION_C; a vectored handler sees it as a debugger would.
std::vector<std::string>* debugTexts = nullptr;

LONG CALLBACK CatchDebugText(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD& record = *info->ExceptionRecord;
  if (record.ExceptionCode != DBG_PRINTEXCEPTION_C || debugTexts == nullptr)
    return EXCEPTION_CONTINUE_SEARCH;
  debugTexts->emplace_back(reinterpret_cast<const char*>(record.ExceptionInformation[1]),
                           static_cast<std::size_t>(record.ExceptionInformation[0]));
  return EXCEPTION_CONTINUE_EXECUTION;
}

TEST(DebugOutputTest, TextReachesADebugger) {
  std::vector<std::string> texts;
  debugTexts = &texts;
  void* handler = AddVectoredExceptionHandler(1, CatchDebugText);
  ASSERT_NE(handler, nullptr);
  Win32DebugOutput debug;
  debug.Write("velmorastine: dartboard lost\n");
  RemoveVectoredExceptionHandler(handler);
  debugTexts = nullptr;
  // The length counts the terminating zero.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_STREQ(texts[0].c_str(), "velmorastine: dartboard lost\n");
}

// The first BeginPeriod asks that the timer resolution be kept while no
// window shows: where Windows (or Wine) has no such call or refuses it,
// one line says so; a later period asks nothing more.
TEST(ClockTest, TheFirstPeriodAsksOnceToKeepTheTimerResolution) {
  struct Lines final : public DebugOutput {
    void Write(const char* text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
  } debug;
  Win32Clock clock(&debug);
  clock.BeginPeriod();
  clock.EndPeriod();
  const std::size_t first = debug.lines.size();
  clock.BeginPeriod();
  clock.EndPeriod();
  EXPECT_LE(first, 1u);
  EXPECT_EQ(debug.lines.size(), first) << "asked once a run";
  for (const std::string& line : debug.lines) {
    EXPECT_EQ(line.rfind("velmorastine: SetProcessInformation", 0), 0u) << line;
    EXPECT_NE(line.find("the timer resolution may be throttled\n"), std::string::npos) << line;
  }
  std::printf("[ info     ] the opt-out under this system: %s",
              first == 0 ? "taken\n" : debug.lines[0].c_str());
}

// ----------------------------------------------------------------- cursor

TEST(CursorTest, ScreenPointBecomesClientPoint) {
  TestWindow window(120, 70);
  ASSERT_NE(window.handle(), nullptr);
  POINT origin{0, 0};
  ASSERT_TRUE(ClientToScreen(window.handle(), &origin));
  Win32Cursor cursor;
  Point point{origin.x + 15, origin.y + 25};
  ASSERT_TRUE(cursor.ScreenToClient(window.handle(), &point));
  EXPECT_EQ(point.x, 15);
  EXPECT_EQ(point.y, 25);
}

TEST(CursorTest, PositionIsTheSystemCursor) {
  ASSERT_TRUE(SetCursorPos(33, 44));
  Win32Cursor cursor;
  Point screen{-1, -1};
  ASSERT_TRUE(cursor.GetCursorPos(&screen));
  POINT expected;
  ASSERT_TRUE(GetCursorPos(&expected));
  EXPECT_EQ(screen.x, expected.x);
  EXPECT_EQ(screen.y, expected.y);
}

// ------------------------------------------------------------- key sender

struct HookedKey {
  DWORD vkCode;
  DWORD scanCode;
  bool extended;
  bool up;
  bool injected;
};
std::vector<HookedKey>& hookedKeys() {
  static std::vector<HookedKey> keys;
  return keys;
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    hookedKeys().push_back({key->vkCode, key->scanCode, (key->flags & LLKHF_EXTENDED) != 0,
                            (key->flags & LLKHF_UP) != 0, (key->flags & LLKHF_INJECTED) != 0});
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(KeySenderTest, SendsDownThenUpWithTheScanCodeAndFlag) {
  struct Row {
    KeyStroke stroke;
    const char* note;
  } rows[] = {
      {{VK_F8, 0x42, false}, "F8"},
      {{VK_PRIOR, 0x49, true}, "PgUp: extended"},
      {{VK_F7, 0, false}, "no scan code, as a bare stroke"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardHook, GetModuleHandleA(nullptr), 0);
    ASSERT_NE(hook, nullptr);
    hookedKeys().clear();
    Win32KeySender keys;
    keys.KeyDown(r.stroke);
    keys.KeyUp(r.stroke);
    PumpFor(200);
    UnhookWindowsHookEx(hook);

    ASSERT_EQ(hookedKeys().size(), 2u);
    for (const HookedKey& k : hookedKeys()) {
      EXPECT_EQ(k.vkCode, static_cast<DWORD>(r.stroke.virtualKey));
      EXPECT_EQ(k.scanCode, static_cast<DWORD>(r.stroke.scanCode));
      EXPECT_EQ(k.extended, r.stroke.extended);
      EXPECT_TRUE(k.injected);
    }
    EXPECT_FALSE(hookedKeys()[0].up);
    EXPECT_TRUE(hookedKeys()[1].up);
  }
}

// The layout of the test display (US): the character keys where a PC
// keyboard has them, as DirectInput numbers them.
TEST(KeyLayoutTest, PlacesTheCharacterKeys) {
  struct Row {
    std::uint8_t virtualKey;
    std::uint32_t scanCode;
    const char* note;
  } rows[] = {
      {'A', 0x1E, "DIK_A"},
      {'O', 0x18, "DIK_O"},
      {'0', 0x0B, "DIK_0"},
      {'1', 0x02, "DIK_1"},
      {VK_OEM_PERIOD, 0x34, "DIK_PERIOD"},
      {VK_OEM_2, 0x35, "DIK_SLASH"},
  };
  Win32KeyLayout layout;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.note);
    EXPECT_EQ(layout.ScanCodeOf(r.virtualKey), r.scanCode);
  }
}

}  // namespace

// ------------------------------------------------------------ run at logon

namespace {

constexpr char RunKeyPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The test runs in a Wine prefix of its own; the entry is removed again.
class RunAtLogonTest : public testing::Test {
 protected:
  void TearDown() override { logon_.Delete(); }

  std::string Read(bool* present) {
    char text[64] = "unchanged";
    const Failure failure = logon_.Read(text, sizeof text, present);
    EXPECT_FALSE(failure.failed()) << failure.call;
    return text;
  }
  void SetRaw(DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, RunKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "velmorastine", 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  Win32RunAtLogon logon_;
};

}  // namespace

TEST_F(RunAtLogonTest, WrittenReadBackAndDeleted) {
  ASSERT_FALSE(logon_.Delete().failed()) << "a missing entry deletes fine";
  bool present = true;
  EXPECT_EQ(Read(&present), "");
  EXPECT_FALSE(present);

  ASSERT_FALSE(logon_.Write("\"C:\\Darts\\velmorastine.exe\"").failed());
  EXPECT_EQ(Read(&present), "\"C:\\Darts\\velmorastine.exe\"");
  EXPECT_TRUE(present);

  ASSERT_FALSE(logon_.Delete().failed());
  EXPECT_EQ(Read(&present), "");
  EXPECT_FALSE(present);
  EXPECT_FALSE(logon_.Delete().failed()) << "deleting it again is no failure";
}

TEST_F(RunAtLogonTest, AnEntryThatCannotNameThisExeReadsAsPresentAndEmpty) {
  struct Row {
    const char* note;
    DWORD type;
    std::string data;
  };
  const Row rows[] = {
      {"not text", REG_DWORD, std::string("\x01\x00\x00\x00", 4)},
      {"longer than the buffer", REG_SZ, std::string(100, 'a') + '\0'},
      {"text without its zero", REG_SZ, "\"C:\\v.exe\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    SetRaw(row.type, row.data.data(), static_cast<DWORD>(row.data.size()));
    bool present = false;
    const std::string text = Read(&present);
    EXPECT_TRUE(present);
    if (row.type == REG_SZ && row.data.size() < 64)
      EXPECT_EQ(text, row.data) << "ends at its own end";
    else
      EXPECT_EQ(text, "");
  }
}

// A saved map's file: the folder made when missing (and taken as it is
// when there), a file written whole, never over one that is there unless
// asked to replace it.
TEST_F(FolderFilesTest, MakesTheFolderAndWritesAFileWholeReplacingOnlyWhenAsked) {
  Win32FolderFiles folder;
  const std::string maps = dir_ + "\\maps";
  const std::string path = maps + "\\game.ini";
  const auto contents = [&] { return FileBytes(path); };
  EXPECT_EQ(folder.MakeFolder(maps.c_str()), 0u);
  EXPECT_EQ(folder.MakeFolder(maps.c_str()), 0u) << "there already";
  const char first[] = "[game.exe]\r\nSI20=A\r\n";
  EXPECT_EQ(folder.WriteWhole(path.c_str(), first, sizeof first - 1, false), 0u);
  EXPECT_EQ(contents(), first);
  const char second[] = "[game.exe]\r\nT20=B\r\n";
  EXPECT_EQ(folder.WriteWhole(path.c_str(), second, sizeof second - 1, false),
            FolderFiles::AlreadyThere);
  EXPECT_EQ(contents(), first) << "left as it was";
  EXPECT_EQ(folder.WriteWhole(path.c_str(), second, sizeof second - 1, true), 0u);
  EXPECT_EQ(contents(), second) << "replaced whole, nothing of the longer text left";
  EXPECT_NE(folder.MakeFolder(path.c_str()), 0u) << "a file of the folder's name is no folder";
  EXPECT_NE(folder.WriteWhole((maps + "\\no\\game.ini").c_str(), first, 4, false), 0u)
      << "no folder to write into";
  DeleteFileA(path.c_str());
  RemoveDirectoryA(maps.c_str());
}

// ---------------------------------------------------------- throw log file

// The throw log's file: made when missing and its size told, appended to
// at its end, read meanwhile by another program (a spreadsheet), never
// written by one, and a file that cannot be made answers the system's
// error.
using ThrowLogFileTest = ProfileStoreTest;

TEST_F(ThrowLogFileTest, OpensAtTheEndAppendsWholeAndLetsOthersOnlyRead) {
  const std::string path = dir_ + "\\2024-05.csv";
  const auto contents = [&] { return FileBytes(path); };
  {
    Win32ThrowLogFile log;
    std::uint64_t size = 7;
    ASSERT_EQ(log.Open(path.c_str(), &size), 0u);
    EXPECT_EQ(size, 0u) << "made empty";
    EXPECT_EQ(log.Append("head\r\n", 6), 0u);
    EXPECT_EQ(log.Append("row 1\r\n", 7), 0u);
    EXPECT_EQ(contents(), "head\r\nrow 1\r\n") << "readable while it is open";
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "no other program writes it meanwhile";
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  }  // closed with the object
  Win32ThrowLogFile log;
  std::uint64_t size = 0;
  ASSERT_EQ(log.Open(path.c_str(), &size), 0u);
  EXPECT_EQ(size, 13u) << "there already: its size";
  EXPECT_EQ(log.Append("row 2\r\n", 7), 0u);
  log.Close();
  log.Close();
  EXPECT_EQ(contents(), "head\r\nrow 1\r\nrow 2\r\n") << "appended at the end";
  EXPECT_NE(log.Append("row 3\r\n", 7), 0u) << "no file open";

  const std::string nowhere = dir_ + "\\missing\\2024-05.csv";
  EXPECT_EQ(log.Open(nowhere.c_str(), &size), static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND));
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(log.Open(path.c_str(), &size), static_cast<std::uint32_t>(ERROR_SHARING_VIOLATION))
      << "a program that lets others only read holds it";
  CloseHandle(held);
  DeleteFileA(path.c_str());
}

// A path in the ANSI code page reaches the wide call as the same name.
TEST_F(ThrowLogFileTest, AnAnsiPathNamesTheSameFile) {
  char name[8] = {};
  BOOL lost = FALSE;
  if (WideCharToMultiByte(CP_ACP, 0, L"\x00E9t\x00E9", -1, name, sizeof name, nullptr, &lost) ==
          0 ||
      lost)
    GTEST_SKIP() << "the ANSI code page has no U+00E9";
  const std::string path = dir_ + "\\" + name + ".csv";
  Win32ThrowLogFile log;
  std::uint64_t size = 0;
  ASSERT_EQ(log.Open(path.c_str(), &size), 0u);
  log.Close();
  EXPECT_NE(
      GetFileAttributesW((std::wstring(dir_.begin(), dir_.end()) + L"\\\x00E9t\x00E9.csv").c_str()),
      INVALID_FILE_ATTRIBUTES);
  DeleteFileA(path.c_str());
}

}  // namespace velmorastine
