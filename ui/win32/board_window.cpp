#include "ui/win32/board_window.h"

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <new>

#include "app/board_labels.h"
#include "app/board_status.h"
#include "app/board_view.h"
#include "app/foreground_program.h"
#include "app/program_offers.h"
#include "keys/key_label.h"
#include "platform/win32/win32_platform.h"
#include "res/resource.h"
#include "settings/settings.h"
#include "settings/settings_problems.h"
#include "ui/win32/board_paint.h"
#include "ui/win32/board_popups.h"
#include "ui/win32/gdi.h"

namespace {

constexpr wchar_t ClassName[] = L"velmorastine.board";
constexpr int ComboId = 1;
constexpr int StatusId = 2;
constexpr int ProblemsId = 3;
constexpr int TeachId = 4;
constexpr UINT_PTR SelectionTimer = 1;
constexpr UINT SelectionTimerPeriod = 1000;
// The right-click menu's items, returned by TrackPopupMenu.
constexpr UINT MenuNoKey = 1;
constexpr UINT MenuBuiltIn = 2;
constexpr UINT MenuUndo = 3;
constexpr UINT MenuFirstProgram = 100;
constexpr int PhraseCount = static_cast<int>(Phrase::Count);
constexpr int ProblemPhraseCount = static_cast<int>(ProblemKind::Count);
static_assert(IDS_PHRASE_FIRST + PhraseCount <= IDS_PROBLEM_FIRST, "the phrases' string ids");
constexpr int PhraseCapacity = 256;         // UTF-8 bytes of one phrase
constexpr UINT MessageDpiChanged = 0x02E0;  // WM_DPICHANGED
// The window is made in steps, one a turn of the utility's loop, so that
// the board is read between them: each step posts the next.
constexpr UINT MessageSetUp = WM_APP + 1;
enum SetUpStep : WPARAM { MakeSelector = 1, MakeControls, MakeFonts, DrawFace, ShowIt, Activate };
// A new face after a change of the labels is drawn the same way, a part a
// turn, the old one shown until it is done.
constexpr UINT MessageFaceStep = WM_APP + 2;
constexpr unsigned FaceStepBudget = 5;  // ms of drawing in one turn

constexpr int StatusCapacity = 1200;
constexpr int ProblemsCapacity = MaxSettingsProblems * 1400 + 200;

// Everything the window keeps, in one record reached through its user
// data: made with the window, freed with it (WM_NCDESTROY).
struct BoardContext {
  HINSTANCE instance;
  BoardView* view;
  bool* taken;       // set once the window holds the record, while it is made
  WPARAM setUp = 0;  // the last step done; Activate once shown
  HWND combo = nullptr;
  HWND teach = nullptr;
  HWND problems = nullptr;
  HWND status = nullptr;
  HWND problemList = nullptr;  // the list's own window, once asked for
  HWND titlePrompt = nullptr;
  UINT dpi = 96;
  WindowLayout layout = {};
  bool placed = false;  // the controls stand at layout's places
  Font uiFont;
  Brush surround;
  BoardPainter painter;
  bool faceStepPosted = false;
  std::uint32_t selectorGeneration = 0;
  bool selectorFilled = false;
  int drawnMark = -1;  // the mark and the selection as last painted
  int drawnSelected = -1;
  bool timerOn = false;
  Phrases phrases = {};
  char phraseText[PhraseCount][PhraseCapacity] = {};
  ProblemPhrases problemPhrases = {};
  char problemText[ProblemPhraseCount][PhraseCapacity] = {};
  wchar_t statusShown[StatusCapacity] = L"";
  wchar_t problemsShown[200] = L"";
  OfferedPrograms offered = {};  // the programs of the new map's menu
};

BoardContext* ContextOf(HWND window) {
  return reinterpret_cast<BoardContext*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

int Scale(const BoardContext& c, int pixels) { return MulDiv(pixels, static_cast<int>(c.dpi), 96); }

// GetDpiForWindow where the system has it (Windows 10 1607 on), else the
// screen's DPI.
UINT WindowDpi(HWND window) {
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  auto call = user32 != nullptr ? reinterpret_cast<GetDpiForWindowCall>(reinterpret_cast<void*>(
                                      GetProcAddress(user32, "GetDpiForWindow")))
                                : nullptr;
  UINT dpi = call != nullptr && window != nullptr ? call(window) : 0;
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
  }
  return dpi != 0 ? dpi : 96;
}

void Utf8ToWide(const char* text, wchar_t* wide, int capacity) {
  if (MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, capacity) == 0) wide[0] = L'\0';
}

// A name from the settings file (the ANSI code page) in the window's UTF-8.
void AnsiToUtf8(const char* name, char* utf8, std::size_t capacity) {
  wchar_t wide[4 * (MaxMapSectionName + 1)];
  if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 4 * (MaxMapSectionName + 1)) == 0 ||
      WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, static_cast<int>(capacity), nullptr,
                          nullptr) == 0)
    lstrcpynA(utf8, name, static_cast<int>(capacity));
}

// The phrases of the window's language, in UTF-8, English where one is
// missing.
void LoadPhraseSet(HINSTANCE instance, UINT first, int count, const char* const* english,
                   char (*text)[PhraseCapacity], const char** phrases) {
  for (int i = 0; i < count; ++i) {
    wchar_t wide[PhraseCapacity];
    LoadText(instance, first + static_cast<UINT>(i), wide, PhraseCapacity);
    if (wide[0] == L'\0' ||
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, text[i], PhraseCapacity, nullptr, nullptr) == 0)
      lstrcpynA(text[i], english[i], PhraseCapacity);
    phrases[i] = text[i];
  }
}

void LoadPhrases(BoardContext& c) {
  LoadPhraseSet(c.instance, IDS_PHRASE_FIRST, PhraseCount, EnglishPhrases.text, c.phraseText,
                c.phrases.text);
  c.phrases.nameText = AnsiToUtf8;
  LoadPhraseSet(c.instance, IDS_PROBLEM_FIRST, ProblemPhraseCount, EnglishProblemPhrases.text,
                c.problemText, c.problemPhrases.text);
}

// The controls' font at the window's DPI.
void MakeUiFont(BoardContext& c) {
  c.uiFont.Reset(MessageFont(c.dpi));
  for (HWND child : {c.combo, c.teach, c.problems, c.status})
    if (child != nullptr)
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(c.uiFont.get()), 0);
}

bool operator==(const ViewRect& a, const ViewRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A control moved only when its place changed: a move repaints it.
void Place(HWND child, const ViewRect& r, const ViewRect& was, bool placed, int extraHeight = 0) {
  if (child != nullptr && (!placed || !(r == was)))
    MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top + extraHeight, TRUE);
}

// The controls and the board in the client area; the controls only when
// their places changed, the fonts only when the size class or the DPI did,
// the face only when the board's size did.
void Layout(HWND window, BoardContext& c) {
  RECT client;
  GetClientRect(window, &client);
  const WindowLayout layout = LayOutWindow(client.right, client.bottom, static_cast<int>(c.dpi));
  const bool boardMoved = layout.geometry.radius != c.layout.geometry.radius ||
                          layout.geometry.centreX != c.layout.geometry.centreX ||
                          layout.geometry.centreY != c.layout.geometry.centreY ||
                          c.painter.faceSize.cx != client.right ||
                          c.painter.faceSize.cy != client.bottom;
  const WindowLayout was = c.layout;
  c.layout = layout;
  Place(c.combo, layout.selector, was.selector, c.placed, Scale(c, 200));  // its list below
  Place(c.teach, layout.teach, was.teach, c.placed);
  Place(c.problems, layout.problems, was.problems, c.placed);
  Place(c.status, layout.status, was.status, c.placed);
  c.placed = true;
  if (SizePainter(c.painter, c.dpi, layout.geometry.radius) || boardMoved) {
    c.painter.faceStale = true;
    c.painter.job.running = false;  // drawn for the old size
    InvalidateRect(window, nullptr, FALSE);
  }
}

SIZE ClientSize(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return SIZE{client.right, client.bottom};
}

// A stale face of the right size is drawn anew in parts, each posted to a
// turn of its own; one of another size is drawn whole by the next paint.
void RenewFace(HWND window, BoardContext& c) {
  BoardPainter& p = c.painter;
  if (c.setUp < ShowIt || !p.faceStale) return;
  const SIZE client = ClientSize(window);
  if (!p.faceBitmap || p.faceSize.cx != client.cx || p.faceSize.cy != client.cy) {
    InvalidateRect(window, nullptr, FALSE);
    return;
  }
  if (!p.job.running || p.job.generation != c.view->generation) {
    HDC dc = GetDC(window);
    StartFace(p, dc, *c.view, client);
    ReleaseDC(window, dc);
  }
  if (!c.faceStepPosted) c.faceStepPosted = PostMessageW(window, MessageFaceStep, 0, 0) != FALSE;
}

void OnFaceStep(HWND window, BoardContext& c) {
  c.faceStepPosted = false;
  BoardPainter& p = c.painter;
  if (!p.job.running) return;
  if (p.job.generation != c.view->generation) {
    RenewFace(window, c);
    return;
  }
  HDC dc = GetDC(window);
  const bool done = ContinueFace(p, dc, *c.view, c.phrases, c.layout, FaceStepBudget);
  ReleaseDC(window, dc);
  if (done) {
    c.drawnMark = c.drawnSelected = -2;  // every mark over the new face
    InvalidateRect(window, nullptr, FALSE);
  } else {
    c.faceStepPosted = PostMessageW(window, MessageFaceStep, 0, 0) != FALSE;
  }
}

void SetTimerFor(HWND window, BoardContext& c) {
  const bool wanted = WantsTimer(*c.view);
  if (wanted == c.timerOn) return;
  if (wanted)
    SetTimer(window, SelectionTimer, SelectionTimerPeriod, nullptr);
  else
    KillTimer(window, SelectionTimer);
  c.timerOn = wanted;
}

// The combo's rows from the model's, the section names in the file's code
// page; filled again only when they changed.
void FillSelector(BoardContext& c) {
  SendMessageW(c.combo, CB_RESETCONTENT, 0, 0);
  const int rows = SelectorRowCount(*c.view);
  for (int i = 0; i < rows; ++i) {
    const SelectorRow row = SelectorRowAt(*c.view, i);
    wchar_t text[MAX_PATH + 2] = L"";
    switch (row.kind) {
      case SelectorRowKind::AllPrograms:
        LoadText(c.instance, IDS_ALL_PROGRAMS, text, MAX_PATH);
        break;
      case SelectorRowKind::Map:
      case SelectorRowKind::NewMap:
        if (MultiByteToWideChar(CP_ACP, 0, row.section, -1, text, MAX_PATH + 2) == 0)
          text[0] = L'\0';
        break;
      case SelectorRowKind::NewForProgram:
        LoadText(c.instance, IDS_NEW_MAP, text, MAX_PATH);
        break;
      case SelectorRowKind::NewForTitle:
        LoadText(c.instance, IDS_NEW_TITLE_MAP, text, MAX_PATH);
        break;
    }
    SendMessageW(c.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SendMessageW(c.combo, CB_SETCURSEL, static_cast<WPARAM>(SelectedSelectorRow(*c.view)), 0);
  c.selectorGeneration = c.view->generation;
  c.selectorFilled = true;
}

// A control's text, set only when it changed, so a refresh without a
// change costs no repaint.
void ShowText(HWND control, const char* utf8, wchar_t* shown, int capacity) {
  wchar_t wide[StatusCapacity];
  Utf8ToWide(utf8, wide, StatusCapacity);
  if (lstrcmpW(wide, shown) == 0) return;
  lstrcpynW(shown, wide, capacity);
  SetWindowTextW(control, wide);
}

void ShowProblemsList(HWND window, BoardContext& c, bool open);

// Everything the model shows, brought up to date: the texts, the teach
// box, the selector, and the parts of the board whose marks moved.
void Repaint(HWND window, BoardContext& c) {
  if (c.setUp < MakeFonts) return;
  const BoardView& view = *c.view;
  char text[StatusCapacity];
  StatusText(view, c.phrases, text, sizeof text);
  ShowText(c.status, text, c.statusShown, StatusCapacity);
  ProblemsSummary(view, c.phrases, text, sizeof text);
  ShowText(c.problems, text, c.problemsShown, 200);
  if ((IsWindowVisible(c.problems) != FALSE) != (text[0] != '\0'))
    ShowWindow(c.problems, text[0] != '\0' ? SW_SHOWNA : SW_HIDE);
  const WPARAM checked = view.teaching ? BST_CHECKED : BST_UNCHECKED;
  if (static_cast<WPARAM>(SendMessageW(c.teach, BM_GETCHECK, 0, 0)) != checked)
    SendMessageW(c.teach, BM_SETCHECK, checked, 0);
  if (!c.selectorFilled || c.selectorGeneration != view.generation) {
    FillSelector(c);
    if (c.problemList != nullptr && IsWindowVisible(c.problemList))
      ShowProblemsList(window, c, false);
  }
  SetTimerFor(window, c);

  if (c.painter.faceGeneration != view.generation) c.painter.faceStale = true;
  RenewFace(window, c);
  if (!c.painter.faceBitmap) return;
  // Only where a mark or the outline comes or goes.
  const auto invalidate = [&](int button) {
    if (button < 0) return;
    const RECT bounds = ButtonBounds(c.layout.geometry, button, c.dpi);
    InvalidateRect(window, &bounds, FALSE);
  };
  const int mark = view.hasDart ? view.lastDart.button : -1;
  if (mark != c.drawnMark) {
    invalidate(c.drawnMark);
    invalidate(mark);
  }
  if (view.selected != c.drawnSelected) {
    invalidate(c.drawnSelected);
    invalidate(view.selected);
  }
}

// The list of the settings' problems, in a window of its own; refilled
// while it is open.
void ShowProblemsList(HWND window, BoardContext& c, bool open) {
  char* text = new (std::nothrow) char[ProblemsCapacity];
  if (text == nullptr) return;
  ProblemsList(*c.view, c.phrases, c.problemPhrases, text, ProblemsCapacity);
  if (open)
    c.problemList = ShowProblems(c.instance, window, c.problemList, text);
  else
    SetProblemsText(c.problemList, text);
  delete[] text;
}

// "New map for a running program…": a menu of the games with a visible
// window; the chosen one's map is shown, written with its first key.
void ChooseProgram(HWND window, BoardContext& c) {
  OfferedPrograms& offered = c.offered;
  offered.count = 0;
  if (c.view->programs != nullptr)
    ListOfferedPrograms(*c.view->programs, *c.view->module, &offered);
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  for (int i = 0; i < offered.count; ++i) {
    wchar_t name[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, offered.names[i], -1, name, MAX_PATH);
    AppendMenuW(menu, MF_STRING, MenuFirstProgram + i, name);
  }
  if (offered.count == 0) {
    wchar_t none[128];
    LoadText(c.instance, IDS_NO_PROGRAMS, none, 128);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, none);
  }
  RECT combo;
  GetWindowRect(c.combo, &combo);
  const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, combo.left, combo.bottom,
                                     0, window, nullptr);
  DestroyMenu(menu);
  if (chosen >= MenuFirstProgram && chosen < MenuFirstProgram + static_cast<UINT>(offered.count))
    SelectProgram(*c.view, offered.names[chosen - MenuFirstProgram]);
}

void OnSelectorChange(HWND window, BoardContext& c) {
  const int row = static_cast<int>(SendMessageW(c.combo, CB_GETCURSEL, 0, 0));
  // Rows filled before a change of the model's are not chosen from, nor
  // is the row shown taken again.
  if (c.selectorGeneration == c.view->generation && row != SelectedSelectorRow(*c.view)) {
    const SelectorRowKind kind = SelectorRowAt(*c.view, row).kind;
    ChooseSelectorRow(*c.view, row);
    if (kind == SelectorRowKind::NewForProgram) ChooseProgram(window, c);
    if (kind == SelectorRowKind::NewForTitle)
      c.titlePrompt = AskTitle(c.instance, window, c.titlePrompt);
  }
  FillSelector(c);
  if (c.titlePrompt == nullptr || !IsWindowVisible(c.titlePrompt))
    SetFocus(window);  // keys are the board's again
  Repaint(window, c);
}

void OnTitleChosen(HWND window, BoardContext& c, HWND prompt) {
  char title[MaxMapSectionName + 1];
  if (TakeTitle(prompt, title, sizeof title))
    SelectTitle(*c.view, title);
  else
    RefuseTitle(*c.view, title);
  DestroyWindow(prompt);
  c.titlePrompt = nullptr;
  SetForegroundWindow(window);
  SetFocus(window);
  Repaint(window, c);
}

// The right-click menu: a segment's no key or built-in key, and undo.
void ShowKeyMenu(HWND window, BoardContext& c, int x, int y) {
  const int button = ButtonAtPoint(c.layout.geometry, x, y);
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  wchar_t text[128];
  if (button >= 0) {
    LoadText(c.instance, IDS_MENU_NO_KEY, text, 128);
    AppendMenuW(menu, MF_STRING, MenuNoKey, text);
    wchar_t format[96];
    LoadText(c.instance, IDS_MENU_BUILT_IN, format, 96);
    char label[24];
    KeyLabel(BoardButtons[button].defaultCode, label, sizeof label);
    wchar_t name[24];
    Utf8ToWide(label[0] != '\0' ? label : c.phrases[Phrase::NoKey], name, 24);
    wsprintfW(text, format, name);
    AppendMenuW(menu, MF_STRING, MenuBuiltIn, text);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  }
  LoadText(c.instance, IDS_MENU_UNDO, text, 128);
  AppendMenuW(menu, MF_STRING | (CanUndo(*c.view) ? 0u : MF_GRAYED), MenuUndo, text);
  POINT at = {x, y};
  ClientToScreen(window, &at);
  const UINT chosen =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
  DestroyMenu(menu);
  if (chosen == MenuNoKey) SetNoKey(*c.view, button);
  if (chosen == MenuBuiltIn) SetBuiltInKey(*c.view, button);
  if (chosen == MenuUndo) Undo(*c.view);
  Repaint(window, c);
}

void OnPaint(HWND window, BoardContext& c) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  BoardPainter& p = c.painter;
  const SIZE client = ClientSize(window);
  if (c.setUp >= DrawFace) {
    // A face of another size (the window was resized) is drawn whole now.
    if (!p.faceBitmap || p.faceSize.cx != client.cx || p.faceSize.cy != client.cy)
      BuildFace(p, dc, *c.view, c.phrases, c.layout, client);
    PaintBoard(p, dc, paint.rcPaint, *c.view, c.layout);
    c.drawnMark = c.view->hasDart ? c.view->lastDart.button : -1;
    c.drawnSelected = c.view->selected;
  } else {
    FillRect(dc, &paint.rcPaint, c.surround.get());
  }
  EndPaint(window, &paint);
}

// --- Messages ---------------------------------------------------------

HWND MakeControl(HWND window, const BoardContext& c, const wchar_t* cls, const wchar_t* text,
                 DWORD style, int id) {
  return CreateWindowExW(0, cls, text, WS_CHILD | style, 0, 0, 0, 0, window,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), c.instance, nullptr);
}

// One step of making the window, then the next one posted: the loop reads
// the board between any two.
void SetUp(HWND window, BoardContext& c, WPARAM step) {
  if (step != c.setUp + 1 && !(step == DrawFace && c.setUp == MakeFonts)) return;
  switch (step) {
    case MakeSelector:
      c.combo = MakeControl(window, c, L"COMBOBOX", L"",
                            WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, ComboId);
      break;
    case MakeControls: {
      wchar_t text[64];
      LoadText(c.instance, IDS_TEACH, text, 64);
      c.teach = MakeControl(window, c, L"BUTTON", text, WS_VISIBLE | BS_AUTOCHECKBOX, TeachId);
      c.problems =
          MakeControl(window, c, L"STATIC", L"", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, ProblemsId);
      c.status =
          MakeControl(window, c, L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, StatusId);
      break;
    }
    case MakeFonts:
      MakeUiFont(c);
      Layout(window, c);
      c.setUp = step;
      Repaint(window, c);
      break;
    case DrawFace: {
      // In parts, this step posted again until the face is done.
      HDC dc = GetDC(window);
      if (!c.painter.job.running) StartFace(c.painter, dc, *c.view, ClientSize(window));
      const bool done = ContinueFace(c.painter, dc, *c.view, c.phrases, c.layout, FaceStepBudget);
      ReleaseDC(window, dc);
      if (!done && c.painter.job.running) {
        PostMessageW(window, MessageSetUp, DrawFace, 0);
        return;
      }
      break;
    }
    case ShowIt:
      ShowWindow(window, SW_SHOWNA);
      break;
    case Activate:
      SetForegroundWindow(window);
      SetFocus(window);
      break;
    default:
      return;
  }
  c.setUp = step;
  if (step < Activate) PostMessageW(window, MessageSetUp, step + 1, 0);
}

LRESULT OnCreate(HWND window, BoardContext& c) {
  c.dpi = WindowDpi(window);
  c.surround.Reset(CreateSolidBrush(BoardSurround));
  LoadPhrases(c);
  PostMessageW(window, MessageSetUp, MakeSelector, 0);
  return 0;
}

KeyPress PressOf(WPARAM wParam, LPARAM lParam) {
  const auto scanCode = static_cast<std::uint8_t>((lParam >> 16) & 0xFF);
  const bool extended = ((lParam >> 24) & 1) != 0;
  KeyPress press{};
  press.key = KeyOfPress(static_cast<std::uint8_t>(wParam), scanCode, extended);
  press.altHeld = GetKeyState(VK_MENU) < 0 || ((lParam >> 29) & 1) != 0;
  press.ctrlHeld = GetKeyState(VK_CONTROL) < 0;
  press.winHeld = GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0;
  press.repeat = ((lParam >> 30) & 1) != 0;
  return press;
}

void Hide(HWND window, BoardContext& c) {
  WindowClosed(*c.view);
  Repaint(window, c);
  if (c.titlePrompt != nullptr && IsWindow(c.titlePrompt)) DestroyWindow(c.titlePrompt);
  c.titlePrompt = nullptr;
  ShowWindow(window, SW_HIDE);
}

// A key press: the model takes it or it is the window's own (Esc hides
// the window; Alt+F4 and the like reach the system).
LRESULT OnKeyDown(HWND window, BoardContext& c, UINT message, WPARAM wParam, LPARAM lParam) {
  const KeyPress press = PressOf(wParam, lParam);
  const bool taken = KeyDown(*c.view, press);
  Repaint(window, c);
  if (taken) return 0;
  if (wParam == VK_ESCAPE && !press.repeat) {
    Hide(window, c);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT OnKeyUp(HWND window, BoardContext& c, UINT message, WPARAM wParam, LPARAM lParam) {
  if (KeyUp(*c.view, PressOf(wParam, lParam).key)) {
    Repaint(window, c);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT OnCommand(HWND window, BoardContext& c, WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // A row is taken once chosen: from the dropped list when it closes on
  // it, from the closed box at once (its arrow keys).
  if (id == ComboId &&
      (code == CBN_SELENDOK ||
       (code == CBN_SELCHANGE && SendMessageW(c.combo, CB_GETDROPPEDSTATE, 0, 0) == FALSE)))
    OnSelectorChange(window, c);
  if (id == TeachId && code == BN_CLICKED) {
    SetTeachMode(*c.view, SendMessageW(c.teach, BM_GETCHECK, 0, 0) == BST_CHECKED);
    SetFocus(window);
    Repaint(window, c);
  }
  if (id == ProblemsId && code == STN_CLICKED) ShowProblemsList(window, c, true);
  if (wParam == TitleChosenCommand) OnTitleChosen(window, c, reinterpret_cast<HWND>(lParam));
  return 0;
}

LRESULT CALLBACK BoardProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  BoardContext* c = ContextOf(window);
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      auto* made = static_cast<BoardContext*>(create->lpCreateParams);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
      if (made != nullptr && made->taken != nullptr) *made->taken = true;
      return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      delete c;
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      break;
  }
  if (c == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      return OnCreate(window, *c);
    case MessageSetUp:
      SetUp(window, *c, wParam);
      return 0;
    case MessageFaceStep:
      OnFaceStep(window, *c);
      return 0;
    case WM_SIZE:
      if (c->setUp >= MakeFonts) Layout(window, *c);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT:
      OnPaint(window, *c);
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      const bool problems = reinterpret_cast<HWND>(lParam) == c->problems;
      SetTextColor(dc, problems ? RGB(255, 190, 60) : RGB(235, 235, 235));
      SetBkColor(dc, BoardSurround);
      return reinterpret_cast<LRESULT>(c->surround.get());
    }
    case WM_LBUTTONDOWN:
      SetFocus(window);
      ClickAt(*c->view, c->layout.geometry, static_cast<short>(LOWORD(lParam)),
              static_cast<short>(HIWORD(lParam)));
      Repaint(window, *c);
      return 0;
    case WM_RBUTTONUP:
      ShowKeyMenu(window, *c, static_cast<short>(LOWORD(lParam)),
                  static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return OnKeyDown(window, *c, message, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return OnKeyUp(window, *c, message, wParam, lParam);
    case WM_SYSCHAR:
      return 0;  // Alt with a letter: no beep, no menu
    case WM_SYSCOMMAND:
      // The keyboard's menu mode (Alt or F10 alone) runs a loop of its own
      // that would stop the board being read.
      if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        WindowDeactivated(*c->view);
        Repaint(window, *c);
      }
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_KILLFOCUS:
      WindowDeactivated(*c->view);
      Repaint(window, *c);
      return 0;
    case WM_TIMER:
      if (wParam == SelectionTimer) {
        TimePassed(*c->view);
        Repaint(window, *c);
      }
      return 0;
    case WM_COMMAND:
      return OnCommand(window, *c, wParam, lParam);
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {Scale(*c, LeastWindowWidth), Scale(*c, LeastWindowHeight)};
      return 0;
    }
    case MessageDpiChanged: {
      c->dpi = HIWORD(wParam);
      c->placed = false;
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      if (c->setUp >= MakeFonts) {
        MakeUiFont(*c);
        Layout(window, *c);
      }
      return 0;
    }
    case WM_CLOSE:
      // Hidden, not destroyed: showing it again costs nothing. A key
      // awaited and teach mode are called off.
      Hide(window, *c);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// The first window, hidden: its controls, fonts and face follow in steps.
HWND MakeBoardWindow(HINSTANCE instance, BoardView* view) {
  // The paint covers every pixel: no background.
  if (!RegisterWindowClass(instance, ClassName, BoardProc, nullptr)) return nullptr;
  auto* context = new (std::nothrow) BoardContext{};
  if (context == nullptr) return nullptr;
  bool taken = false;
  context->instance = instance;
  context->view = view;
  context->taken = &taken;
  wchar_t title[128];
  LoadText(instance, IDS_BOARD_TITLE, title, 128);
  // Its size at the screen's DPI, but never more than fits the work area:
  // at 150 % on a small screen the board shrinks, it is not cut off.
  const UINT dpi = WindowDpi(nullptr);
  int width = MulDiv(StartWindowWidth, static_cast<int>(dpi), 96);
  int height = MulDiv(StartWindowHeight, static_cast<int>(dpi), 96);
  RECT work = {};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) != FALSE) {
    width = std::min<int>(width, (work.right - work.left) * 9 / 10);
    height = std::min<int>(height, (work.bottom - work.top) * 9 / 10);
  }
  HWND window =
      CreateWindowExW(0, ClassName, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                      CW_USEDEFAULT, width, height, nullptr, nullptr, instance, context);
  // The record is the window's once WM_NCCREATE took it: a window that
  // failed later freed it at WM_NCDESTROY.
  if (window == nullptr) {
    if (!taken) delete context;
    return nullptr;
  }
  context->taken = nullptr;
  return window;
}

}  // namespace

void Win32BoardWindow::Show(BoardView* view) {
  HWND window = static_cast<HWND>(window_);
  if (window == nullptr) {
    window = MakeBoardWindow(static_cast<HINSTANCE>(instance_), view);
    window_ = window;
    return;  // shown by its last step
  }
  BoardContext* c = ContextOf(window);
  if (c == nullptr || c->setUp < Activate) return;  // still being made: it shows itself
  Repaint(window, *c);
  ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(window);
}

bool Win32BoardWindow::InFront() {
  HWND window = static_cast<HWND>(window_);
  if (window == nullptr || !IsWindowVisible(window)) return false;
  HWND front = GetForegroundWindow();
  // The board window, or a window of its own (the problems, the title).
  return front == window || (front != nullptr && GetWindow(front, GW_OWNER) == window);
}

void Win32BoardWindow::Refresh() {
  HWND window = static_cast<HWND>(window_);
  if (window == nullptr) return;
  if (BoardContext* c = ContextOf(window)) Repaint(window, *c);
}

void Win32BoardWindow::Close() {
  HWND window = static_cast<HWND>(window_);
  window_ = nullptr;
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}
