// The window base against the real calls, under Wine: its class registered
// once, the object found from its window from WM_NCCREATE on, the
// handler's answers passed back and the rest left to DefWindowProcW, and
// the object told it is gone once the window is, with no message after.
#include "ui/win32/window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "ui/win32/dpi.h"

namespace velmorastine {

namespace {

constexpr UINT Answered = WM_APP + 7;  // answered with its wParam + 1

// A window that notes each message it is handed and whether its object
// could be found from the window then.
class NotingWindow final : public Window {
 public:
  static const WindowClass Class;

  HWND Make(const wchar_t* title = L"noting", const WindowClass& windowClass = Class) {
    return Create(GetModuleHandleW(nullptr), windowClass, title, WS_OVERLAPPEDWINDOW, 0, 10, 10,
                  200, 100, nullptr);
  }

  std::vector<UINT> handled;
  bool foundAtEach = true;
  bool failCreate = false;
  int gone = 0;
  int handledWhenGone = -1;
  bool foundWhenGone = true;
  HWND window = nullptr;  // as the object knew it while it was made

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    handled.push_back(message);
    if (Window::Of<NotingWindow>(hwnd()) != this) foundAtEach = false;
    switch (message) {
      case WM_NCCREATE:
        window = hwnd();
        return Default(message, wParam, lParam);
      case WM_CREATE:
        return failCreate ? -1 : 0;
      case Answered:
        return static_cast<LRESULT>(wParam + 1);
      default:
        return Default(message, wParam, lParam);
    }
  }
  void WindowGone() override {
    ++gone;
    handledWhenGone = static_cast<int>(handled.size());
    foundWhenGone = window != nullptr && Window::FromHandle(window) != nullptr;
  }
};

const WindowClass NotingWindow::Class = {L"velmorastine.test", CS_HREDRAW, COLOR_WINDOW + 1, true};

// Another class of ours, for the look-up by class.
class OtherWindow final : public Window {
 public:
  static const WindowClass Class;
  HWND Make() {
    return Create(GetModuleHandleW(nullptr), Class, L"other", WS_POPUP, 0, 0, 0, 10, 10, nullptr);
  }

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    return Default(message, wParam, lParam);
  }
};

const WindowClass OtherWindow::Class = {L"velmorastine.test.other", 0, 0, false};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RegisterWindowClassOnce(Instance(), NotingWindow::Class));
    ASSERT_TRUE(RegisterWindowClassOnce(Instance(), OtherWindow::Class));
  }
  void TearDown() override {
    UnregisterClassW(NotingWindow::Class.name, Instance());
    UnregisterClassW(OtherWindow::Class.name, Instance());
  }
  static HINSTANCE Instance() { return GetModuleHandleW(nullptr); }
};

TEST_F(WindowTest, AClassIsRegisteredOnceWithTheOneProcedure) {
  EXPECT_TRUE(RegisterWindowClassOnce(Instance(), NotingWindow::Class)) << "there already";
  EXPECT_FALSE(RegisterWindowClass(Instance(), NotingWindow::Class)) << "a second registration";
  WNDCLASSEXW registered = {};
  registered.cbSize = sizeof registered;
  ASSERT_TRUE(GetClassInfoExW(Instance(), NotingWindow::Class.name, &registered));
  EXPECT_EQ(registered.lpfnWndProc, Window::Procedure);
  EXPECT_EQ(registered.style, static_cast<UINT>(CS_HREDRAW));
  EXPECT_EQ(registered.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  EXPECT_NE(registered.hIcon, nullptr) << "the program's icon";
  EXPECT_EQ(registered.hCursor, LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
  ASSERT_TRUE(GetClassInfoExW(Instance(), OtherWindow::Class.name, &registered));
  EXPECT_EQ(registered.hbrBackground, nullptr) << "it paints every pixel";
  EXPECT_EQ(registered.hIcon, nullptr);
}

TEST_F(WindowTest, TheObjectIsFoundFromItsWindowFromWmNcCreateOn) {
  NotingWindow noting;
  const HWND window = noting.Make();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(noting.hwnd(), window);
  EXPECT_EQ(noting.window, window) << "known from WM_NCCREATE";
  ASSERT_GE(noting.handled.size(), 2u);
  EXPECT_EQ(noting.handled[0], static_cast<UINT>(WM_NCCREATE))
      << "WM_GETMINMAXINFO before it gets the default";
  EXPECT_TRUE(noting.foundAtEach) << "at every message handled";
  EXPECT_EQ(Window::Of<NotingWindow>(window), &noting);
  EXPECT_EQ(Window::FromHandle(window), &noting);

  OtherWindow other;
  const HWND otherWindow = other.Make();
  ASSERT_NE(otherWindow, nullptr);
  const HWND foreign = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       Instance(), nullptr);
  const struct {
    const char* note;
    HWND window;
  } strangers[] = {
      {"a window of another class of ours", otherWindow},
      {"a window of the system's class", foreign},
      {"no window", nullptr},
  };
  for (const auto& row : strangers) {
    SCOPED_TRACE(row.note);
    EXPECT_EQ(Window::Of<NotingWindow>(row.window), nullptr);
  }
  EXPECT_EQ(Window::FromHandle(foreign), nullptr);
  DestroyWindow(foreign);
  DestroyWindow(otherWindow);
  DestroyWindow(window);
}

// A window of the class made without an object is left to the default.
TEST_F(WindowTest, AWindowMadeWithoutAnObjectGetsTheDefault) {
  const HWND window = CreateWindowExW(0, NotingWindow::Class.name, L"bare", WS_OVERLAPPEDWINDOW, 0,
                                      0, 100, 100, nullptr, nullptr, Instance(), nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Window::FromHandle(window), nullptr);
  EXPECT_EQ(SendMessageW(window, Answered, 1, 0), 0);
  EXPECT_EQ(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), 4);
  DestroyWindow(window);
}

TEST_F(WindowTest, TheHandlersAnswerComesBackAndTheRestReachesDefWindowProc) {
  NotingWindow noting;
  const HWND window = noting.Make(L"eight ch");
  ASSERT_NE(window, nullptr);
  const struct {
    const char* note;
    UINT message;
    WPARAM wParam;
    LRESULT answer;
  } rows[] = {
      {"handled: its own answer", Answered, 41, 42},
      {"handled, another answer", Answered, 0xFFFF, 0x10000},
      {"left alone: the title's length from DefWindowProcW", WM_GETTEXTLENGTH, 0, 8},
      {"left alone: the default's answer to a message it has none for", WM_APP + 8, 5, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.note);
    noting.handled.clear();
    EXPECT_EQ(SendMessageW(window, row.message, row.wParam, 0), row.answer);
    EXPECT_EQ(noting.handled, std::vector<UINT>{row.message}) << "the object saw it";
  }
  EXPECT_TRUE(SetWindowTextW(window, L"new")) << "WM_SETTEXT by the default";
  wchar_t title[16] = L"";
  GetWindowTextW(window, title, 16);
  EXPECT_STREQ(title, L"new");
  DestroyWindow(window);
}

TEST_F(WindowTest, TheObjectIsToldOnceItsWindowIsGoneAndHandlesNothingAfter) {
  NotingWindow noting;
  const HWND window = noting.Make();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(noting.gone, 0);
  DestroyWindow(window);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(noting.gone, 1);
  EXPECT_FALSE(noting.foundWhenGone) << "the window's object cleared before it is told";
  EXPECT_EQ(noting.hwnd(), nullptr);
  ASSERT_FALSE(noting.handled.empty());
  EXPECT_EQ(noting.handled.back(), static_cast<UINT>(WM_DESTROY))
      << "WM_NCDESTROY is the base's own";
  EXPECT_EQ(noting.handledWhenGone, static_cast<int>(noting.handled.size()))
      << "no message after it";
}

// However making it fails, the object is told it is gone, once, and no
// window comes back.
TEST_F(WindowTest, AWindowNotMadeTellsItsObjectItIsGone) {
  NotingWindow refused;
  refused.failCreate = true;
  EXPECT_EQ(refused.Make(), nullptr) << "WM_CREATE refused it";
  EXPECT_EQ(refused.gone, 1);
  EXPECT_EQ(refused.hwnd(), nullptr);
  EXPECT_FALSE(IsWindow(refused.window)) << "made, then destroyed";

  NotingWindow classless;
  const WindowClass unregistered = {L"velmorastine.test.none", 0, 0, false};
  EXPECT_EQ(classless.Make(L"of no class", unregistered), nullptr);
  EXPECT_EQ(classless.gone, 1) << "never reached the procedure";
  EXPECT_TRUE(classless.handled.empty());
}

// Every window's DPI is read one way: the system's for the window, the
// screen's for none; sizes scale from 96 DPI.
TEST_F(WindowTest, AWindowsDpiAndSizesScaledToIt) {
  NotingWindow noting;
  const HWND window = noting.Make();
  ASSERT_NE(window, nullptr);
  const HDC screen = GetDC(nullptr);
  const UINT screenDpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(DpiOf(nullptr), screenDpi);
  EXPECT_EQ(DpiOf(window), screenDpi) << "one screen, the system's DPI";
  DestroyWindow(window);
  const struct {
    UINT dpi;
    int pixels, scaled;
  } rows[] = {{96, 10, 10}, {144, 10, 15}, {120, 3, 4}, {192, -12, -24}};
  for (const auto& row : rows) EXPECT_EQ(Scale(row.dpi, row.pixels), row.scaled) << row.dpi;
}

}  // namespace

}  // namespace velmorastine
