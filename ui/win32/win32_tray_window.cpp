#include "ui/win32/win32_tray_window.h"

#include <windows.h>
// After <windows.h>, whose types they use.
#include <dbt.h>
#include <shellapi.h>

#include <new>

#include "app/menu_front.h"
#include "app/tray_items.h"
#include "res/resource.h"
#include "ui/win32/encoding.h"
#include "ui/win32/tray_messages.h"
#include "ui/win32/window.h"

namespace velmorastine {

namespace {

// The class's name as a running copy looks for it, with the ANSI calls;
// the class is registered with the wide ones, by the same name.
constexpr char ClassName[] = "window";
// "タイトル" in code page 932: the title's bytes stand as the program has
// always stored them, whatever the build's source encoding. The window
// takes them through the ANSI code page, as a running copy's look-up does.
constexpr char Title[] = "\x83\x5E\x83\x43\x83\x67\x83\x8B";

// GUID_DEVINTERFACE_HID: a board arrives as a HID device interface.
constexpr GUID HidInterfaceClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
// The window property that holds the window's device notification handle.
constexpr char DeviceNotificationProp[] = "velmorastine.devnotify";
// The window property that marks a tray window of the utility: the class
// name and the title alone are common enough for another program's window
// to share them.
constexpr char TrayMarkProp[] = "velmorastine.tray";

constexpr UINT ClassStyle = CS_HREDRAW | CS_VREDRAW;
static_assert(ClassStyle == 3, "class style");
constexpr UINT IconFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
static_assert(IconFlags == 7, "icon record flags");
// The icon record in its first form: up to and including the 64-byte tip.
constexpr DWORD IconRecordSize = NOTIFYICONDATAA_V1_SIZE;
static_assert(IconRecordSize == 88, "the first NOTIFYICONDATAA form is 88 bytes");

// A balloon's record: the full NOTIFYICONDATAW, whose size every shell
// since Vista takes, as Wine does.
constexpr DWORD BalloonRecordSize = sizeof(NOTIFYICONDATAW);
static_assert(BalloonRecordSize > NOTIFYICONDATAW_V2_SIZE, "holds the balloon's fields");

// An icon of ours at the notification area's small size for this DPI.
HICON LoadSmallIcon(HINSTANCE instance, WORD id) {
  return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON,
                                       GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                       LR_DEFAULTCOLOR));
}

// The tray window's object, the window that owns the icon: everything the
// window keeps, and its messages. It belongs to its window and goes with it.
class IconWindow final : public Window {
 public:
  static const WindowClass Class;

  IconWindow(HINSTANCE module, TrayRequests* asked)
      : instance(module),
        requests(asked),
        taskbarCreated(RegisterWindowMessageA("TaskbarCreated")),
        icons{LoadSmallIcon(module, IDI_MAIN), LoadSmallIcon(module, IDI_PAUSED)} {}
  // The icons go with the object: the window's icon has gone by then.
  ~IconWindow() override {
    for (HICON icon : icons)
      if (icon != nullptr) DestroyIcon(icon);
  }

  // The window; WM_CREATE adds the icon while this call runs. Not made,
  // the object is gone with it.
  HWND Make() {
    wchar_t title[sizeof Title];
    ToWide(Encoding::Ansi, Title, title, sizeof Title);
    return Create(instance, Class, title, WS_OVERLAPPEDWINDOW, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
  }

  HICON ShownIcon() const { return icons[paused ? 1 : 0]; }

  HINSTANCE instance;             // loads the icon and the menu
  TrayRequests* requests;         // what the main loop is asked to serve
  UINT taskbarCreated;            // "TaskbarCreated": the notification area started anew
  char tip[64] = "velmorastine";  // the tip shown now, so an icon added again shows it too
  HICON icons[2];                 // plain and paused, at the small size; the window's own
  bool paused = false;            // which of them shows, so an icon added again shows it too

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void WindowGone() override { delete this; }

  void AddIcon();
  void ShowTrayMenu();
  void OnCommand(WORD command);
  void StopInput();
};

const WindowClass IconWindow::Class = {L"window", ClassStyle, COLOR_WINDOW + 1, false};

// The icon record, built afresh for each call. icon null and tip null give
// the record that deletes the icon.
NOTIFYICONDATAA IconRecord(HWND window, HICON icon, const char* tip) {
  NOTIFYICONDATAA record = {};
  record.cbSize = IconRecordSize;
  record.hWnd = window;
  record.uID = TrayIconId;
  record.uFlags = IconFlags;
  record.uCallbackMessage = WM_TRAYICON;
  record.hIcon = icon;
  if (tip != nullptr) lstrcpynA(record.szTip, tip, 64);  // at most 63 characters
  return record;
}

void IconWindow::AddIcon() {
  NOTIFYICONDATAA record = IconRecord(hwnd(), ShownIcon(), tip);
  Shell_NotifyIconA(NIM_ADD, &record);
}

// A hidden top-level window gets DBT_DEVNODES_CHANGED anyway, but an
// arrival only for the interface classes it registered.
void RegisterForArrivals(HWND window) {
  DEV_BROADCAST_DEVICEINTERFACE_A filter = {};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = HidInterfaceClass;
  HDEVNOTIFY notification =
      RegisterDeviceNotificationA(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  if (notification != nullptr) SetPropA(window, DeviceNotificationProp, notification);
}

void UnregisterForArrivals(HWND window) {
  HANDLE notification = RemovePropA(window, DeviceNotificationProp);
  if (notification != nullptr) UnregisterDeviceNotification(notification);
}

// Before the window goes: the input thread's devices are bound to it, and
// it releases them on its own thread.
void IconWindow::StopInput() {
  if (requests != nullptr && requests->input != nullptr) requests->input->StopInput();
}

void DeleteIcon(HWND window) {
  NOTIFYICONDATAA record = IconRecord(window, nullptr, nullptr);
  Shell_NotifyIconA(NIM_DELETE, &record);
}

// The show command in its form that leaves the front where it is: the
// window is hidden at once, and while it had the front every key a dart
// sent would reach it, not the game.
int ShownWithoutActivation(int showCommand) {
  switch (showCommand) {
    case SW_HIDE:
      return SW_HIDE;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      return SW_SHOWMINNOACTIVE;
    default:
      return SW_SHOWNOACTIVATE;
  }
}

// The core's rule over a window's facts; a minimised window shows nothing
// to give the front to.
bool TakesFrontBack(HWND candidate, HWND tray) {
  char className[64] = "";
  if (candidate != nullptr) GetClassNameA(candidate, className, sizeof className);
  const bool tool = (GetWindowLongA(candidate, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
  const bool shown = IsWindowVisible(candidate) != FALSE && IsIconic(candidate) == FALSE;
  return TakesFrontBack(FrontCandidate{candidate, shown, tool, className}, tray);
}

// The window that had the front before the press on the icon: the one in
// front now, unless the press gave it to the shell's window; then the
// topmost window the front goes back to, which had it before the press.
HWND FrontBeforeMenu(HWND tray) {
  const HWND atPress = GetForegroundWindow();
  if (atPress != nullptr && TakesFrontBack(atPress, tray)) return atPress;
  for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
    if (TakesFrontBack(w, tray)) return w;
  return atPress;
}

// What a chosen item opens that takes the front itself.
MenuItemOpens OpensOf(UINT command) {
  switch (command) {
    case IDM_SHOW_BOARD:
      return MenuItemOpens::OurWindow;
    case IDM_OPEN_SETTINGS:
      return MenuItemOpens::AnotherProgram;
    default:
      return MenuItemOpens::Nothing;
  }
}

// The menu is loaded for this one press and destroyed once its modal loop
// has ended; a chosen item arrives afterwards as WM_COMMAND. The window
// must take the front to show the menu, and hands it back once the menu
// closed, to the window that had it before (the game, as a rule). The
// window may go while the menu is open (the session ends): after it, only
// what this call holds itself is used.
void IconWindow::ShowTrayMenu() {
  const HWND window = hwnd();
  const HWND before = FrontBeforeMenu(window);
  SetForegroundWindow(window);
  POINT point = {};
  GetCursorPos(&point);
  HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(IDR_TRAYMENU));
  HMENU popup = GetSubMenu(menu, 0);
  SetMenuDefaultItem(popup, IDM_SHOW_BOARD, FALSE);  // bold: what a double-click does
  TrayMenuState* state = requests != nullptr ? requests->menuState : nullptr;
  if (popup != nullptr && state != nullptr) {
    CheckMenuItem(popup, IDM_PAUSE, MF_BYCOMMAND | (state->Paused() ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(popup, IDM_START_WITH_WINDOWS,
                  MF_BYCOMMAND | (state->StartsWithWindows() ? MF_CHECKED : MF_UNCHECKED));
  }
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, 0, window, nullptr));
  DestroyMenu(menu);
  const MenuClosed closed{before, IsWindow(before) != FALSE, GetForegroundWindow(), window,
                          OpensOf(chosen)};
  if (GivesFrontBack(closed)) SetForegroundWindow(before);
  // Lets the menu's foreground switch settle, so the next press opens it again.
  PostMessageA(window, WM_NULL, 0, 0);
  // As the menu itself would post it, once the front is where it belongs.
  if (chosen != 0) PostMessageA(window, WM_COMMAND, chosen, 0);
}

// A chosen menu item. Exit closes the window at once, and the object goes
// with it; the settings items are noted for the main loop, which serves
// them between its turns.
void IconWindow::OnCommand(WORD command) {
  if (command == IDM_EXIT) {
    SendMessageA(hwnd(), WM_CLOSE, 0, 0);
    return;
  }
  TrayRequest request;
  if (requests != nullptr && RequestOfCommand(command, &request)) requests->Note(request);
}

LRESULT IconWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = hwnd();
  switch (message) {
    case WM_CREATE:
      AddIcon();
      SetPropA(window, TrayMarkProp, reinterpret_cast<HANDLE>(1));
      RegisterForArrivals(window);
      return 0;
    case WM_DESTROY:
      RemovePropA(window, TrayMarkProp);
      UnregisterForArrivals(window);
      // However the window goes, its icon goes with it; deleting an icon
      // that WM_CLOSE already took is harmless.
      DeleteIcon(window);
      PostQuitMessage(0);
      return 0;
    case WM_CLOSE:
      StopInput();
      DeleteIcon(window);
      DestroyWindow(window);
      return 0;
    case WM_ENDSESSION:
      // FALSE: the log-off or shut-down was called off, so the utility stays.
      if (wParam != FALSE) {
        StopInput();
        DestroyWindow(window);
      }
      return 0;
    case WM_INPUT_REPORTS:
      // Also while the tray menu's own loop runs, which dispatches it.
      if (requests != nullptr && requests->input != nullptr) requests->input->TakeReports();
      return 0;
    case WM_FEED_SOCKET:
      // Also inside the tray menu's loop: the feed never waits for a menu.
      if (requests != nullptr && requests->sockets != nullptr)
        requests->sockets->SocketEvent(static_cast<SocketHandle>(wParam), LOWORD(lParam),
                                       HIWORD(lParam));
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_TRAYICON:
      if (lParam == WM_RBUTTONDOWN) ShowTrayMenu();
      if (lParam == WM_LBUTTONDBLCLK) OnCommand(IDM_SHOW_BOARD);
      return 0;
    case WM_DEVICECHANGE:
      // Only noted here: the board is looked for in the main loop's own
      // turn, so whoever sent the change never waits for it. The change
      // comes as a sent message, handled inside the loop's peek, after
      // which the loop serves it.
      if ((wParam == DBT_DEVNODES_CHANGED || wParam == DBT_DEVICEARRIVAL) && requests != nullptr)
        requests->Note(TrayRequest::DevicesChanged);
      return TRUE;
    // The hidden window never starts its keyboard menu, whatever key
    // reaches it: the menu's modal loop would stop the main loop, and the
    // board would go unread until a click ended it. An Alt or F10 reaches
    // it as a system key; Alt and a letter as a system character.
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
      return Default(message, wParam, lParam);
    default:
      // A registered message has no fixed number, so it cannot be a case.
      if (taskbarCreated != 0 && message == taskbarCreated) {
        AddIcon();
        return 0;
      }
      return Default(message, wParam, lParam);
  }
}

// The status of the call that just failed, from its last error; a call
// that set none still answers a failure.
HResult LastErrorStatus() {
  const DWORD error = GetLastError();
  return error != 0 ? HRESULT_FROM_WIN32(error) : StatusFail;
}

}  // namespace

void Win32TrayIcon::SetTip(WindowHandle window, const char* tip) {
  IconWindow* tray = Window::Of<IconWindow>(static_cast<HWND>(window));
  if (tray == nullptr) return;
  lstrcpynA(tray->tip, tip, sizeof tray->tip);
  NOTIFYICONDATAA record = IconRecord(static_cast<HWND>(window), nullptr, tray->tip);
  record.uFlags = NIF_TIP;
  Shell_NotifyIconA(NIM_MODIFY, &record);
}

void Win32TrayIcon::ShowPaused(WindowHandle window, bool paused) {
  IconWindow* tray = Window::Of<IconWindow>(static_cast<HWND>(window));
  if (tray == nullptr) return;
  tray->paused = paused;
  NOTIFYICONDATAA record = IconRecord(static_cast<HWND>(window), tray->ShownIcon(), nullptr);
  record.uFlags = NIF_ICON;
  Shell_NotifyIconA(NIM_MODIFY, &record);
}

bool Win32TrayIcon::UserIsBusy() {
  QUERY_USER_NOTIFICATION_STATE state = QUNS_ACCEPTS_NOTIFICATIONS;
  if (FAILED(SHQueryUserNotificationState(&state))) return false;
  return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN ||
         state == QUNS_PRESENTATION_MODE;
}

void Win32TrayIcon::ShowBalloon(WindowHandle window, BalloonNotice notice, int count) {
  IconWindow* tray = Window::Of<IconWindow>(static_cast<HWND>(window));
  if (tray == nullptr) return;
  static constexpr UINT Texts[] = {IDS_BALLOON_DISCONNECTED,     IDS_BALLOON_CONNECTED,
                                   IDS_BALLOON_RELOADED,         IDS_BALLOON_BUILT_IN_KEYS,
                                   IDS_BALLOON_RELOADED_PROBLEM, IDS_BALLOON_RELOADED_PROBLEMS};
  const auto which = static_cast<unsigned>(notice);
  if (which >= sizeof Texts / sizeof Texts[0]) return;
  NOTIFYICONDATAW record = {};
  record.cbSize = BalloonRecordSize;
  record.hWnd = static_cast<HWND>(window);
  record.uID = TrayIconId;
  record.uFlags = NIF_INFO;
  WCHAR format[sizeof record.szInfo / sizeof record.szInfo[0]];
  if (LoadStringW(tray->instance, Texts[which], format, sizeof format / sizeof format[0]) == 0)
    return;
  // A text without "%d" comes out as it is. user32's formatter, not the C
  // library's: the exe carries none of its own.
  wsprintfW(record.szInfo, format, count);
  lstrcpynW(record.szInfoTitle, L"velmorastine", sizeof record.szInfoTitle / sizeof(WCHAR));
  record.dwInfoFlags = NIIF_INFO | NIIF_RESPECT_QUIET_TIME;
  Shell_NotifyIconW(NIM_MODIFY, &record);
}

HResult Win32TrayWindow::Create(InstanceHandle instance, InstanceHandle previous, int showCommand,
                                TrayRequests* requests, WindowHandle* window) {
  HINSTANCE module = static_cast<HINSTANCE>(instance);
  if (previous == nullptr && !RegisterWindowClass(module, IconWindow::Class))
    return LastErrorStatus();
  // Handed to the window with its creation; it goes with the window.
  auto* tray = new (std::nothrow) IconWindow(module, requests);
  if (tray == nullptr) return E_OUTOFMEMORY;
  HWND created = tray->Make();
  // DirectInput binds its devices to a real top-level window; without one
  // start-up cannot go on. A window not made took the object with it.
  if (created == nullptr) return LastErrorStatus();

  ShowWindow(created, ShownWithoutActivation(showCommand));
  UpdateWindow(created);
  // Neither SWP_NOMOVE nor SWP_NOSIZE: the window also goes to 0, 0 at 0 x 0.
  SetWindowPos(created, HWND_BOTTOM, 0, 0, 0, 0, SWP_HIDEWINDOW);
  *window = created;
  return StatusOk;
}

void Win32TrayWindow::Destroy(WindowHandle window) {
  HWND tray = static_cast<HWND>(window);
  if (IsWindow(tray)) DestroyWindow(tray);
}

void Win32TrayWindow::ShowRunningCopysBoard() {
  // Hidden top-level windows are found too; of those of the class and
  // title, only one that carries the mark is a tray window of ours.
  HWND found = nullptr;
  while ((found = FindWindowExA(nullptr, found, ClassName, Title)) != nullptr) {
    if (GetPropA(found, TrayMarkProp) == nullptr) continue;
    // The copy that runs may bring its board window to the front: the
    // system lets only the program in front hand that on, as this one is.
    DWORD processId = 0;
    if (GetWindowThreadProcessId(found, &processId) != 0) AllowSetForegroundWindow(processId);
    PostMessageA(found, WM_COMMAND, IDM_SHOW_BOARD, 0);
    return;
  }
}

}  // namespace velmorastine
