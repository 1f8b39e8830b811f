// The board window against the real calls, under Wine: made once, its
// status line's text, the key presses it forwards to its model as the
// system delivers them, and how it hides. What it paints is left to the
// end-to-end tests' screenshots.
#include "ui/win32/board_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "app/board_view.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "settings/settings.h"

namespace {

constexpr int T20 = 24;

class BoardWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    board_.Close();
    UnregisterClassW(L"velmorastine.board", GetModuleHandleW(nullptr));
  }
  HWND Shown() {
    board_.Show(&view_);
    return static_cast<HWND>(board_.Handle());
  }
  std::wstring StatusText(HWND window) {
    wchar_t text[640] = L"";
    GetWindowTextW(GetDlgItem(window, 2), text, 640);
    return text;
  }

  Settings settings_ = DefaultSettings();
  FakeProfileStore profile_;
  FakeModulePath module_;
  BoardView view_ = MakeBoardView(settings_, nullptr, profile_, module_);
  BoardWindow board_{GetModuleHandleW(nullptr)};
};

TEST_F(BoardWindowTest, MadeOnceOnFirstShowAndFollowsItsModel) {
  EXPECT_EQ(board_.Handle(), nullptr) << "nothing before the player asks";
  board_.Refresh();  // no window: nothing to do
  const HWND window = Shown();
  ASSERT_NE(window, nullptr);
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  EXPECT_STREQ(name, L"velmorastine.board");
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(Shown(), window) << "showing again keeps the one window";

  EXPECT_EQ(StatusText(window).find(L"Dartboard ready"), 0u);
  NoteDart(view_, {T20, 190, nullptr, DartFate::Sent}, false);
  board_.Refresh();
  EXPECT_NE(StatusText(window).find(L"Last dart: T20, . (190), [KEYCODE], sent"),
            std::wstring::npos);
}

// Shift, Ctrl and Alt come as one code for both sides; Alt and F10 come as
// system keys.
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
    NoteDart(view_, {T20, 190, nullptr, DartFate::BoardWindowInFront}, true);
    const LPARAM lParam = 1 | (static_cast<LPARAM>(row.scanCode) << 16) |
                          (row.extended ? LPARAM{1} << 24 : 0) |
                          (row.message == WM_SYSKEYDOWN ? LPARAM{1} << 29 : 0);
    EXPECT_EQ(SendMessageW(window, row.message, row.key, lParam), 0);
    EXPECT_EQ(settings_.keyCodes[T20], row.code);
    EXPECT_EQ(profile_.Find("KEYCODE", "T20")->text, row.written);
    EXPECT_TRUE(IsWindowVisible(window));
  }
}

TEST_F(BoardWindowTest, EscOrTheCloseBoxHidesItAndCallsOffAKeyAwaited) {
  HWND window = Shown();
  ASSERT_NE(window, nullptr);
  NoteDart(view_, {T20, 190, nullptr, DartFate::BoardWindowInFront}, true);
  SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1 | (0x01 << 16));
  EXPECT_EQ(view_.prompt, BoardPrompt::Cancelled) << "the first Esc cancels";
  EXPECT_TRUE(IsWindowVisible(window));
  SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1 | (0x01 << 16));
  EXPECT_FALSE(IsWindowVisible(window)) << "the next one hides the window";
  EXPECT_FALSE(board_.InFront());

  window = Shown();
  NoteDart(view_, {T20, 190, nullptr, DartFate::BoardWindowInFront}, true);
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(IsWindow(window)) << "hidden, not destroyed";
  EXPECT_EQ(view_.selected, -1);
  EXPECT_EQ(view_.prompt, BoardPrompt::Cancelled);
  EXPECT_TRUE(profile_.calls.empty()) << "no key was written";

  board_.Close();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(board_.Handle(), nullptr);
}

}  // namespace
