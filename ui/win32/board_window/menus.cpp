#include <windows.h>

#include "keys/key_label.h"
#include "ui/win32/board_window/frame.h"
#include "ui/win32/board_window/popups.h"

namespace velmorastine {

namespace {

// "New map for a running program…": a menu of the games with a visible
// window; the chosen one's map is shown, written with its first key.
void ChooseProgram(HWND window, BoardContext& c) {
  OfferedPrograms& offered = c.offered;
  offered.count = 0;
  if (c.view->Programs() != nullptr)
    ListOfferedPrograms(*c.view->Programs(), c.view->Module(), &offered);
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  for (int i = 0; i < offered.count; ++i) {
    wchar_t name[MAX_PATH];
    ToWide(Encoding::Ansi, offered.names[i], name, MAX_PATH);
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
    c.view->SelectProgram(offered.names[chosen - MenuFirstProgram]);
}

}  // namespace

// The list of the settings' problems, in a window of its own; refilled
// while it is open.
void OnSelectorChange(HWND window, BoardContext& c) {
  const int row = static_cast<int>(SendMessageW(c.combo, CB_GETCURSEL, 0, 0));
  // Rows filled before a change of the model's are not chosen from, nor
  // is the row shown taken again.
  if (c.selectorGeneration == c.view->Generation() && row != c.view->SelectedSelectorRow()) {
    const SelectorRowKind kind = c.view->SelectorRowAt(row).kind;
    c.view->ChooseSelectorRow(row);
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
    c.view->SelectTitle(title);
  else
    c.view->RefuseTitle(title);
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
    ToWide(Encoding::Utf8, label[0] != '\0' ? label : c.phrases[Phrase::NoKey], name, 24);
    wsprintfW(text, format, name);
    AppendMenuW(menu, MF_STRING, MenuBuiltIn, text);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  }
  LoadText(c.instance, IDS_MENU_UNDO, text, 128);
  AppendMenuW(menu, MF_STRING | (c.view->CanUndo() ? 0u : MF_GRAYED), MenuUndo, text);
  POINT at = {x, y};
  ClientToScreen(window, &at);
  const UINT chosen =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
  DestroyMenu(menu);
  if (chosen == MenuNoKey) c.view->SetNoKey(button);
  if (chosen == MenuBuiltIn) c.view->SetBuiltInKey(button);
  if (chosen == MenuUndo) c.view->Undo();
  Repaint(window, c);
}

}  // namespace velmorastine
