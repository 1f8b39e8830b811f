// The window in front and its process, and the game maps' section reading,
// against the real calls; with the figure of what a stroke's look costs.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dart/program_in_front.h"
#include "platform/win32/win32_platform.h"
#include "settings/game_maps.h"
#include "settings/settings.h"
#include "settings/settings_problems.h"
#include "settings/value_text.h"
#include "test_window.h"

namespace velmorastine {

namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

std::string OwnPath() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

// The utility's own process and a child it starts are opened, named and
// read at the utility's own level: neither reads as higher. Wine has no
// integrity levels, so a higher one is left to the host tests.
TEST(ForegroundTest, OwnProcessAndAChildReadAsNotHigher) {
  Win32Foreground foreground;
  Win32ModulePath codePage;
  std::uint32_t own = 0;
  const bool ownRead = foreground.OwnIntegrity(&own);
  std::printf("own integrity: %s 0x%lX\n", ownRead ? "read" : "unread",
              static_cast<unsigned long>(own));

  char path[ForegroundPathCapacity];
  const ProcessFacts self = foreground.Process(GetCurrentProcessId(), path, sizeof path);
  EXPECT_TRUE(self.opened);
  EXPECT_TRUE(self.named);
  EXPECT_EQ(Lower(path), Lower(OwnPath()));
  EXPECT_EQ(self.tokenRead, ownRead);
  EXPECT_FALSE(RunsHigher(self, ownRead, own));

  // A child, held suspended so it does nothing while it is looked at.
  std::string commandLine = "\"" + OwnPath() + "\" --gtest_list_tests";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                             nullptr, nullptr, &startup, &child));
  const ProcessFacts started = foreground.Process(child.dwProcessId, path, sizeof path);
  TerminateProcess(child.hProcess, 0);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_TRUE(started.opened);
  EXPECT_STREQ(FileNameOf(path, codePage), FileNameOf(OwnPath().c_str(), codePage));
  EXPECT_FALSE(RunsHigher(started, ownRead, own));

  // A process that is gone cannot be opened: nothing is known of it.
  const ProcessFacts gone = foreground.Process(0xFFFFFFF0u, path, sizeof path);
  EXPECT_FALSE(gone.opened);
  EXPECT_STREQ(path, "");
}

// The programs running now: a child with a window of its own is listed by
// its full path, the utility's own process never; the system's folders are
// the system's.
TEST(ProgramListTest, ListsOtherProgramsWindowsButNeverItsOwn) {
  Win32ProgramList programs;
  // Whether the list names this very program (in another process).
  const auto listsOwnPath = [&programs]() {
    struct Search {
      std::string own;
      bool found;
    } search{Lower(OwnPath()), false};
    programs.ForEachVisibleProgram(
        [](void* context, const char* path) {
          auto* s = static_cast<Search*>(context);
          s->found = s->found || Lower(path) == s->own;
          return !s->found;
        },
        &search);
    return search.found;
  };
  TestWindow window;
  ShowWindow(window.handle(), SW_SHOW);
  EXPECT_FALSE(listsOwnPath()) << "the utility's own window";

  std::string commandLine = "\"" + OwnPath() + "\" --gtest_filter=ProgramListTest.ShowAWindow";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &child));
  bool childListed = false;
  for (int tries = 0; tries < 200 && !childListed; ++tries) {
    childListed = listsOwnPath();
    if (!childListed) Sleep(50);
  }
  TerminateProcess(child.hProcess, 0);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_TRUE(childListed) << "another process's window, by its whole path";

  char folders[ProgramList::SystemFolderCount][260];
  programs.SystemFolders(folders);
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  EXPECT_STREQ(folders[0], windows);
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  EXPECT_STREQ(folders[1], system);
}

// The child of the test above: a window of its own, shown until it is
// ended. Run alone it ends after a few seconds.
TEST(ProgramListTest, ShowAWindow) {
  if (std::string(GetCommandLineA()).find("ProgramListTest.ShowAWindow") == std::string::npos)
    GTEST_SKIP() << "the other test's child";
  TestWindow window;
  ShowWindow(window.handle(), SW_SHOW);
  for (int i = 0; i < 100; ++i) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(50);
  }
}

TEST(ForegroundTest, WindowInFrontGivesItsProcessAndTitle) {
  TestWindow window;
  ShowWindow(window.handle(), SW_SHOW);
  SetWindowTextA(window.handle(), "Darts Online - round 3");
  SetForegroundWindow(window.handle());
  Win32Foreground foreground;
  ASSERT_EQ(foreground.Window(), window.handle());
  EXPECT_EQ(foreground.ProcessId(window.handle()), GetCurrentProcessId());
  char title[ForegroundTitleCapacity];
  foreground.Title(window.handle(), title, sizeof title);
  EXPECT_STREQ(title, "Darts Online - round 3");
  foreground.Title(window.handle(), title, 6);
  EXPECT_STREQ(title, "Darts") << "cut to its buffer";

  // A window that is gone: no process, no title.
  HWND goneWindow = window.handle();
  {
    TestWindow other;
    goneWindow = other.handle();
  }
  EXPECT_EQ(foreground.ProcessId(goneWindow), 0u);
  foreground.Title(goneWindow, title, sizeof title);
  EXPECT_STREQ(title, "");
}

// ----------------------------------------------------- maps from the file

// The module path of the settings tests: an executable in a folder of the
// test's own.
class FolderModule final : public ModulePath {
 public:
  std::string path;
  std::uint32_t FileName(char* buffer, std::uint32_t size) override {
    lstrcpynA(buffer, path.c_str(), static_cast<int>(size));
    return static_cast<std::uint32_t>(path.size());
  }
  bool IsLeadByte(std::uint8_t byte) override { return IsDBCSLeadByte(byte) != FALSE; }
  void ToUtf8(const char* text, char* utf8, std::uint32_t capacity) override {
    lstrcpynA(utf8, text, static_cast<int>(capacity));
  }
};

class NoDebug final : public DebugOutput {
 public:
  void Write(const char*) override {}
};

class GameMapFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
    dir_ = std::string(temp) + "velmorastine_maps_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir_.c_str(), nullptr);
    module_.path = dir_ + "\\velmorastine.exe";
    ini_ = dir_ + "\\velmorastine.ini";
  }
  void TearDown() override {
    DeleteFileA(ini_.c_str());
    RemoveDirectoryA(dir_.c_str());
  }
  void Write(const std::string& text) {
    FILE* file = std::fopen(ini_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
  }
  void Load() { LoadGameMaps(*maps_, *text_, store_, module_, debug_); }

  Win32ProfileStore store_;
  FolderModule module_;
  NoDebug debug_;
  std::string dir_, ini_;
  std::unique_ptr<GameMaps> maps_ = std::make_unique<GameMaps>();
  std::unique_ptr<GameMapsText> text_ = std::make_unique<GameMapsText>();
};

// A map's value text gives what the same text gives under [KEYCODE]: a
// number as GetPrivateProfileIntA reads it, anything else as a key's name;
// one no key has is no key of the map's, which passes it on down the
// chain. The sections call hands the lines over raw, and the map's reading
// must come to the same code.
TEST_F(GameMapFileTest, MapValuesReadAsTheProfileApiReadsKeyValues) {
  const char* const texts[] = {"65",    " 66 ",  "\"67\"", "'68'",      "0x45",           "-1",
                               "12abc", "+7",    "0b101",  "0o17",      "  0x1F  ; note", "\"70",
                               "F8",    "num 5", "Foo",    "4294967295"};
  for (const char* value : texts) {
    SCOPED_TRACE(value);
    Write(std::string("[KEYCODE]\r\nSI20=") + value + "\r\n[game.exe]\r\nSI20=" + value + "\r\n");
    Load();
    ASSERT_EQ(maps_->count, 1);
    char text[64];
    store_.ReadString("KEYCODE", "SI20", "", text, sizeof text, ini_.c_str());
    const KeyValue asKeyCode = ReadKeyValue(text, 79);
    ASSERT_EQ(maps_->maps[0].hasKey[0], asKeyCode.kind != KeyValueKind::Unknown);
    if (!maps_->maps[0].hasKey[0]) continue;
    const std::int32_t want = asKeyCode.kind == KeyValueKind::Number
                                  ? store_.ReadInt("KEYCODE", "SI20", 79, ini_.c_str())
                                  : asKeyCode.code;
    EXPECT_EQ(maps_->maps[0].keyCodes[0], want);
  }
}

TEST_F(GameMapFileTest, SectionsOfARealFile) {
  std::string text = "; comment\r\n[CONFIG]\r\nKeyOnTime=30\r\n[KEYCODE]\r\nSI20=65\r\n";
  for (int i = 0; i < 300; ++i) text += "[junk" + std::to_string(i) + "]\r\nx=1\r\n";
  text +=
      "[.exe]\r\nSI20=1\r\n[title:]\r\nSI20=2\r\n[" + std::string(261, 'n') + ".exe]\r\nSI20=3\r\n";
  text += "[  Game.EXE  ]\r\n; SI20=4\r\n  si20 =  66 \r\nKeyOnTime=50\r\nnot a line\r\n";
  text += "[title:Darts Online]\r\nT20=67\r\n[empty.exe]\r\n";
  // A key whose first line is empty, or quotes alone: the API's reading
  // gives the default, and the map lists no key.
  text += "[plain]\r\nD20=\r\nD20=5\r\nD14=\"\"\r\n[blank.exe]\r\nD20=\r\nD20=5\r\nD14=\"\"\r\n";
  Write(text);
  Load();
  EXPECT_EQ(store_.ReadInt("plain", "D20", 76, ini_.c_str()), 76);
  ASSERT_EQ(maps_->count, 4);
  EXPECT_FALSE(maps_->maps[3].hasKey[16]);
  EXPECT_EQ(store_.ReadInt("plain", "D14", 191, ini_.c_str()), 191) << "quotes alone";
  EXPECT_FALSE(maps_->maps[3].hasKey[18]);
  maps_->count = 3;
  ASSERT_EQ(maps_->count, 3);
  EXPECT_STREQ(maps_->maps[0].section, "Game.EXE") << "blanks around the name dropped";
  EXPECT_EQ(maps_->maps[0].keyCodes[0], 66);
  EXPECT_EQ(maps_->maps[0].KeyOnTime, 50);
  int listed = 0;
  for (bool has : maps_->maps[0].hasKey) listed += has;
  EXPECT_EQ(listed, 1) << "the comment lists no key";
  EXPECT_EQ(maps_->maps[1].kind, GameMapKind::Title);
  EXPECT_TRUE(maps_->maps[1].hasKey[24]);
  EXPECT_STREQ(maps_->maps[2].section, "empty.exe");
  EXPECT_FALSE(maps_->maps[2].hasKeyOnTime);
}

// The maps folder as the real listing and profile API read it: the
// settings file's maps first, then each file's in name order; a section
// seen already and a file another program holds unshared are told.
TEST_F(GameMapFileTest, TheMapsFolderIsReadAfterTheSettingsFile) {
  Write("[KEYCODE]\r\nSI20=65\r\n[game.exe]\r\nSI20=66\r\n");
  const std::string maps = dir_ + "\\maps\\";
  ASSERT_TRUE(CreateDirectoryA(maps.c_str(), nullptr));
  const struct {
    const char* name;
    const char* text;
  } files[] = {
      {"b.ini", "[game2.exe]\r\nSI20=67\r\n[GAME.exe]\r\nSI20=68\r\n"},
      {"A.ini", "[title:Lobby]\r\nSI20=69\r\n"},
      {"held.ini", "[held.exe]\r\nSI20=70\r\n"},
      {"notes.txt", "[notes.exe]\r\nSI20=71\r\n"},
  };
  for (const auto& f : files) {
    FILE* file = std::fopen((maps + f.name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(f.text, file);
    std::fclose(file);
  }
  HANDLE held = CreateFileA((maps + "held.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Win32FolderFiles folder;
  auto problems = std::make_unique<SettingsProblems>();
  ClearProblems(*problems);
  LoadGameMaps(*maps_, *text_, store_, module_, debug_, problems.get(), &folder);
  CloseHandle(held);
  for (const auto& f : files) DeleteFileA((maps + f.name).c_str());
  RemoveDirectoryA(maps.c_str());

  ASSERT_EQ(maps_->count, 3);
  EXPECT_STREQ(maps_->maps[0].section, "game.exe");
  EXPECT_STREQ(maps_->maps[0].file, "");
  EXPECT_EQ(maps_->maps[0].keyCodes[0], 66) << "the first one counts";
  EXPECT_STREQ(maps_->maps[1].section, "title:Lobby");
  EXPECT_STREQ(maps_->maps[1].file, "A.ini");
  EXPECT_STREQ(maps_->maps[2].section, "game2.exe");
  EXPECT_EQ(maps_->maps[2].keyCodes[0], 67);
  ASSERT_EQ(problems->count, 2);
  EXPECT_EQ(problems->items[0].kind, ProblemKind::SectionTwice);
  EXPECT_STREQ(problems->items[0].found, "maps\\b.ini");
  EXPECT_EQ(problems->items[1].kind, ProblemKind::MapFileUnreadable);
  EXPECT_STREQ(problems->items[1].found, "maps\\held.ini");
}

// ------------------------------------------------------------------ cost

// What choosing a map costs a stroke, for the notes: the look at the window
// in front (three calls in a window seen before, the process's look too in
// a new one) and the choice among 64 maps. Printed, never asserted.
TEST_F(GameMapFileTest, CostOfAStrokesLook) {
  std::string text;
  for (int i = 0; i < MaxGameMaps - 1; ++i)
    text += "[title:no such title " + std::to_string(i) + "]\r\nSI20=1\r\n";
  text += "[win32_tests.exe]\r\nSI20=66\r\n";
  Write(text);
  Load();
  ASSERT_EQ(maps_->count, MaxGameMaps);

  TestWindow window;
  ShowWindow(window.handle(), SW_SHOW);
  SetWindowTextA(window.handle(), "a darts game");
  SetForegroundWindow(window.handle());
  Win32Foreground foreground;
  Win32ModulePath codePage;
  auto timed = [&](bool anew) {
    constexpr int Rounds = 2000;
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    ForegroundReader reader;
    const GameMap* chosen = nullptr;
    QueryPerformanceCounter(&begin);
    for (int i = 0; i < Rounds; ++i) {
      if (anew) reader = ForegroundReader();
      chosen = SelectGameMap(*maps_, reader.Read(foreground, codePage).program);
    }
    QueryPerformanceCounter(&end);
    EXPECT_NE(chosen, nullptr);
    return 1e6 * static_cast<double>(end.QuadPart - begin.QuadPart) /
           static_cast<double>(frequency.QuadPart) / Rounds;
  };
  std::printf(
      "stroke's look and choice among 64 maps: %.1f us in a window seen before, "
      "%.1f us in a window seen anew\n",
      timed(false), timed(true));
}

}  // namespace

}  // namespace velmorastine
