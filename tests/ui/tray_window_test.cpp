// The tray window's set-up and message handler against the real calls,
// under Wine. The right-button menu is modal, and whether the icon is there
// only a notification area shows, so both are left to the end-to-end tests
// of the real program.
#include <gtest/gtest.h>
#include <windows.h>

#include "ui/win32/win32_tray_window.h"
// After <windows.h>, whose types it uses.
#include <dbt.h>

#include <atomic>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/tray_items.h"
#include "platform/win32/win32_platform.h"
#include "res/resource.h"
#include "ui/win32/tray_messages.h"
#include "ui/win32/window.h"

namespace velmorastine {

namespace {

constexpr char ClassName[] = "window";

// Takes the quit message off the queue: its code, or -1 when none was posted.
long TakeQuit() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    if (message.message == WM_QUIT) return static_cast<long>(message.wParam);
  return -1;
}

class TrayWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (WindowHandle window : made_)
      if (IsWindow(static_cast<HWND>(window))) DestroyWindow(static_cast<HWND>(window));
    TakeQuit();
    UnregisterClassA(ClassName, GetModuleHandleA(nullptr));
  }

  HResult Create(InstanceHandle previous, WindowHandle* window) {
    *window = nullptr;
    const HResult status =
        setup_.Create(GetModuleHandleA(nullptr), previous, SW_SHOWNORMAL, &requests_, window);
    if (*window != nullptr) made_.push_back(*window);
    return status;
  }
  HWND MakeWindow() {
    WindowHandle window = nullptr;
    EXPECT_EQ(Create(nullptr, &window), StatusOk);
    return static_cast<HWND>(window);
  }
  TrayRequests& requests() { return requests_; }

  const TrayRequests& requests() const { return requests_; }

  Win32TrayWindow setup_;

 private:
  TrayRequests requests_{};
  std::vector<WindowHandle> made_;
};

TEST(TrayIconTest, TheNotificationStateAnswersWithoutFailing) {
  // Whatever Wine answers, the query returns; a desktop with no full-screen
  // program is not busy.
  Win32TrayIcon icon;
  EXPECT_FALSE(icon.UserIsBusy());
}

TEST_F(TrayWindowTest, CreateRegistersTheClassAndLeavesTheWindowHidden) {
  const HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));

  // Registered with the wide calls; a look-up by the ANSI name finds it.
  WNDCLASSA ansiClass = {};
  EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), ClassName, &ansiClass));
  EXPECT_TRUE(IsWindowUnicode(window));
  WNDCLASSW windowClass = {};
  ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), L"window", &windowClass));
  EXPECT_EQ(windowClass.style, 3u);
  EXPECT_EQ(windowClass.lpfnWndProc, Window::Procedure);
  EXPECT_EQ(windowClass.hCursor, LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
  EXPECT_EQ(windowClass.hbrBackground, reinterpret_cast<HBRUSH>(6));
  EXPECT_EQ(windowClass.hIcon, nullptr);

  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_OVERLAPPEDWINDOW,
            static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
  char title[16] = {};
  GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "\x83\x5E\x83\x43\x83\x67\x83\x8B");  // code page 932 bytes
  EXPECT_EQ(GetParent(window), nullptr);
}

// A window that cannot be made must not look like a normal start.
TEST_F(TrayWindowTest, FailedRegistrationOrCreationIsANegativeStatus) {
  WindowHandle window = nullptr;
  // No previous instance and no class yet: registered, then created.
  ASSERT_EQ(Create(nullptr, &window), StatusOk);
  // The class exists now, so a second registration fails, with its error.
  EXPECT_EQ(Create(nullptr, &window), HRESULT_FROM_WIN32(ERROR_CLASS_ALREADY_EXISTS));
  EXPECT_EQ(window, nullptr);
  // A previous instance skips registration and uses the class in place.
  EXPECT_EQ(Create(GetModuleHandleA(nullptr), &window), StatusOk);
  EXPECT_NE(window, nullptr);
  // Without the class, creation itself fails, with the error Windows
  // (ERROR_CANNOT_FIND_WND_CLASS) or Wine (ERROR_CLASS_DOES_NOT_EXIST) gives.
  TearDown();
  const HResult status = Create(GetModuleHandleA(nullptr), &window);
  EXPECT_TRUE(status == HRESULT_FROM_WIN32(ERROR_CANNOT_FIND_WND_CLASS) ||
              status == HRESULT_FROM_WIN32(ERROR_CLASS_DOES_NOT_EXIST))
      << std::hex << status;
  EXPECT_EQ(window, nullptr);
}

struct MessageRow {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool ends;           // the window is gone and the quit message posted, with 0
  TrayRequests noted;  // what the main loop is asked to serve
};

// Nothing noted, or the one request.
TrayRequests Noted(std::initializer_list<TrayRequest> requests) {
  TrayRequests noted{};
  for (TrayRequest r : requests) noted.Note(r);
  return noted;
}
const TrayRequests None = Noted({});
const TrayRequests Reload = Noted({TrayRequest::ReloadSettings});
const TrayRequests Open = Noted({TrayRequest::OpenSettings});
const TrayRequests Pause = Noted({TrayRequest::TogglePause});
const TrayRequests StartWithWindows = Noted({TrayRequest::ToggleStartWithWindows});
const TrayRequests ShowBoard = Noted({TrayRequest::ShowBoard});

const MessageRow MessageRows[] = {
    {"CloseAsAnotherProgramSendsIt", WM_CLOSE, 0, 0, true, None},
    {"ExitFromTheMenu", WM_COMMAND, IDM_EXIT, 0, true, None},
    {"ExitHighWordNotLookedAt", WM_COMMAND, MAKEWPARAM(IDM_EXIT, 1), 0, true, None},
    {"ExitAnyHighWord", WM_COMMAND, MAKEWPARAM(IDM_EXIT, 0xFFFF), 0x1234, true, None},
    {"AnotherCommand", WM_COMMAND, 40001, 0, false, None},
    {"ExitInTheHighWordOnly", WM_COMMAND, MAKEWPARAM(0, 40002), 0, false, None},
    {"ReloadIsNotedForTheLoop", WM_COMMAND, IDM_RELOAD_SETTINGS, 0, false, Reload},
    {"ReloadAnyHighWord", WM_COMMAND, MAKEWPARAM(IDM_RELOAD_SETTINGS, 0xFFFF), 0, false, Reload},
    {"OpenIsNotedForTheLoop", WM_COMMAND, IDM_OPEN_SETTINGS, 0, false, Open},
    {"OpenInTheHighWordOnly", WM_COMMAND, MAKEWPARAM(0, IDM_OPEN_SETTINGS), 0, false, None},
    {"PauseIsNotedForTheLoop", WM_COMMAND, IDM_PAUSE, 0, false, Pause},
    {"StartWithWindowsIsNotedForTheLoop", WM_COMMAND, IDM_START_WITH_WINDOWS, 0, false,
     StartWithWindows},
    {"SessionEnds", WM_ENDSESSION, TRUE, 0, true, None},
    {"LogOffCalledOff", WM_ENDSESSION, FALSE, 0, false, None},
    {"LeftPressOnTheIcon", WM_TRAYICON, 1, WM_LBUTTONDOWN, false, None},
    {"DoubleClickOnTheIconShowsTheBoard", WM_TRAYICON, 1, WM_LBUTTONDBLCLK, false, ShowBoard},
    {"ShowBoardIsNotedForTheLoop", WM_COMMAND, IDM_SHOW_BOARD, 0, false, ShowBoard},
    {"RightReleaseOnTheIcon", WM_TRAYICON, 1, WM_RBUTTONUP, false, None},
    {"MouseMoveOverTheIcon", WM_TRAYICON, 1, WM_MOUSEMOVE, false, None},
    {"InputReportsBeforeTheLinkIsThere", WM_INPUT_REPORTS, 0, 0, false, None},
};

class TrayMessageTest : public TrayWindowTest, public ::testing::WithParamInterface<MessageRow> {};

TEST_P(TrayMessageTest, EndsTheRunOrNotesARequestOrDoesNothing) {
  const MessageRow& row = GetParam();
  const HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SendMessageA(window, row.message, row.wParam, row.lParam), 0);
  EXPECT_EQ(!IsWindow(window), row.ends);
  EXPECT_EQ(TakeQuit(), row.ends ? 0 : -1) << "the quit message and its code";
  for (int r = 0; r < TrayRequestCount; ++r)
    EXPECT_EQ(requests().noted[r], row.noted.noted[r]) << "request " << r;
}

// Every item of the one table notes its request, and only that one.
TEST_F(TrayWindowTest, EachMenuItemNotesTheRequestOfItsRow) {
  const HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  for (const TrayItem& item : TrayItems) {
    SCOPED_TRACE(item.command);
    requests() = TrayRequests{};
    EXPECT_EQ(SendMessageA(window, WM_COMMAND, item.command, 0), 0);
    const TrayRequests expected = Noted({item.request});
    for (int r = 0; r < TrayRequestCount; ++r) EXPECT_EQ(requests().noted[r], expected.noted[r]);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, TrayMessageTest, ::testing::ValuesIn(MessageRows),
                         [](const ::testing::TestParamInfo<MessageRow>& row) {
                           return std::string(row.param.name);
                         });

// Destroying the window from outside still ends the run; Destroy at
// shutdown leaves an already destroyed window alone.
TEST_F(TrayWindowTest, DestroyAtShutdown) {
  const HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  setup_.Destroy(window);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(TakeQuit(), 0);
  setup_.Destroy(window);
  EXPECT_EQ(TakeQuit(), -1) << "nothing more happens";
}

TEST_F(TrayWindowTest, CommandAndIconMessagesNeverReachDefaultProcessing) {
  // WM_COMMAND and WM_TRAYICON answer 0 whatever they carry; anything else
  // gets the default answer.
  const HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SendMessageA(window, WM_COMMAND, 0xFFFFFFFF, -1), 0);
  EXPECT_EQ(SendMessageA(window, WM_TRAYICON, 0xFFFFFFFF, -1), 0);
  EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 8) << "the default answers";
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(TrayWindowTest, ADeviceChangeIsOnlyNoted) {
  struct Row {
    WPARAM event;
    bool noted;
    const char* note;
  };
  const Row rows[] = {
      {DBT_DEVNODES_CHANGED, true, "a device was added or removed"},
      {DBT_DEVICEARRIVAL, true, "an interface of the registered class arrived"},
      {DBT_DEVICEREMOVECOMPLETE, false, "a removal finds no board"},
      {DBT_QUERYCHANGECONFIG, false, "a question, answered yes"},
  };
  const HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    DEV_BROADCAST_DEVICEINTERFACE_A arrival = {};
    arrival.dbcc_size = sizeof arrival;
    arrival.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    const LPARAM lParam =
        row.event == DBT_DEVNODES_CHANGED ? 0 : reinterpret_cast<LPARAM>(&arrival);
    requests() = TrayRequests{};
    EXPECT_EQ(SendMessageA(window, WM_DEVICECHANGE, row.event, lParam), TRUE);
    EXPECT_EQ(requests()[TrayRequest::DevicesChanged], row.noted);
    EXPECT_FALSE(requests()[TrayRequest::ReloadSettings] || requests()[TrayRequest::OpenSettings]);
    EXPECT_TRUE(IsWindow(window));
  }
}

// The run's link to the input thread, as the window reaches it: how often
// it was asked for what, on which thread the reports were taken and
// whether the menu was open then, and whether the tray window was still
// whole (there, its quit message not yet posted) when the input was
// stopped.
class RecordingInputLink final : public TrayInputLink {
 public:
  HWND tray = nullptr;
  int takes = 0, stops = 0;
  DWORD takenOn = 0;
  bool menuOpenAtTake = false;
  bool trayWholeAtStop = false;

  void TakeReports() override {
    ++takes;
    takenOn = GetCurrentThreadId();
    menuOpenAtTake = OpenMenu() != nullptr;
    if (menuOpenAtTake) EndMenu();
  }
  void StopInput() override {
    ++stops;
    MSG quit;
    trayWholeAtStop =
        IsWindow(tray) != FALSE && !PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
  }

  static HWND OpenMenu() {
    HWND popup = nullptr;
    while ((popup = FindWindowExA(nullptr, popup, "#32768", nullptr)) != nullptr)
      if (IsWindowVisible(popup)) return popup;
    return nullptr;
  }
};

// The reports are taken in the handler itself; a close or the session's
// end stops the input before the window goes (its devices are bound to
// it), and a log-off called off touches neither.
TEST_F(TrayWindowTest, TheInputLinkTakesTheReportsAndIsStoppedBeforeTheWindowGoes) {
  const struct {
    UINT message;
    WPARAM wParam;
    int takes, stops;
    const char* note;
  } rows[] = {
      {WM_INPUT_REPORTS, 0, 1, 0, "the input thread's word"},
      {WM_ENDSESSION, FALSE, 0, 0, "a log-off called off"},
      {WM_COMMAND, IDM_RELOAD_SETTINGS, 0, 0, "another item"},
      {WM_CLOSE, 0, 0, 1, "a close"},
      {WM_COMMAND, IDM_EXIT, 0, 1, "the menu's Exit"},
      {WM_ENDSESSION, TRUE, 0, 1, "the session ends"},
  };
  // A window serves the rows until one ends it (a window costs seconds).
  HWND window = nullptr;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.note);
    if (!IsWindow(window)) {
      WindowHandle made = nullptr;
      ASSERT_EQ(Create(window != nullptr ? GetModuleHandleA(nullptr) : nullptr, &made), StatusOk);
      window = static_cast<HWND>(made);
    }
    RecordingInputLink link;
    link.tray = window;
    requests().input = &link;
    EXPECT_EQ(SendMessageA(window, row.message, row.wParam, 0), 0);
    EXPECT_EQ(link.takes, row.takes);
    EXPECT_EQ(link.stops, row.stops);
    if (row.stops != 0) {
      EXPECT_TRUE(link.trayWholeAtStop) << "stopped before the window went";
      EXPECT_FALSE(IsWindow(window));
    }
    requests().input = nullptr;
    TakeQuit();
  }
}

// The input thread reduced to its word to the window: each wake after the
// first turn posts the report message once.
class PostsReports final : public InputWork {
 public:
  explicit PostsReports(InputThread& thread) : thread_(thread) {}
  std::atomic<bool> stop{false};

  HResult Begin() override { return StatusOk; }
  InputWait Turn(WaitEnd ended) override {
    if (stop) return InputWait{0, false, true};
    if (turns_++ > 0 && ended == WaitEnd::Woken) thread_.WakeWindow();
    return InputWait{INFINITE, false, false};
  }
  void End() override {}

 private:
  InputThread& thread_;
  int turns_ = 0;  // the thread's own
};

// Once the menu shows, the input thread is woken to post its word; a menu
// still open after about 10 s is closed, so that the test ends.
Win32InputThread* wakeInMenu = nullptr;
int menuTicks = 0;
void CALLBACK WakeInputInOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
  if (++menuTicks >= 100) {
    EndMenu();
  } else if (wakeInMenu != nullptr && RecordingInputLink::OpenMenu() != nullptr) {
    wakeInMenu->WakeInput();
    wakeInMenu = nullptr;  // once
  }
}

// The menu's modal loop dispatches the report message the input thread
// posts, so the tray follows the darts while the menu is open.
TEST_F(TrayWindowTest, TheInputThreadsReportsAreTakenWhileTheMenuIsOpen) {
  const HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  RecordingInputLink link;
  link.tray = window;
  requests().input = &link;
  Win32InputThread thread(WM_INPUT_REPORTS);
  PostsReports work(thread);
  ASSERT_EQ(thread.Start(work, nullptr, window), StatusOk);

  wakeInMenu = &thread;
  menuTicks = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, WakeInputInOpenMenu);
  SendMessageA(window, WM_TRAYICON, 1, WM_RBUTTONDOWN);  // returns once the menu closed
  KillTimer(nullptr, timer);
  EXPECT_EQ(link.takes, 1);
  EXPECT_TRUE(link.menuOpenAtTake) << "taken inside the menu's loop, which it then closed";
  EXPECT_EQ(link.takenOn, GetCurrentThreadId()) << "on the window's thread";

  work.stop = true;
  thread.WakeInput();
  EXPECT_TRUE(thread.Join(20000));
  wakeInMenu = nullptr;
  requests().input = nullptr;
}

// The run's answers, as the menu asks for them.
class FixedMenuState final : public TrayMenuState {
 public:
  bool paused = false, starts = false;
  int asked = 0;
  bool Paused() override {
    ++asked;
    return paused;
  }
  bool StartsWithWindows() override {
    ++asked;
    return starts;
  }
};

// What the open menu showed, read inside its modal loop, which dispatches
// the thread's timer; then the menu is closed.
struct MenuChecks {
  bool seen;
  UINT pause, start;
};
MenuChecks* menuChecks = nullptr;

void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND popup = nullptr;
  while ((popup = FindWindowExA(nullptr, popup, "#32768", nullptr)) != nullptr)
    if (IsWindowVisible(popup)) break;
  if (popup == nullptr) return;  // not open yet
  KillTimer(nullptr, timer);
  HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
  menuChecks->seen = menu != nullptr;
  menuChecks->pause = GetMenuState(menu, IDM_PAUSE, MF_BYCOMMAND) & MF_CHECKED;
  menuChecks->start = GetMenuState(menu, IDM_START_WITH_WINDOWS, MF_BYCOMMAND) & MF_CHECKED;
  EndMenu();
}

TEST_F(TrayWindowTest, TheMenusChecksShowTheStateEachTimeItOpens) {
  const HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  FixedMenuState state;
  requests().menuState = &state;
  for (const bool on : {true, false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    state.paused = on;
    state.starts = !on;
    MenuChecks checks{false, 0, 0};
    menuChecks = &checks;
    SetTimer(nullptr, 0, 100, ReadOpenMenu);
    SendMessageA(window, WM_TRAYICON, 1, WM_RBUTTONDOWN);  // returns once the menu closed
    ASSERT_TRUE(checks.seen);
    EXPECT_EQ(checks.pause != 0, on);
    EXPECT_EQ(checks.start != 0, !on);
  }
  EXPECT_EQ(state.asked, 6) << "asked afresh at every opening";
  menuChecks = nullptr;
  requests().menuState = nullptr;
}

// Set when a timer fires inside a message the test sent: only a modal
// loop run inside the handler dispatches it. It ends any menu.
bool modalLoopRan = false;
void CALLBACK EndModalLoop(HWND, UINT, UINT_PTR timer, DWORD) {
  modalLoopRan = true;
  KillTimer(nullptr, timer);
  EndMenu();
}

// A key that reaches the hidden window (a dart's Alt or F10, the player's
// Alt and a letter) never starts its keyboard menu, whose modal loop would
// hold the main loop; nor does Alt+F4 close it.
TEST_F(TrayWindowTest, NoKeyStartsTheHiddenWindowsKeyboardMenu) {
  const struct {
    const char* note;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } rows[] = {
      {"Alt down", WM_SYSKEYDOWN, VK_MENU, 0x20380001},
      {"Alt up", WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xC0380001u)},
      {"F10 down", WM_SYSKEYDOWN, VK_F10, 0x00440001},
      {"F10 up", WM_SYSKEYUP, VK_F10, static_cast<LPARAM>(0xC0440001u)},
      {"Alt and a letter", WM_SYSCHAR, 'x', 0x202D0001},
      {"Alt+F4", WM_SYSKEYDOWN, VK_F4, 0x203E0001},
      {"the keyboard menu asked for", WM_SYSCOMMAND, SC_KEYMENU, 0},
      {"the keyboard menu with a letter", WM_SYSCOMMAND, SC_KEYMENU, 'x'},
  };
  const HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    modalLoopRan = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, EndModalLoop);
    EXPECT_EQ(SendMessageA(window, r.message, r.wParam, r.lParam), 0);
    KillTimer(nullptr, timer);
    EXPECT_FALSE(modalLoopRan) << "no modal loop ran";
    EXPECT_TRUE(IsWindow(window));
  }
  EXPECT_EQ(TakeQuit(), -1);
}

// Ends the menu once it shows.
void CALLBACK CloseOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND popup = nullptr;
  while ((popup = FindWindowExA(nullptr, popup, "#32768", nullptr)) != nullptr)
    if (IsWindowVisible(popup)) break;
  if (popup == nullptr) return;
  KillTimer(nullptr, timer);
  EndMenu();
}

void Pump() {
  MSG message;
  for (int i = 0; i < 20; ++i) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;
      DispatchMessageA(&message);
    }
    Sleep(10);
  }
}

// The menu takes the front to show itself; once it closed, the window that
// had the front before has it again.
TEST_F(TrayWindowTest, TheMenuHandsTheFrontBackOnceItClosed) {
  const HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  const HWND game =
      CreateWindowExA(0, "STATIC", "stand-in game", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200,
                      100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(game, nullptr);
  SetForegroundWindow(game);
  Pump();
  ASSERT_EQ(GetForegroundWindow(), game);
  SetTimer(nullptr, 0, 100, CloseOpenMenu);
  SendMessageA(window, WM_TRAYICON, 1, WM_RBUTTONDOWN);  // returns once the menu closed
  Pump();
  EXPECT_EQ(GetForegroundWindow(), game);
  DestroyWindow(game);
}

// A second copy finds the tray window of the copy that runs by its class,
// its title and its mark, and posts it the board item; a window that only
// shares the class and the title gets nothing.
TEST_F(TrayWindowTest, ASecondCopyPostsTheRunningTrayWindowTheBoardItem) {
  const HWND tray = MakeWindow();
  ASSERT_NE(tray, nullptr);
  const HWND lookAlike =
      CreateWindowExA(0, ClassName, "\x83\x5E\x83\x43\x83\x67\x83\x8B", WS_OVERLAPPEDWINDOW, 0, 0,
                      0, 0, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(lookAlike, nullptr);
  auto posted = [] {
    std::vector<std::pair<HWND, WPARAM>> commands;
    MSG message;
    // The quit message comes whatever the range: the window's end posts one.
    while (PeekMessageA(&message, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
      if (message.message != WM_COMMAND) continue;
      commands.emplace_back(message.hwnd, message.wParam);
      DispatchMessageA(&message);
    }
    return commands;
  };

  setup_.ShowRunningCopysBoard();
  EXPECT_EQ(posted(), (std::vector<std::pair<HWND, WPARAM>>{{tray, IDM_SHOW_BOARD}}));
  EXPECT_TRUE(requests()[TrayRequest::ShowBoard]) << "noted as the menu item is";

  DestroyWindow(tray);
  setup_.ShowRunningCopysBoard();
  EXPECT_TRUE(posted().empty()) << "no copy runs: nothing is posted";
  DestroyWindow(lookAlike);
}

}  // namespace

}  // namespace velmorastine
