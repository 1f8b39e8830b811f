// The board window against the real calls, under Wine: made in steps on
// first show, its status line's and problems line's texts, the key presses
// and activation it forwards to its model as the system delivers them, and
// how it hides. What it paints is left to the end-to-end tests'
// screenshots.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "board_window/status.h"
#include "board_window/view.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "settings/settings.h"
#include "settings/settings_problems.h"
#include "ui/win32/board_window/popups.h"
#include "ui/win32/board_window/window.h"
#include "ui/win32/dpi.h"

namespace velmorastine {

namespace {

const int T20 = ButtonNamed("T20");

class BoardWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetModifiers(false, false);
    board_.Close();
    for (const wchar_t* name :
         {L"velmorastine.board", L"velmorastine.problems", L"velmorastine.title"})
      UnregisterClassW(name, GetModuleHandleW(nullptr));
  }
  // Handles the messages queued, the window's set-up steps among them,
  // until the condition holds or two seconds pass.
  template <class Condition>
  static bool PumpUntil(Condition condition) {
    const DWORD start = GetTickCount();
    while (!condition()) {
      if (GetTickCount() - start > 2000) return false;
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      Sleep(1);
    }
    return true;
  }
  HWND Shown() {
    board_.Show(&view_);
    const HWND window = static_cast<HWND>(board_.Handle());
    EXPECT_TRUE(PumpUntil([&] { return window != nullptr && IsWindowVisible(window); }));
    return window;
  }
  static std::wstring TextOf(HWND control) {
    wchar_t text[1200] = L"";
    GetWindowTextW(control, text, 1200);
    return text;
  }
  static std::wstring StatusText(HWND window) { return TextOf(GetDlgItem(window, 2)); }
  // A key as the system delivers it: its scan code, the extended bit, the
  // Alt bit (Alt is held), and for a release the previous-state and
  // transition bits.
  static LPARAM KeyBits(UINT scanCode, bool extended, bool alt = false, bool up = false) {
    return 1 | (static_cast<LPARAM>(scanCode) << 16) | (extended ? LPARAM{1} << 24 : 0) |
           (alt ? LPARAM{1} << 29 : 0) | (up ? (LPARAM{1} << 30) | (LPARAM{1} << 31) : 0);
  }
  // The modifiers as the thread's key state holds them.
  static void SetModifiers(bool ctrl, bool alt) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = ctrl ? 0x80 : 0;
    keys[VK_MENU] = keys[VK_LMENU] = alt ? 0x80 : 0;
    SetKeyboardState(keys);
  }
  void SelectByTeaching(int button) {
    view_.SetTeachMode(true);
    view_.NoteDart({button, 190, nullptr, DartFate::BoardWindowInFront}, true);
  }

  Settings settings_ = DefaultSettings();
  FakeProfileStore profile_;
  FakeModulePath module_;
  FakeClock clock_;
  BoardView view_{settings_, nullptr, profile_, module_, clock_};
  Win32BoardWindow board_{GetModuleHandleW(nullptr)};
};

TEST_F(BoardWindowTest, MadeInStepsOnFirstShowAndFollowsItsModel) {
  EXPECT_EQ(board_.Handle(), nullptr) << "nothing before the player asks";
  board_.Refresh();  // no window: nothing to do
  board_.Show(&view_);
  const HWND window = static_cast<HWND>(board_.Handle());
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window)) << "shown by the last of its steps, a turn each";
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(window) != FALSE; }));
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  EXPECT_STREQ(name, L"velmorastine.board");
  EXPECT_NE(TextOf(window).find(L"velmorastine 0.90 "), std::wstring::npos)
      << "the version in the title";
  EXPECT_EQ(Shown(), window) << "showing again keeps the one window";

  EXPECT_EQ(StatusText(window).find(L"Dartboard ready"), 0u);
  view_.NoteDart({T20, 190, "KEYCODE", DartFate::Sent}, false);
  board_.Refresh();
  EXPECT_NE(StatusText(window).find(L"Last dart: T20, . (190), [KEYCODE], sent"),
            std::wstring::npos);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, 3))) << "no problems, no problems line";
}

// Shift, Ctrl and Alt come as one code for both sides, on their release;
// Alt and F10 come as system keys.
TEST_F(BoardWindowTest, AKeyPressBecomesTheSelectedSegmentsKey) {
  struct Row {
    const char* note;
    UINT message;
    WPARAM key;
    UINT scanCode;
    bool extended;
    std::int32_t code;
    const char* written;
  } const rows[] = {
      {"right Shift", WM_KEYDOWN, VK_SHIFT, 0x36, false, 0xA1, "Right Shift"},
      {"left Ctrl", WM_KEYDOWN, VK_CONTROL, 0x1D, false, 0xA2, "Left Ctrl"},
      {"right Alt", WM_SYSKEYDOWN, VK_MENU, 0x38, true, 0xA5, "Right Alt"},
      {"F10", WM_SYSKEYDOWN, VK_F10, 0x44, false, 0x79, "F10"},
  };
  const HWND window = Shown();
  ASSERT_NE(window, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    SelectByTeaching(T20);
    const bool alt = row.key == VK_MENU;
    EXPECT_EQ(SendMessageW(window, row.message, row.key, KeyBits(row.scanCode, row.extended, alt)),
              0);
    const UINT up = row.message == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP;
    EXPECT_EQ(SendMessageW(window, up, row.key, KeyBits(row.scanCode, row.extended, false, true)),
              0);
    EXPECT_EQ(settings_.keyCodes[T20], row.code);
    EXPECT_EQ(profile_.Find("KEYCODE", "T20")->text, row.written);
    EXPECT_TRUE(IsWindowVisible(window));
  }
}

TEST_F(BoardWindowTest, KeysThatKeepTheirMeaningAndDeactivationEndASelection) {
  const HWND window = Shown();
  ASSERT_NE(window, nullptr);
  struct Row {
    const char* note;
    bool ctrl;
    UINT message;
    WPARAM key;
    UINT scanCode;
  } const rows[] = {
      {"Alt+Tab", false, WM_SYSKEYDOWN, VK_TAB, 0x0F},
      {"Ctrl+A", true, WM_KEYDOWN, 'A', 0x1E},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    SelectByTeaching(T20);
    SetModifiers(row.ctrl, !row.ctrl);
    SendMessageW(window, row.message, row.key, KeyBits(row.scanCode, false, !row.ctrl));
    SetModifiers(false, false);
    EXPECT_EQ(view_.Selected(), -1);
    EXPECT_EQ(profile_.Find("KEYCODE", "T20"), nullptr) << "nothing written";
  }
  SelectByTeaching(T20);
  SendMessageW(window, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(view_.Selected(), -1) << "another window to the front ends the selection";
  EXPECT_NE(StatusText(window).find(L"Not changed."), std::wstring::npos);

  // The keyboard's menu mode would run a loop of its own: it is never
  // entered (this call would not return until the menu closed).
  EXPECT_EQ(SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
  EXPECT_TRUE(profile_.calls.empty());
}

TEST_F(BoardWindowTest, CtrlZUndoesAndTheTeachBoxFollowsTheModel) {
  const HWND window = Shown();
  ASSERT_NE(window, nullptr);
  SelectByTeaching(T20);
  SendMessageW(window, WM_KEYDOWN, VK_F7, KeyBits(0x41, false));
  EXPECT_EQ(profile_.Find("KEYCODE", "T20")->text, "F7");
  board_.Refresh();
  EXPECT_EQ(SendMessageW(GetDlgItem(window, 4), BM_GETCHECK, 0, 0), BST_CHECKED);
  SetModifiers(true, false);
  SendMessageW(window, WM_KEYDOWN, 'Z', KeyBits(0x2C, false));
  SetModifiers(false, false);
  EXPECT_EQ(profile_.Find("KEYCODE", "T20"), nullptr) << "the key was missing: it goes again";
  EXPECT_EQ(settings_.keyCodes[T20], 190);

  SendMessageW(GetDlgItem(window, 4), BM_CLICK, 0, 0);
  EXPECT_FALSE(view_.Teaching()) << "the box turns teach mode off";
}

TEST_F(BoardWindowTest, TheProblemsLineCountsAndItsClickListsThem) {
  auto problems = std::make_unique<SettingsProblems>();
  ClearProblems(*problems);
  AddProblem(problems.get(), ProblemKind::NoSuchKey, "KEYCODE", "SI20", "Foo", "O (79)");
  AddProblem(problems.get(), ProblemKind::NotANumber, "CONFIG", "KeyOnTime", "abc", "10");
  view_.SetProblems(problems.get());
  const HWND window = Shown();
  ASSERT_NE(window, nullptr);
  const HWND line = GetDlgItem(window, 3);
  EXPECT_TRUE(IsWindowVisible(line));
  EXPECT_EQ(TextOf(line).find(L"2 problems in velmorastine.ini"), 0u);

  SendMessageW(window, WM_COMMAND, MAKEWPARAM(3, STN_CLICKED), reinterpret_cast<LPARAM>(line));
  const HWND list = FindWindowW(L"velmorastine.problems", nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(GetWindow(list, GW_OWNER), window) << "a window of the board's own";
  EXPECT_EQ(TextOf(GetDlgItem(list, 1)),
            L"[KEYCODE] SI20=Foo: no such key; O (79) is used.\r\n"
            L"[CONFIG] KeyOnTime=abc: not a number; 10 is used.");
}

// A popup moved to a screen of another DPI takes the size the system
// suggests, and its font and its controls come at the new DPI.
TEST_F(BoardWindowTest, ThePopupsFollowAChangeOfDpi) {
  const HWND board = Shown();
  ASSERT_NE(board, nullptr);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const struct {
    const char* note;
    HWND popup;
    int editHeight;  // at 144 DPI; 0: the edit fills the window
  } rows[] = {
      {"the problems list", ShowProblems(instance, board, nullptr, "one problem"), 0},
      {"the title question", AskTitle(instance, board, nullptr), Scale(144, 24)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.note);
    ASSERT_NE(row.popup, nullptr);
    RECT suggested = {100, 100, 100 + 900, 100 + 450};
    EXPECT_EQ(SendMessageW(row.popup, MessageDpiChanged, MAKEWPARAM(144, 144),
                           reinterpret_cast<LPARAM>(&suggested)),
              0);
    RECT at = {};
    GetWindowRect(row.popup, &at);
    EXPECT_TRUE(EqualRect(&at, &suggested)) << "the place and size suggested";
    const HWND edit = GetDlgItem(row.popup, 1);
    LOGFONTW font = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -Scale(144, 12)) << "the message font at 144 DPI";
    RECT client = {}, placed = {};
    GetClientRect(row.popup, &client);
    GetWindowRect(edit, &placed);
    EXPECT_EQ(placed.bottom - placed.top, row.editHeight != 0 ? row.editHeight : client.bottom);
  }
}

// A WM_SIZE of the size the window has makes no font and draws no face:
// a flood of them is handled at once. The figure is printed, never judged.
TEST_F(BoardWindowTest, AFloodOfOneSizeIsCheap) {
  const HWND window = Shown();
  ASSERT_NE(window, nullptr);
  RECT client;
  GetClientRect(window, &client);
  const DWORD start = GetTickCount();
  for (int i = 0; i < 20000; ++i)
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  std::printf("20000 WM_SIZE of one size: %lu ms\n",
              static_cast<unsigned long>(GetTickCount() - start));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(StatusText(window).find(L"Dartboard ready"), 0u);
}

TEST_F(BoardWindowTest, EscOrTheCloseBoxHidesItAndCallsOffAKeyAwaited) {
  HWND window = Shown();
  ASSERT_NE(window, nullptr);
  SelectByTeaching(T20);
  SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, KeyBits(0x01, false));
  EXPECT_EQ(view_.Prompt(), BoardPrompt::Cancelled) << "the first Esc cancels";
  SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, KeyBits(0x01, false));
  EXPECT_FALSE(view_.Teaching()) << "the next one ends teach mode";
  EXPECT_TRUE(IsWindowVisible(window));
  SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, KeyBits(0x01, false));
  EXPECT_FALSE(IsWindowVisible(window)) << "the one after hides the window";
  EXPECT_FALSE(board_.InFront());

  window = Shown();
  SelectByTeaching(T20);
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(IsWindow(window)) << "hidden, not destroyed";
  EXPECT_EQ(view_.Selected(), -1);
  EXPECT_FALSE(view_.Teaching());
  EXPECT_EQ(view_.Prompt(), BoardPrompt::Cancelled);
  EXPECT_TRUE(profile_.calls.empty()) << "no key was written";

  board_.Close();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(board_.Handle(), nullptr);
}

}  // namespace

}  // namespace velmorastine
