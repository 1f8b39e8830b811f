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

// The controls' font at the window's DPI.
void BoardFrame::MakeUiFont() {
  uiFont_.Reset(MessageFont(dpi_));
  for (HWND child : {combo_, teach_, problems_, status_, heatMap_, reset_, figures_})
    if (child != nullptr)
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont_.get()), 0);
}

namespace {

bool operator==(const ViewRect& a, const ViewRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A control moved only when its place changed: a move repaints it.
void Place(HWND child, const ViewRect& r, const ViewRect& was, bool placed, int extraHeight = 0) {
  if (child != nullptr && (!placed || !(r == was)))
    MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top + extraHeight, TRUE);
}

}  // namespace

// The controls and the board in the client area; the controls only when
// their places changed, the fonts only when the size class or the DPI did,
// the face only when the board's size did.
void BoardFrame::Layout() {
  const HWND window = hwnd();
  RECT client;
  GetClientRect(window, &client);
  const WindowLayout layout = LayOutWindow(client.right, client.bottom, static_cast<int>(dpi_));
  const bool boardMoved = layout.geometry.radius != layout_.geometry.radius ||
                          layout.geometry.centreX != layout_.geometry.centreX ||
                          layout.geometry.centreY != layout_.geometry.centreY ||
                          painter_.faceSize.cx != client.right ||
                          painter_.faceSize.cy != client.bottom;
  const WindowLayout was = layout_;
  layout_ = layout;
  Place(combo_, layout.selector, was.selector, placed_, Scale(dpi_, 200));  // its list below
  Place(teach_, layout.teach, was.teach, placed_);
  Place(problems_, layout.problems, was.problems, placed_);
  Place(status_, layout.status, was.status, placed_);
  Place(heatMap_, layout.heatMap, was.heatMap, placed_);
  Place(reset_, layout.reset, was.reset, placed_);
  Place(figures_, layout.figures, was.figures, placed_);
  placed_ = true;
  if (SizePainter(painter_, dpi_, layout.geometry.radius) || boardMoved) {
    painter_.faceStale = true;
    painter_.job.running = false;  // drawn for the old size
    InvalidateRect(window, nullptr, FALSE);
  }
}

// --- Messages ---------------------------------------------------------

HWND BoardFrame::MakeControl(const wchar_t* cls, const wchar_t* text, DWORD style, int id) const {
  const HWND window = hwnd();
  return CreateWindowExW(0, cls, text, WS_CHILD | style, 0, 0, 0, 0, window,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
}

// One step of making the window, then the next one posted: the loop reads
// the board between any two.
void BoardFrame::SetUp(WPARAM step) {
  const HWND window = hwnd();
  if (step != setUp_ + 1 && !(step == DrawFace && setUp_ == MakeFonts)) return;
  switch (step) {
    case MakeSelector:
      combo_ = MakeControl(L"COMBOBOX", L"",
                           WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, ComboId);
      break;
    case MakeControls: {
      wchar_t text[64];
      LoadText(instance_, IDS_TEACH, text, 64);
      teach_ = MakeControl(L"BUTTON", text, WS_VISIBLE | BS_AUTOCHECKBOX, TeachId);
      problems_ = MakeControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, ProblemsId);
      status_ = MakeControl(L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, StatusId);
      LoadText(instance_, IDS_HEAT_MAP, text, 64);
      heatMap_ = MakeControl(L"BUTTON", text, WS_VISIBLE | BS_AUTOCHECKBOX, HeatMapId);
      LoadText(instance_, IDS_RESET, text, 64);
      reset_ = MakeControl(L"BUTTON", text, WS_VISIBLE | BS_PUSHBUTTON, ResetId);
      // The figures are the text of a control of their own, for screen
      // readers and tests.
      figures_ = MakeControl(L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX, FiguresId);
      break;
    }
    case MakeFonts:
      MakeUiFont();
      Layout();
      setUp_ = step;
      Repaint();
      break;
    case DrawFace: {
      // In parts, this step posted again until the face is done.
      const WindowDc dc(window);
      if (!painter_.job.running) StartFace(painter_, dc.get(), *view_, ClientSize(window));
      const bool done = ContinueFace(painter_, dc.get(), *view_, phrases_, layout_, FaceStepBudget);
      if (!done && painter_.job.running) {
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
  setUp_ = step;
  if (step < Activate) PostMessageW(window, MessageSetUp, step + 1, 0);
}

LRESULT BoardFrame::OnCreate() {
  const HWND window = hwnd();
  dpi_ = DpiOf(window);
  surround_.Reset(CreateSolidBrush(BoardSurround));
  LoadPhrases();
  PostMessageW(window, MessageSetUp, MakeSelector, 0);
  return 0;
}

namespace {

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

}  // namespace

void BoardFrame::Hide() {
  const HWND window = hwnd();
  view_->WindowClosed();
  Repaint();
  if (titlePrompt_ != nullptr && IsWindow(titlePrompt_)) DestroyWindow(titlePrompt_);
  titlePrompt_ = nullptr;
  ShowWindow(window, SW_HIDE);
}

// A key press: the model takes it or it is the window's own (Esc hides
// the window; Alt+F4 and the like reach the system).
LRESULT BoardFrame::OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = hwnd();
  const KeyPress press = PressOf(wParam, lParam);
  const bool taken = view_->KeyPressed(press);
  Repaint();
  if (taken) return 0;
  if (wParam == VK_ESCAPE && !press.repeat) {
    Hide();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT BoardFrame::OnKeyUp(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = hwnd();
  if (view_->KeyReleased(PressOf(wParam, lParam).key)) {
    Repaint();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT BoardFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND window = hwnd();
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // A row is taken once chosen: from the dropped list when it closes on
  // it, from the closed box at once (its arrow keys).
  if (id == ComboId &&
      (code == CBN_SELENDOK ||
       (code == CBN_SELCHANGE && SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0) == FALSE)))
    OnSelectorChange();
  if (id == TeachId && code == BN_CLICKED) {
    view_->SetTeachMode(SendMessageW(teach_, BM_GETCHECK, 0, 0) == BST_CHECKED);
    SetFocus(window);
    Repaint();
  }
  if (id == HeatMapId && code == BN_CLICKED) {
    view_->SetHeatMap(SendMessageW(heatMap_, BM_GETCHECK, 0, 0) == BST_CHECKED);
    SetFocus(window);
    Repaint();
  }
  if (id == ResetId && code == BN_CLICKED) {
    view_->ResetSession();
    SetFocus(window);
    Repaint();
  }
  if (id == ProblemsId && code == STN_CLICKED) ShowProblemsList(true);
  if (wParam == TitleChosenCommand) OnTitleChosen(reinterpret_cast<HWND>(lParam));
  return 0;
}

// The paint covers every pixel: no background.
const WindowClass BoardFrame::Class = {L"velmorastine.board", 0, 0, true};

LRESULT BoardFrame::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = hwnd();
  switch (message) {
    case WM_CREATE:
      return OnCreate();
    case MessageSetUp:
      SetUp(wParam);
      return 0;
    case MessageFaceStep:
      OnFaceStep();
      return 0;
    case WM_SIZE:
      if (setUp_ >= MakeFonts) Layout();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      const bool problems = reinterpret_cast<HWND>(lParam) == problems_;
      SetTextColor(dc, problems ? RGB(255, 190, 60) : RGB(235, 235, 235));
      SetBkColor(dc, BoardSurround);
      return reinterpret_cast<LRESULT>(surround_.get());
    }
    case WM_LBUTTONDOWN:
      SetFocus(window);
      view_->ClickAt(layout_.geometry, static_cast<short>(LOWORD(lParam)),
                     static_cast<short>(HIWORD(lParam)));
      Repaint();
      return 0;
    case WM_RBUTTONUP:
      ShowKeyMenu(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return OnKeyDown(message, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return OnKeyUp(message, wParam, lParam);
    case WM_SYSCHAR:
      return 0;  // Alt with a letter: no beep, no menu
    case WM_SYSCOMMAND:
      // The keyboard's menu mode (Alt or F10 alone) runs a loop of its own
      // that would stop the board being read.
      if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
      return Default(message, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        view_->WindowDeactivated();
        Repaint();
      }
      return Default(message, wParam, lParam);
    case WM_KILLFOCUS:
      view_->WindowDeactivated();
      Repaint();
      return 0;
    case WM_TIMER:
      if (wParam == SelectionTimer) {
        view_->TimePassed();
        Repaint();
      }
      return 0;
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {Scale(dpi_, LeastWindowWidth), Scale(dpi_, LeastWindowHeight)};
      return 0;
    }
    case MessageDpiChanged: {
      dpi_ = HIWORD(wParam);
      placed_ = false;
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      if (setUp_ >= MakeFonts) {
        MakeUiFont();
        Layout();
      }
      return 0;
    }
    case WM_CLOSE:
      // Hidden, not destroyed: showing it again costs nothing. A key
      // awaited and teach mode are called off.
      Hide();
      return 0;
    default:
      return Default(message, wParam, lParam);
  }
}

HWND BoardFrame::Make(HINSTANCE instance, BoardView* view) {
  if (!RegisterWindowClassOnce(instance, Class)) return nullptr;
  auto* board = new (std::nothrow) BoardFrame;
  if (board == nullptr) return nullptr;
  board->instance_ = instance;
  board->view_ = view;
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

void Win32BoardWindow::Show(BoardView* view) {
  HWND window = static_cast<HWND>(window_.load());
  if (window == nullptr) {
    window = BoardFrame::Make(static_cast<HINSTANCE>(instance_), view);
    window_ = window;
    return;  // shown by its last step
  }
  BoardFrame* board = Window::Of<BoardFrame>(window);
  if (board == nullptr || !board->Ready()) return;  // still being made: it shows itself
  board->Repaint();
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
  if (BoardFrame* board = Window::Of<BoardFrame>(window)) board->Repaint();
}

void Win32BoardWindow::Close() {
  HWND window = static_cast<HWND>(window_.load());
  window_ = nullptr;
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

}  // namespace velmorastine
