#include "ui/win32/board_window/window.h"

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <new>

#include "keys/key_label.h"
#include "ui/win32/board_window/frame.h"
#include "ui/win32/board_window/popups.h"
#include "ui/win32/dpi.h"
#include "ui/win32/window.h"

namespace velmorastine {

namespace {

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
  Place(c.combo, layout.selector, was.selector, c.placed, Scale(c.dpi, 200));  // its list below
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
      const WindowDc dc(window);
      if (!c.painter.job.running) StartFace(c.painter, dc.get(), *c.view, ClientSize(window));
      const bool done =
          ContinueFace(c.painter, dc.get(), *c.view, c.phrases, c.layout, FaceStepBudget);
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
  c.dpi = DpiOf(window);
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
  c.view->WindowClosed();
  Repaint(window, c);
  if (c.titlePrompt != nullptr && IsWindow(c.titlePrompt)) DestroyWindow(c.titlePrompt);
  c.titlePrompt = nullptr;
  ShowWindow(window, SW_HIDE);
}

// A key press: the model takes it or it is the window's own (Esc hides
// the window; Alt+F4 and the like reach the system).
LRESULT OnKeyDown(HWND window, BoardContext& c, UINT message, WPARAM wParam, LPARAM lParam) {
  const KeyPress press = PressOf(wParam, lParam);
  const bool taken = c.view->KeyPressed(press);
  Repaint(window, c);
  if (taken) return 0;
  if (wParam == VK_ESCAPE && !press.repeat) {
    Hide(window, c);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT OnKeyUp(HWND window, BoardContext& c, UINT message, WPARAM wParam, LPARAM lParam) {
  if (c.view->KeyReleased(PressOf(wParam, lParam).key)) {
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
    c.view->SetTeachMode(SendMessageW(c.teach, BM_GETCHECK, 0, 0) == BST_CHECKED);
    SetFocus(window);
    Repaint(window, c);
  }
  if (id == ProblemsId && code == STN_CLICKED) ShowProblemsList(window, c, true);
  if (wParam == TitleChosenCommand) OnTitleChosen(window, c, reinterpret_cast<HWND>(lParam));
  return 0;
}

// The board window's object: its record, and its messages handed on to
// the parts that paint it, refresh it and open its menus. It belongs to
// its window and goes with it.
class BoardFrame final : public Window {
 public:
  static const WindowClass Class;
  BoardContext context{};

  // The first window, hidden: its controls, fonts and face follow in steps.
  static HWND Make(HINSTANCE instance, BoardView* view);

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void WindowGone() override { delete this; }
};

// The paint covers every pixel: no background.
const WindowClass BoardFrame::Class = {L"velmorastine.board", 0, 0, true};

LRESULT BoardFrame::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = hwnd();
  switch (message) {
    case WM_CREATE:
      return OnCreate(window, context);
    case MessageSetUp:
      SetUp(window, context, wParam);
      return 0;
    case MessageFaceStep:
      OnFaceStep(window, context);
      return 0;
    case WM_SIZE:
      if (context.setUp >= MakeFonts) Layout(window, context);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT:
      OnPaint(window, context);
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      const bool problems = reinterpret_cast<HWND>(lParam) == context.problems;
      SetTextColor(dc, problems ? RGB(255, 190, 60) : RGB(235, 235, 235));
      SetBkColor(dc, BoardSurround);
      return reinterpret_cast<LRESULT>(context.surround.get());
    }
    case WM_LBUTTONDOWN:
      SetFocus(window);
      context.view->ClickAt(context.layout.geometry, static_cast<short>(LOWORD(lParam)),
              static_cast<short>(HIWORD(lParam)));
      Repaint(window, context);
      return 0;
    case WM_RBUTTONUP:
      ShowKeyMenu(window, context, static_cast<short>(LOWORD(lParam)),
                  static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return OnKeyDown(window, context, message, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return OnKeyUp(window, context, message, wParam, lParam);
    case WM_SYSCHAR:
      return 0;  // Alt with a letter: no beep, no menu
    case WM_SYSCOMMAND:
      // The keyboard's menu mode (Alt or F10 alone) runs a loop of its own
      // that would stop the board being read.
      if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
      return Default(message, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        context.view->WindowDeactivated();
        Repaint(window, context);
      }
      return Default(message, wParam, lParam);
    case WM_KILLFOCUS:
      context.view->WindowDeactivated();
      Repaint(window, context);
      return 0;
    case WM_TIMER:
      if (wParam == SelectionTimer) {
        context.view->TimePassed();
        Repaint(window, context);
      }
      return 0;
    case WM_COMMAND:
      return OnCommand(window, context, wParam, lParam);
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {Scale(context.dpi, LeastWindowWidth),
                              Scale(context.dpi, LeastWindowHeight)};
      return 0;
    }
    case MessageDpiChanged: {
      context.dpi = HIWORD(wParam);
      context.placed = false;
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      if (context.setUp >= MakeFonts) {
        MakeUiFont(context);
        Layout(window, context);
      }
      return 0;
    }
    case WM_CLOSE:
      // Hidden, not destroyed: showing it again costs nothing. A key
      // awaited and teach mode are called off.
      Hide(window, context);
      return 0;
    default:
      return Default(message, wParam, lParam);
  }
}

HWND BoardFrame::Make(HINSTANCE instance, BoardView* view) {
  if (!RegisterWindowClassOnce(instance, Class)) return nullptr;
  auto* board = new (std::nothrow) BoardFrame;
  if (board == nullptr) return nullptr;
  board->context.instance = instance;
  board->context.view = view;
  wchar_t title[128];
  LoadText(instance, IDS_BOARD_TITLE, title, 128);
  // Its size at the screen's DPI, but never more than fits the work area:
  // at 150 % on a small screen the board shrinks, it is not cut off.
  const UINT dpi = DpiOf(nullptr);
  int width = Scale(dpi, StartWindowWidth);
  int height = Scale(dpi, StartWindowHeight);
  RECT work = {};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) != FALSE) {
    width = std::min<int>(width, (work.right - work.left) * 9 / 10);
    height = std::min<int>(height, (work.bottom - work.top) * 9 / 10);
  }
  // Not made, the object is gone with it.
  return board->Create(instance, Class, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                       CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr);
}

}  // namespace

void Win32BoardWindow::Show(BoardView* view) {
  HWND window = static_cast<HWND>(window_.load());
  if (window == nullptr) {
    window = BoardFrame::Make(static_cast<HINSTANCE>(instance_), view);
    window_ = window;
    return;  // shown by its last step
  }
  BoardFrame* board = Window::Of<BoardFrame>(window);
  if (board == nullptr || board->context.setUp < Activate)
    return;  // still being made: it shows itself
  Repaint(window, board->context);
  ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(window);
}

bool Win32BoardWindow::InFront() {
  HWND window = static_cast<HWND>(window_.load());
  if (window == nullptr || !IsWindowVisible(window)) return false;
  HWND front = GetForegroundWindow();
  // The board window, or a window of its own (the problems, the title).
  return front == window || (front != nullptr && GetWindow(front, GW_OWNER) == window);
}

void Win32BoardWindow::Refresh() {
  HWND window = static_cast<HWND>(window_.load());
  if (window == nullptr) return;
  if (BoardFrame* board = Window::Of<BoardFrame>(window)) Repaint(window, board->context);
}

void Win32BoardWindow::Close() {
  HWND window = static_cast<HWND>(window_.load());
  window_ = nullptr;
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

}  // namespace velmorastine
