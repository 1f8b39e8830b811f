/*
 * Makes and runs the board window's problem list and its title question as plain owned windows,
 * not modal dialogs. Popup holds the font, the DPI, the edit and the message handling that the two
 * share, and each derived class adds its own layout and way of closing. ShowProblems and AskTitle
 * make the window through MakePopup, then its controls, then put a procedure over the edit's own
 * to catch Esc, and Enter in the question. The list is hidden on closing and used again; the
 * question is destroyed, so its title must be read with TakeTitle before that.
 */
#include "ui/win32/board_window/popups.h"

#include <new>
#include <utility>

#include "res/resource.h"
#include "ui/win32/dpi.h"
#include "ui/win32/encoding.h"
#include "ui/win32/gdi.h"
#include "ui/win32/window.h"

namespace velmorastine {

namespace {

// Both edits have control id 1, and an edit's notifications reach its parent as WM_COMMAND with
// that id in the low word, so the other controls' ids start above it.
constexpr int OkId = 2;
constexpr int CancelId = 3;
constexpr int QuestionId = 4;

// The child is made with no size and gets its place from the layout that follows. For a child
// window, the menu argument of CreateWindowExW carries the control's id. Null comes back when the
// control cannot be made.
HWND MakeChild(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id,
               HFONT font) {
  const DWORD edge = lstrcmpW(cls, L"EDIT") == 0 ? WS_EX_CLIENTEDGE : 0;
  HWND child = CreateWindowExW(
      edge, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
  if (child != nullptr) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

// What both small windows keep, and the messages they handle alike. Each
// belongs to its window and goes with it.
class Popup : public Window {
 public:
  UINT dpi = 96;  // its owner's when made, then its screen's
  // Lent to the controls by WM_SETFONT, which does not hand over ownership, so it must not be
  // released while they still use it.
  Font font;
  HWND edit = nullptr;
  HWND owner = nullptr;
  WNDPROC editProc = nullptr;  // the edit's own, under ours

  // The window, centred on its owner at the owner's DPI. Not made, the
  // object is gone with it, and false comes back.
  bool Make(HINSTANCE instance, const WindowClass& windowClass, HWND ownedBy, UINT title, int width,
            int height, DWORD style) {
    // The DPI comes first: the font and the scaled size below depend on it.
    dpi = DpiOf(ownedBy);
    font.Reset(MessageFont(dpi));
    owner = ownedBy;
    wchar_t caption[128];
    LoadText(instance, title, caption, 128);
    RECT at = {};
    GetWindowRect(ownedBy, &at);
    width = Scale(dpi, width);
    height = Scale(dpi, height);
    // Half of what the owner's width leaves over goes to each side: an owner from 100 to 900 and a
    // width of 440 give a left edge of 280, so 180 are free on either side.
    return Create(instance, windowClass, caption, style, WS_EX_DLGMODALFRAME,
                  (at.left + at.right - width) / 2, (at.top + at.bottom - height) / 2, width,
                  height, ownedBy) != nullptr;
  }

 protected:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_SETFOCUS:
        // Typing belongs in the edit, so focus given to the window is passed on. While the window
        // is being made there is no edit yet.
        if (edit != nullptr) SetFocus(edit);
        return 0;
      // The system uses the low four bits of this wParam itself, so they are masked off before the
      // comparison.
      case WM_SYSCOMMAND:
        // The keyboard's menu mode would stop the board being read.
        if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
        return Default(message, wParam, lParam);
      case MessageDpiChanged:
        OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
      default:
        return Default(message, wParam, lParam);
    }
  }

  // Moved to a screen of another DPI: the font at the new one, then the
  // size the system suggests, and the controls laid out again.
  void OnDpiChanged(UINT newDpi, const RECT& suggested) {
    const HWND window = hwnd();
    dpi = newDpi;
    // The new font stays in a variable of its own until the children have been given it; moved
    // into the member first, it would replace the old one while they still draw with that.
    Font next(MessageFont(dpi));
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(next.get()), TRUE);
    font = std::move(next);
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(window, &client);
    // SetWindowPos brings WM_SIZE only if the size changes, but a new DPI changes the controls'
    // measures even at the same size, so the layout is asked for here.
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  }

 private:
  // The object must have come from new, and no member may be touched once its window has gone.
  void WindowGone() override { delete this; }
};

// --- The problems ----------------------------------------------------

class ProblemsWindow final : public Popup {
 public:
  static const WindowClass Class;

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_SIZE:
        if (edit != nullptr) MoveWindow(edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
      case WM_CLOSE:
        // Hiding keeps the window, its object and its text, so the handle the owner holds stays
        // good for the next ShowProblems.
        ShowWindow(hwnd(), SW_HIDE);
        return 0;
      default:
        return Popup::Handle(message, wParam, lParam);
    }
  }
};

// Win32 takes a system colour as a class background with one added to its index.
const WindowClass ProblemsWindow::Class = {ProblemsClassName, 0, COLOR_BTNFACE + 1, true};

// The first ToWide call measures, the second converts. The caller owns the array and frees it with
// delete[]. Null means no memory; a text that cannot be converted gives an empty string instead.
wchar_t* WideOf(const char* utf8) {
  const int length = ToWide(Encoding::Utf8, utf8, nullptr, 0);
  wchar_t* wide = new (std::nothrow) wchar_t[length > 0 ? length : 1];
  if (wide == nullptr) return nullptr;
  if (length <= 0 || ToWide(Encoding::Utf8, utf8, wide, length) == 0) wide[0] = L'\0';
  return wide;
}

// --- The title question ----------------------------------------------

class TitlePrompt final : public Popup {
 public:
  static const WindowClass Class;

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_SIZE:
        Layout(LOWORD(lParam), HIWORD(lParam));
        return 0;
      case WM_COMMAND:
        // The owner takes the title and destroys this window, and this
        // object with it, before SendMessageW returns.
        if (LOWORD(wParam) == OkId) {
          // Sent, not posted, so the edit still exists while the owner reads it with TakeTitle. No
          // member may be used after this call.
          SendMessageW(owner, WM_COMMAND, TitleChosenCommand, reinterpret_cast<LPARAM>(hwnd()));
          return 0;
        }
        if (LOWORD(wParam) == CancelId) DestroyWindow(hwnd());
        return 0;
      case WM_CLOSE:
        DestroyWindow(hwnd());
        return 0;
      default:
        return Popup::Handle(message, wParam, lParam);
    }
  }

  // The question and the edit are stacked from the top, the buttons placed from the bottom right
  // corner. With w 424, m 10 and button 84, Cancel starts at 424 - 10 - 84 = 330 and OK at 424 -
  // 188 + 10 = 246, ending where Cancel begins.
  void Layout(int w, int h) {
    const HWND window = hwnd();
    const int m = Scale(dpi, 10), row = Scale(dpi, 24), button = Scale(dpi, 84);
    MoveWindow(GetDlgItem(window, QuestionId), m, m, w - 2 * m, row, TRUE);
    MoveWindow(edit, m, m + row, w - 2 * m, row, TRUE);
    MoveWindow(GetDlgItem(window, CancelId), w - m - button, h - m - row, button, row, TRUE);
    MoveWindow(GetDlgItem(window, OkId), w - 2 * (m + button) + m, h - m - row, button, row, TRUE);
  }
};

const WindowClass TitlePrompt::Class = {TitlePromptClassName, 0, COLOR_BTNFACE + 1, true};

// Enter and Esc in the edit answer the question, as a dialog's would.
LRESULT CALLBACK TitleEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND prompt = GetParent(edit);
  TitlePrompt* c = Window::Of<TitlePrompt>(prompt);
  if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    // Posted, not sent: the answer destroys the prompt and this edit with it, which must wait
    // until this procedure has returned.
    PostMessageW(prompt, WM_COMMAND, wParam == VK_RETURN ? OkId : CancelId, 0);
    return 0;
  }
  // The message loop's TranslateMessage makes a WM_CHAR of the key press even though the
  // WM_KEYDOWN was swallowed, so the character is dropped separately.
  if (message == WM_CHAR && (wParam == L'\r' || wParam == 0x1B)) return 0;  // no beep
  return c != nullptr && c->editProc != nullptr
             ? CallWindowProcW(c->editProc, edit, message, wParam, lParam)
             : DefWindowProcW(edit, message, wParam, lParam);
}

// Esc in the problems' text closes their window, as Esc closes the board
// window.
LRESULT CALLBACK ProblemsEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND problems = GetParent(edit);
  ProblemsWindow* c = Window::Of<ProblemsWindow>(problems);
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
    // Takes the same way as the window's close button, so the list is hidden and not destroyed.
    PostMessageW(problems, WM_CLOSE, 0, 0);
    return 0;
  }
  if (message == WM_CHAR && wParam == 0x1B) return 0;  // no beep
  return c != nullptr && c->editProc != nullptr
             ? CallWindowProcW(c->editProc, edit, message, wParam, lParam)
             : DefWindowProcW(edit, message, wParam, lParam);
}

// A small owned window of T's class; null when it cannot be made.
template <class T>
T* MakePopup(HINSTANCE instance, HWND owner, UINT title, int width, int height, DWORD style) {
  if (!RegisterWindowClassOnce(instance, T::Class)) return nullptr;
  auto* popup = new (std::nothrow) T;
  if (popup == nullptr) return nullptr;
  // When Make fails the object is already gone with its window, so deleting it here would free it
  // twice.
  return popup->Make(instance, T::Class, owner, title, width, height, style) ? popup : nullptr;
}

}  // namespace

HFONT MessageFont(UINT dpi) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font = {};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != FALSE)
    font = metrics.lfMessageFont;
  else
    lstrcpynW(font.lfFaceName, L"Tahoma", LF_FACESIZE);
  // A negative height asks for the height of the characters, not of the whole line cell. The
  // system's own height is replaced, so the result depends on the DPI passed in. The caller owns
  // the font returned.
  font.lfHeight = -Scale(dpi, 12);
  font.lfWidth = 0;
  font.lfQuality = CLEARTYPE_QUALITY;
  return CreateFontIndirectW(&font);
}

void LoadText(HINSTANCE instance, UINT id, wchar_t* text, int capacity) {
  // The text is left terminated even when the string is not found. The capacity must be above 0,
  // since LoadStringW given 0 stores a pointer in the buffer instead of copying text.
  if (LoadStringW(instance, id, text, capacity) == 0) text[0] = L'\0';
}

HWND ShowProblems(HINSTANCE instance, HWND owner, HWND existing, const char* text) {
  HWND window = existing;
  // The handle kept by the caller may be of a window destroyed since, so it is checked before it
  // is used again.
  if (window == nullptr || !IsWindow(window)) {
    ProblemsWindow* c = MakePopup<ProblemsWindow>(instance, owner, IDS_PROBLEMS_TITLE, 640, 320,
                                                  WS_OVERLAPPEDWINDOW);
    if (c == nullptr) return nullptr;
    window = c->hwnd();
    c->edit =
        MakeChild(window, L"EDIT", L"", WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                  ProblemsTextId, c->font.get());
    if (c->edit != nullptr) {
      // The edit's own procedure is saved before ours takes its place, because ours passes on to
      // it whatever it does not handle.
      c->editProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(c->edit, GWLP_WNDPROC));
      SetWindowLongPtrW(c->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ProblemsEditProc));
    }
    RECT client;
    GetClientRect(window, &client);
    // The edit was made with no size and so fills the client area from here on; later changes come
    // through WM_SIZE.
    MoveWindow(c->edit, 0, 0, client.right, client.bottom, FALSE);
  }
  SetProblemsText(window, text);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  return window;
}

void SetProblemsText(HWND problems, const char* text) {
  ProblemsWindow* c = Window::Of<ProblemsWindow>(problems);
  if (c == nullptr || c->edit == nullptr) return;
  wchar_t* wide = WideOf(text);
  if (wide == nullptr) return;
  // Setting an edit's text loses its selection and scroll position, so an equal text is left alone
  // and the user can go on reading or copying. If there is no memory for the comparison, the text
  // is simply set.
  const int length = GetWindowTextLengthW(c->edit);
  wchar_t* shown = new (std::nothrow) wchar_t[length + 1];
  if (shown != nullptr) GetWindowTextW(c->edit, shown, length + 1);
  if (shown == nullptr || lstrcmpW(shown, wide) != 0) SetWindowTextW(c->edit, wide);
  delete[] shown;
  delete[] wide;
}

HWND AskTitle(HINSTANCE instance, HWND owner, HWND existing) {
  HWND window = existing;
  if (window == nullptr || !IsWindow(window)) {
    TitlePrompt* c = MakePopup<TitlePrompt>(instance, owner, IDS_TITLE_PROMPT, 440, 160,
                                            WS_POPUP | WS_CAPTION | WS_SYSMENU);
    if (c == nullptr) return nullptr;
    window = c->hwnd();
    wchar_t text[160];
    LoadText(instance, IDS_TITLE_PROMPT_TEXT, text, 160);
    MakeChild(window, L"STATIC", text, SS_LEFT | SS_NOPREFIX, QuestionId, c->font.get());
    c->edit =
        MakeChild(window, L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, TitleTextId, c->font.get());
    // Keeps typed text within TakeTitle's buffer: 250 characters and the terminator fit in its
    // 260.
    SendMessageW(c->edit, EM_LIMITTEXT, 250, 0);
    LoadText(instance, IDS_OK, text, 160);
    MakeChild(window, L"BUTTON", text, BS_DEFPUSHBUTTON | WS_TABSTOP, OkId, c->font.get());
    LoadText(instance, IDS_CANCEL, text, 160);
    MakeChild(window, L"BUTTON", text, BS_PUSHBUTTON | WS_TABSTOP, CancelId, c->font.get());
    if (c->edit != nullptr) {
      c->editProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(c->edit, GWLP_WNDPROC));
      SetWindowLongPtrW(c->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TitleEditProc));
    }
    RECT client;
    GetClientRect(window, &client);
    // The controls exist only now, so the layout is run by hand with the present client size.
    SendMessageW(window, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
  }
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  // Focus goes to the edit once the window is shown, for a new question and for one already open,
  // whose typed text is kept.
  if (TitlePrompt* c = Window::Of<TitlePrompt>(window)) SetFocus(c->edit);
  return window;
}

bool TakeTitle(HWND prompt, char* title, int capacity) {
  TitlePrompt* c = Window::Of<TitlePrompt>(prompt);
  // A capacity of 0 or less is turned away before the title buffer is written to.
  if (c == nullptr || c->edit == nullptr || capacity <= 0) return false;
  wchar_t wide[260] = L"";
  GetWindowTextW(c->edit, wide, 260);
  bool lost = false;
  const int written = FromWide(Encoding::Ansi, wide, title, capacity, &lost);
  // A character the file's code page has not would match no title: the
  // text is given as far as it goes, and false.
  return written != 0 && !lost;
}

}  // namespace velmorastine
