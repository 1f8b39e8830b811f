/* trayctl: another program's view of the utility's tray window, for the
 * end-to-end tests. It finds the window by its class "window" and prints
 * one line per command; the exit code is 0 on success, 1 when the window is
 * not there (or a call failed), 2 on a usage error.
 *
 *   trayctl find [TIMEOUT_MS]        window handle, once it exists
 *   trayctl gone [TIMEOUT_MS]        succeeds once no such window exists
 *   trayctl send MSG WPARAM LPARAM [COUNT]
 *                                    SendMessageTimeoutA (COUNT times, one
 *                                    after the other, default 1); prints the
 *                                    last result
 *   trayctl post MSG WPARAM LPARAM [COUNT]
 *                                    PostMessageA (COUNT times, default 1),
 *                                    answered by nobody
 *   trayctl alive                    answers WM_NULL within 5 s
 *   trayctl broadcast NAME           registered message NAME to every
 *                                    top-level window (HWND_BROADCAST)
 *   trayctl delete-icon              removes icon 1 of the window, as a
 *                                    notification area that started anew
 *                                    has no icons
 *   trayctl menu [TIMEOUT_MS]        screen rectangle of the open popup menu
 *                                    ("left top right bottom"), once one shows
 *   trayctl no-menu [TIMEOUT_MS]     succeeds once no popup menu shows
 *   trayctl gui                      GDI and USER object counts of the
 *                                    window's process ("gdi N user N")
 *   trayctl tip                      the tip of every notification-area
 *                                    icon, one line each
 *   trayctl balloons MS              watches MS milliseconds for balloons
 *                                    over the icons; one UTF-8 line
 *                                    "TITLE|TEXT" per balloon, as it shows
 *   trayctl devchange [arrival]      WM_DEVICECHANGE as the system sends it:
 *                                    DBT_DEVNODES_CHANGED, or DBT_DEVICEARRIVAL
 *                                    of a HID device interface
 *   trayctl menu-texts EXE           the items of EXE's menu 102 as this
 *                                    locale loads it, one UTF-8 line each
 *   trayctl board [TIMEOUT_MS]       the board window's client area on the
 *                                    screen ("left top right bottom") and
 *                                    whether it shows and is in front
 *                                    ("visible 1 front 1"), once it exists
 *   trayctl board-size [W H]         resizes the board window to W x H pixels
 *                                    (SetWindowPos; its least size holds), or
 *                                    leaves it; prints its window rectangle and
 *                                    the work area's, "left top right bottom"
 *                                    each
 *   trayctl board-status             the text of the board window's status
 *                                    line (WM_GETTEXT), UTF-8
 *   trayctl board-close              WM_CLOSE to the board window, as its
 *                                    close box sends it
 *   trayctl beside CLASS [TIMEOUT_MS]
 *                                    once a window of class CLASS and the
 *                                    board window show, puts CLASS's window
 *                                    at the left of the work area and in
 *                                    front, and the board window at the right,
 *                                    shown without taking the focus
 *                                    (SW_SHOWNOACTIVATE); prints what `board`
 *                                    prints; 1 when CLASS's window did not
 *                                    get the front
 *   trayctl front                    the class of the window in front, "-"
 *                                    when there is none
 *   trayctl to-front                 SetForegroundWindow on the tray window,
 *                                    as the utility's own menu does
 *   trayctl text CLASS [CHILD]       the text of the window of class CLASS,
 *                                    or of its first child of class CHILD,
 *                                    UTF-8
 *   trayctl board-text ID            the text of the board window's child
 *                                    control ID (WM_GETTEXT), UTF-8
 *   trayctl board-rows               the rows of the board window's map
 *                                    selector, one UTF-8 line each
 *   trayctl class-window CLASS [MS]  "visible 1 front 1" of a top-level
 *                                    window of CLASS, once it exists, then
 *                                    its title and the text of its child
 *                                    control 1, a UTF-8 line each
 *   trayctl message-box [TIMEOUT_MS]
 *                                    the texts of the message box titled
 *                                    "velmorastine", once one shows: each
 *                                    static control's text that is not
 *                                    empty (the icon's is), UTF-8
 *   trayctl message-box-ok           presses the message box's OK button
 *   trayctl note-args FILE ARG...    writes each ARG to FILE, one a line:
 *                                    the stand-in program a test associates
 *                                    with a file type
 *   trayctl dde-server NAME MS FILE  a DDE server of service NAME, topic
 *                                    System, that takes MS ms over each
 *                                    execute and then writes its command to
 *                                    FILE: a file handler that keeps the
 *                                    shell waiting. FILE.ready appears once
 *                                    it serves; it ends once FILE.stop is
 *                                    there
 *
 * Numbers may be decimal or 0x-hexadecimal. */
#include <windows.h>
/* After <windows.h>, whose types they use. */
#include <commctrl.h>
#include <dbt.h>
#include <ddeml.h>
#include <shellapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char kClass[] = "window";
enum { kAnswerMs = 5000 };

static HWND FindTray(DWORD timeout_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    HWND window = FindWindowA(kClass, NULL);
    if (window != NULL || GetTickCount() - start >= timeout_ms) return window;
    Sleep(50);
  }
}

static DWORD Number(const char* text) { return (DWORD)strtoul(text, NULL, 0); }

static int Find(int argc, char** argv) {
  HWND window = FindTray(argc > 2 ? Number(argv[2]) : 0);
  if (window == NULL) return 1;
  printf("%lu\n", (unsigned long)(UINT_PTR)window);
  return 0;
}

static int Gone(int argc, char** argv) {
  DWORD timeout_ms = argc > 2 ? Number(argv[2]) : 0;
  DWORD start = GetTickCount();
  while (FindWindowA(kClass, NULL) != NULL) {
    if (GetTickCount() - start >= timeout_ms) return 1;
    Sleep(50);
  }
  return 0;
}

static int Send(int argc, char** argv) {
  if (argc != 5 && argc != 6) return 2;
  HWND window = FindTray(kAnswerMs);
  if (window == NULL) return 1;
  DWORD count = argc == 6 ? Number(argv[5]) : 1;
  DWORD_PTR result = 0;
  for (DWORD i = 0; i < count; ++i)
    if (!SendMessageTimeoutA(window, Number(argv[2]), (WPARAM)Number(argv[3]),
                             (LPARAM)Number(argv[4]), SMTO_NORMAL, kAnswerMs, &result))
      return 1;
  printf("%lu\n", (unsigned long)result);
  return 0;
}

static int Post(int argc, char** argv) {
  if (argc != 5 && argc != 6) return 2;
  HWND window = FindTray(kAnswerMs);
  if (window == NULL) return 1;
  DWORD count = argc == 6 ? Number(argv[5]) : 1;
  for (DWORD i = 0; i < count; ++i)
    if (!PostMessageA(window, Number(argv[2]), (WPARAM)Number(argv[3]), (LPARAM)Number(argv[4])))
      return 1;
  return 0;
}

static int Alive(int argc, char** argv) {
  (void)argc;
  (void)argv;
  HWND window = FindTray(0);
  DWORD_PTR result = 0;
  if (window == NULL ||
      !SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &result))
    return 1;
  printf("alive\n");
  return 0;
}

static int Broadcast(int argc, char** argv) {
  if (argc != 3) return 2;
  UINT message = RegisterWindowMessageA(argv[2]);
  if (message == 0) return 1;
  DWORD_PTR result = 0;
  SendMessageTimeoutA(HWND_BROADCAST, message, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &result);
  return 0;
}

static int DeleteIcon(int argc, char** argv) {
  (void)argc;
  (void)argv;
  HWND window = FindTray(kAnswerMs);
  if (window == NULL) return 1;
  NOTIFYICONDATAA record;
  ZeroMemory(&record, sizeof record);
  record.cbSize = NOTIFYICONDATAA_V1_SIZE;
  record.hWnd = window;
  record.uID = 1;
  return Shell_NotifyIconA(NIM_DELETE, &record) ? 0 : 1;
}

/* Popup menus are windows of the system class "#32768". */
static HWND VisibleMenu(void) {
  HWND menu = NULL;
  while ((menu = FindWindowExA(NULL, menu, "#32768", NULL)) != NULL)
    if (IsWindowVisible(menu)) return menu;
  return NULL;
}

static int WaitMenu(int argc, char** argv, int want_open) {
  DWORD timeout_ms = argc > 2 ? Number(argv[2]) : 0;
  DWORD start = GetTickCount();
  HWND menu;
  while ((menu = VisibleMenu()), (menu != NULL) != want_open) {
    if (GetTickCount() - start >= timeout_ms) return 1;
    Sleep(50);
  }
  if (want_open) {
    RECT rect;
    if (!GetWindowRect(menu, &rect)) return 1;
    printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
  }
  return 0;
}

static int Menu(int argc, char** argv) { return WaitMenu(argc, argv, 1); }
static int NoMenu(int argc, char** argv) { return WaitMenu(argc, argv, 0); }

static int Gui(int argc, char** argv) {
  (void)argc;
  (void)argv;
  HWND window = FindTray(kAnswerMs);
  DWORD process_id = 0;
  if (window == NULL || GetWindowThreadProcessId(window, &process_id) == 0) return 1;
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, process_id);
  if (process == NULL) return 1;
  printf("gdi %lu user %lu\n", (unsigned long)GetGuiResources(process, GR_GDIOBJECTS),
         (unsigned long)GetGuiResources(process, GR_USEROBJECTS));
  CloseHandle(process);
  return 0;
}

static int MenuTexts(int argc, char** argv) {
  if (argc != 3) return 2;
  HMODULE module = LoadLibraryExA(argv[2], NULL, LOAD_LIBRARY_AS_DATAFILE);
  if (module == NULL) return 1;
  HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(102));
  HMENU popup = menu != NULL ? GetSubMenu(menu, 0) : NULL;
  int count = popup != NULL ? GetMenuItemCount(popup) : -1;
  for (int i = 0; i < count; ++i) {
    WCHAR text[128] = {0};
    char utf8[512] = {0};
    GetMenuStringW(popup, (UINT)i, text, 128, MF_BYPOSITION);
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
    printf("%u %s\n", GetMenuItemID(popup, i), utf8);
  }
  if (menu != NULL) DestroyMenu(menu);
  FreeLibrary(module);
  return count > 0 ? 0 : 1;
}

static const char kBoardClass[] = "velmorastine.board";
enum { kStatusId = 2 }; /* the status line's control id */

static HWND FindBoard(DWORD timeout_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    HWND window = FindWindowA(kBoardClass, NULL);
    if (window != NULL || GetTickCount() - start >= timeout_ms) return window;
    Sleep(50);
  }
}

static int Board(int argc, char** argv) {
  HWND window = FindBoard(argc > 2 ? Number(argv[2]) : 0);
  RECT client;
  if (window == NULL || !GetClientRect(window, &client)) return 1;
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  printf("%ld %ld %ld %ld visible %d front %d\n", origin.x, origin.y, origin.x + client.right,
         origin.y + client.bottom, IsWindowVisible(window) ? 1 : 0,
         GetForegroundWindow() == window ? 1 : 0);
  return 0;
}

static int BoardSize(int argc, char** argv) {
  if (argc != 2 && argc != 4) return 2;
  HWND window = FindBoard(0);
  if (window == NULL) return 1;
  if (argc == 4)
    SetWindowPos(window, NULL, 0, 0, (int)Number(argv[2]), (int)Number(argv[3]),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT own, work;
  if (!GetWindowRect(window, &own) || !SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
    return 1;
  printf("%ld %ld %ld %ld %ld %ld %ld %ld\n", own.left, own.top, own.right, own.bottom, work.left,
         work.top, work.right, work.bottom);
  return 0;
}

/* A window's text (WM_GETTEXT) as one UTF-8 line. */
static int PrintText(HWND window) {
  static WCHAR text[65536];
  static char utf8[4 * 65536];
  DWORD_PTR got = 0;
  if (window == NULL ||
      !SendMessageTimeoutW(window, WM_GETTEXT, 65536, (LPARAM)text, SMTO_NORMAL, kAnswerMs, &got))
    return 1;
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
  printf("%s\n", utf8);
  return 0;
}

static int BoardStatus(int argc, char** argv) {
  (void)argc;
  (void)argv;
  HWND window = FindBoard(kAnswerMs);
  return PrintText(window != NULL ? GetDlgItem(window, kStatusId) : NULL);
}

/* A wide text as one UTF-8 line. */
static void PrintWide(const WCHAR* text) {
  static char utf8[4 * 65536];
  utf8[0] = 0;
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
  fputs(utf8, stdout);
  fputs("\n", stdout);
}

static int BoardText(int argc, char** argv) {
  if (argc != 3) return 2;
  HWND window = FindBoard(kAnswerMs);
  return window != NULL ? PrintText(GetDlgItem(window, (int)Number(argv[2]))) : 1;
}

static int BoardRows(int argc, char** argv) {
  (void)argc;
  (void)argv;
  HWND window = FindBoard(kAnswerMs);
  HWND combo = window != NULL ? GetDlgItem(window, 1) : NULL;
  if (combo == NULL) return 1;
  LRESULT rows = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < rows; ++i) {
    WCHAR row[512] = {0};
    if (SendMessageW(combo, CB_GETLBTEXTLEN, (WPARAM)i, 0) < 512)
      SendMessageW(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)row);
    PrintWide(row);
  }
  return 0;
}

static int ClassWindow(int argc, char** argv) {
  if (argc < 3) return 2;
  DWORD timeout_ms = argc > 3 ? Number(argv[3]) : 0;
  DWORD start = GetTickCount();
  HWND window;
  while ((window = FindWindowA(argv[2], NULL)) == NULL) {
    if (GetTickCount() - start >= timeout_ms) return 1;
    Sleep(50);
  }
  printf("visible %d front %d\n", IsWindowVisible(window) ? 1 : 0,
         GetForegroundWindow() == window ? 1 : 0);
  if (PrintText(window) != 0) return 1;
  return PrintText(GetDlgItem(window, 1));
}

/* The message box the utility shows: a dialog of the system's class, with
 * the utility's name as its title. */
static HWND FindMessageBox(DWORD timeout_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    HWND box = FindWindowA("#32770", "velmorastine");
    if ((box != NULL && IsWindowVisible(box)) || GetTickCount() - start >= timeout_ms)
      return box != NULL && IsWindowVisible(box) ? box : NULL;
    Sleep(50);
  }
}

static BOOL CALLBACK PrintStaticText(HWND child, LPARAM printed) {
  static WCHAR text[65536];
  char class_name[16] = "";
  DWORD_PTR got = 0;
  GetClassNameA(child, class_name, sizeof class_name);
  if (lstrcmpiA(class_name, "Static") != 0) return TRUE;
  text[0] = 0;
  if (!SendMessageTimeoutW(child, WM_GETTEXT, 65536, (LPARAM)text, SMTO_NORMAL, kAnswerMs, &got) ||
      text[0] == 0)
    return TRUE;
  PrintWide(text);
  *(int*)printed += 1;
  return TRUE;
}

static int MessageBoxText(int argc, char** argv) {
  HWND box = FindMessageBox(argc > 2 ? Number(argv[2]) : 0);
  int printed = 0;
  if (box == NULL) return 1;
  EnumChildWindows(box, PrintStaticText, (LPARAM)&printed);
  return printed > 0 ? 0 : 1;
}

/* As a click on the button sends it. */
static int MessageBoxOk(int argc, char** argv) {
  (void)argc;
  (void)argv;
  HWND box = FindMessageBox(kAnswerMs);
  HWND button = box != NULL ? GetDlgItem(box, IDOK) : NULL;
  return button != NULL &&
                 PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)button)
             ? 0
             : 1;
}

static int BoardClose(int argc, char** argv) {
  (void)argc;
  (void)argv;
  HWND window = FindBoard(kAnswerMs);
  return window != NULL && PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 1;
}

static HWND FindShown(const char* class_name, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    HWND window = FindWindowA(class_name, NULL);
    if ((window != NULL && IsWindowVisible(window)) || GetTickCount() - start >= timeout_ms)
      return window != NULL && IsWindowVisible(window) ? window : NULL;
    Sleep(50);
  }
}

/* Waits until predicate(window) holds or timeout_ms pass; answers whether it held. */
static int WaitUntil(int (*predicate)(HWND), HWND window, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  while (!predicate(window)) {
    if (GetTickCount() - start >= timeout_ms) return 0;
    Sleep(50);
  }
  return 1;
}

static int InFront(HWND window) { return GetForegroundWindow() == window; }

static int Beside(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  DWORD timeout_ms = argc > 3 ? Number(argv[3]) : 0;
  HWND other = FindShown(argv[2], timeout_ms);
  HWND board = FindShown(kBoardClass, timeout_ms);
  if (other == NULL || board == NULL) return 1;
  /* The board window brings itself to the front as it shows: that first. */
  WaitUntil(InFront, board, 2000);
  RECT work, own;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(board, &own)) return 1;
  const int width = work.right - work.left, height = work.bottom - work.top;
  int board_width = own.right - own.left;
  if (board_width > width * 3 / 5) board_width = width / 2;
  const int board_height = own.bottom - own.top < height ? own.bottom - own.top : height;
  SetWindowPos(other, HWND_TOP, work.left, work.top, width - board_width, height, SWP_NOACTIVATE);
  SetWindowPos(board, other, work.right - board_width, work.top, board_width, board_height,
               SWP_NOACTIVATE);
  ShowWindow(board, SW_SHOWNOACTIVATE);
  /* Asked again now and then: the window manager may take its time. */
  for (int i = 0; i < 10 && !InFront(other); ++i) {
    SetForegroundWindow(other);
    WaitUntil(InFront, other, 500);
  }
  char* board_argv[] = {argv[0], argv[1]};
  Board(2, board_argv);
  return InFront(other) ? 0 : 1;
}

static int Front(int argc, char** argv) {
  (void)argc;
  (void)argv;
  HWND window = GetForegroundWindow();
  char name[256] = "-";
  if (window != NULL && GetClassNameA(window, name, sizeof name) == 0) return 1;
  printf("%s\n", name);
  return 0;
}

static int Text(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  HWND window = FindWindowA(argv[2], NULL);
  if (window != NULL && argc == 4) window = FindWindowExA(window, NULL, argv[3], NULL);
  return PrintText(window);
}

static int ToFront(int argc, char** argv) {
  (void)argc;
  (void)argv;
  HWND window = FindTray(kAnswerMs);
  return window != NULL && SetForegroundWindow(window) ? 0 : 1;
}

static DWORD dde_delay_ms;
static const char* dde_file;

static HDDEDATA CALLBACK OnDde(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ service,
                               HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2) {
  (void)format;
  (void)conversation;
  (void)topic;
  (void)service;
  (void)data1;
  (void)data2;
  if (type == XTYP_CONNECT) return (HDDEDATA)TRUE;
  if (type != XTYP_EXECUTE) return NULL;
  char command[1024];
  DWORD length = DdeGetData(data, (LPBYTE)command, sizeof command - 1, 0);
  command[length < sizeof command ? length : sizeof command - 1] = '\0';
  Sleep(dde_delay_ms);
  FILE* file = fopen(dde_file, "w");
  if (file != NULL) {
    fprintf(file, "%s\n", command);
    fclose(file);
  }
  return (HDDEDATA)DDE_FACK;
}

static int DdeServer(int argc, char** argv) {
  if (argc != 5) return 2;
  dde_delay_ms = Number(argv[3]);
  dde_file = argv[4];
  char ready[MAX_PATH], stop[MAX_PATH];
  snprintf(ready, sizeof ready, "%s.ready", dde_file);
  snprintf(stop, sizeof stop, "%s.stop", dde_file);
  DWORD instance = 0;
  if (DdeInitializeA(&instance, OnDde, APPCLASS_STANDARD | CBF_SKIP_ALLNOTIFICATIONS, 0) !=
      DMLERR_NO_ERROR)
    return 1;
  HSZ name = DdeCreateStringHandleA(instance, argv[2], CP_WINANSI);
  if (name == NULL || DdeNameService(instance, name, NULL, DNS_REGISTER) == NULL) return 1;
  FILE* marker = fopen(ready, "w");
  if (marker != NULL) fclose(marker);
  while (GetFileAttributesA(stop) == INVALID_FILE_ATTRIBUTES) {
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
  }
  DdeNameService(instance, name, NULL, DNS_UNREGISTER);
  DdeFreeStringHandle(instance, name);
  DdeUninitialize(instance);
  return 0;
}

static int NoteArgs(int argc, char** argv) {
  if (argc < 3) return 2;
  FILE* file = fopen(argv[2], "w");
  if (file == NULL) return 1;
  for (int i = 3; i < argc; ++i) fprintf(file, "%s\n", argv[i]);
  fclose(file);
  return 0;
}

/* Wine's X11 notification area gives every icon a window of this class and
 * a tooltip whose one tool is that window; the tooltips live in the tray's
 * own process, so the text is read through memory of that process. */
static const char kIconClass[] = "__winex11_tray_icon";
enum { kTextSize = 1024 }; /* INFOTIPSIZE: what TTM_ENUMTOOLSA may copy */

struct RemoteTool {
  TTTOOLINFOA info;
  char text[kTextSize];
};

static int PrintTip(HWND tooltip) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(tooltip, &process_id);
  HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
  if (process == NULL) return 0;
  struct RemoteTool* remote = (struct RemoteTool*)VirtualAllocEx(
      process, NULL, sizeof(struct RemoteTool), MEM_COMMIT, PAGE_READWRITE);
  int printed = 0;
  if (remote != NULL) {
    struct RemoteTool local;
    ZeroMemory(&local, sizeof local);
    local.info.cbSize = sizeof local.info;
    local.info.lpszText = remote->text;
    DWORD_PTR answer = 0;
    char name[64] = "";
    if (WriteProcessMemory(process, remote, &local, sizeof local, NULL) &&
        SendMessageTimeoutA(tooltip, TTM_ENUMTOOLSA, 0, (LPARAM)&remote->info, SMTO_ABORTIFHUNG,
                            kAnswerMs, &answer) &&
        answer && ReadProcessMemory(process, remote, &local, sizeof local, NULL) &&
        GetClassNameA(local.info.hwnd, name, sizeof name) && strcmp(name, kIconClass) == 0) {
      local.text[kTextSize - 1] = 0;
      printf("%s\n", local.info.lpszText == remote->text ? local.text : "");
      printed = 1;
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return printed;
}

static int Tip(int argc, char** argv) {
  (void)argc;
  (void)argv;
  HWND tooltip = NULL;
  int icons = 0;
  /* A balloon is a tooltip of the icon's window too, but no tip. */
  while ((tooltip = FindWindowExA(NULL, tooltip, TOOLTIPS_CLASSA, NULL)) != NULL)
    if (!(GetWindowLongA(tooltip, GWL_STYLE) & TTS_BALLOON)) icons += PrintTip(tooltip);
  return icons > 0 ? 0 : 1;
}

/* Wine's notification area shows a balloon as a tooltip window of its own,
 * TTS_BALLOON, made anew for each balloon and tracking its icon's window.
 * Its one tool's text and its title are read as in PrintTip, in wide form. */
struct RemoteBalloon {
  TTTOOLINFOW info;
  TTGETTITLE title;
  WCHAR text[kTextSize];
  WCHAR title_text[128];
};

static void PrintUtf8(const WCHAR* text) {
  char utf8[4 * kTextSize] = "";
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
  fputs(utf8, stdout);
}

static int PrintBalloon(HWND balloon) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(balloon, &process_id);
  HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
  if (process == NULL) return 0;
  struct RemoteBalloon* remote = (struct RemoteBalloon*)VirtualAllocEx(
      process, NULL, sizeof(struct RemoteBalloon), MEM_COMMIT, PAGE_READWRITE);
  int printed = 0;
  if (remote != NULL) {
    static struct RemoteBalloon local;
    ZeroMemory(&local, sizeof local);
    local.info.cbSize = sizeof local.info;
    local.info.lpszText = remote->text;
    local.title.dwSize = sizeof local.title;
    local.title.cch = 128;
    local.title.pszTitle = remote->title_text;
    DWORD_PTR answer = 0;
    if (WriteProcessMemory(process, remote, &local, sizeof local, NULL) &&
        SendMessageTimeoutW(balloon, TTM_ENUMTOOLSW, 0, (LPARAM)&remote->info, SMTO_ABORTIFHUNG,
                            kAnswerMs, &answer) &&
        answer &&
        SendMessageTimeoutW(balloon, TTM_GETTITLE, 0, (LPARAM)&remote->title, SMTO_ABORTIFHUNG,
                            kAnswerMs, &answer) &&
        ReadProcessMemory(process, remote, &local, sizeof local, NULL)) {
      local.text[kTextSize - 1] = 0;
      local.title_text[127] = 0;
      PrintUtf8(local.title_text);
      fputs("|", stdout);
      PrintUtf8(local.info.lpszText == remote->text ? local.text : L"");
      fputs("\n", stdout);
      fflush(stdout);
      printed = 1;
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return printed;
}

static int Balloons(int argc, char** argv) {
  if (argc != 3) return 2;
  DWORD timeout_ms = Number(argv[2]);
  DWORD start = GetTickCount();
  HWND seen[64];
  int count = 0;
  while (GetTickCount() - start < timeout_ms) {
    /* A balloon gone is forgotten: the next one may get its handle again. */
    int kept = 0;
    for (int i = 0; i < count; ++i)
      if (IsWindow(seen[i]) && IsWindowVisible(seen[i])) seen[kept++] = seen[i];
    count = kept;
    HWND tooltip = NULL;
    while ((tooltip = FindWindowExA(NULL, tooltip, TOOLTIPS_CLASSA, NULL)) != NULL) {
      if (!(GetWindowLongA(tooltip, GWL_STYLE) & TTS_BALLOON) || !IsWindowVisible(tooltip))
        continue;
      int known = 0;
      for (int i = 0; i < count; ++i) known |= seen[i] == tooltip;
      if (known || count == 64) continue;
      if (PrintBalloon(tooltip)) seen[count++] = tooltip;
    }
    Sleep(50);
  }
  return 0;
}

static int DevChange(int argc, char** argv) {
  HWND window = FindTray(kAnswerMs);
  if (window == NULL) return 1;
  /* GUID_DEVINTERFACE_HID */
  static const GUID kHid = {
      0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
  struct {
    DEV_BROADCAST_DEVICEINTERFACE_A header;
    char more[64];
  } arrival;
  ZeroMemory(&arrival, sizeof arrival);
  arrival.header.dbcc_size = sizeof arrival;
  arrival.header.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  arrival.header.dbcc_classguid = kHid;
  lstrcpynA(arrival.header.dbcc_name, "\\\\?\\HID#VID_0000&PID_0000#1#{4d1e55b2}", 64);
  const int is_arrival = argc > 2 && strcmp(argv[2], "arrival") == 0;
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, WM_DEVICECHANGE,
                           is_arrival ? DBT_DEVICEARRIVAL : DBT_DEVNODES_CHANGED,
                           is_arrival ? (LPARAM)&arrival : 0, SMTO_NORMAL, kAnswerMs, &result))
    return 1;
  printf("%lu\n", (unsigned long)result);
  return 0;
}

static const struct {
  const char* name;
  int (*run)(int argc, char** argv);
} kCommands[] = {
    {"find", Find},
    {"gone", Gone},
    {"send", Send},
    {"post", Post},
    {"alive", Alive},
    {"menu", Menu},
    {"no-menu", NoMenu},
    {"broadcast", Broadcast},
    {"delete-icon", DeleteIcon},
    {"gui", Gui},
    {"tip", Tip},
    {"balloons", Balloons},
    {"devchange", DevChange},
    {"menu-texts", MenuTexts},
    {"board", Board},
    {"board-size", BoardSize},
    {"board-status", BoardStatus},
    {"board-close", BoardClose},
    {"beside", Beside},
    {"front", Front},
    {"to-front", ToFront},
    {"text", Text},
    {"board-text", BoardText},
    {"board-rows", BoardRows},
    {"class-window", ClassWindow},
    {"message-box", MessageBoxText},
    {"message-box-ok", MessageBoxOk},
    {"note-args", NoteArgs},
    {"dde-server", DdeServer},
};

int main(int argc, char** argv) {
  int code = 2;
  for (size_t i = 0; argc >= 2 && i < sizeof kCommands / sizeof kCommands[0]; ++i)
    if (strcmp(argv[1], kCommands[i].name) == 0) code = kCommands[i].run(argc, argv);
  fflush(stdout);
  return code;
}
