#include <windows.h>

#include "keys/key_label.h"
#include "ui/win32/board_window/frame.h"
#include "ui/win32/board_window/popups.h"

namespace velmorastine {

// "New map for a running program…": a menu of the games with a visible
// window; the chosen one's map is shown, written with its first key.
void BoardFrame::ChooseProgram() {
  const HWND window = hwnd();
  OfferedPrograms& offered = offered_;
  offered.count = 0;
  if (view_->Programs() != nullptr)
    ListOfferedPrograms(*view_->Programs(), view_->Module(), &offered);
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  for (int i = 0; i < offered.count; ++i) {
    wchar_t name[MAX_PATH];
    ToWide(Encoding::Ansi, offered.names[i], name, MAX_PATH);
    AppendMenuW(menu, MF_STRING, MenuFirstProgram + i, name);
  }
  if (offered.count == 0) {
    wchar_t none[128];
    LoadText(instance_, IDS_NO_PROGRAMS, none, 128);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, none);
  }
  RECT combo;
  GetWindowRect(combo_, &combo);
  const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, combo.left, combo.bottom,
                                     0, window, nullptr);
  DestroyMenu(menu);
  if (chosen >= MenuFirstProgram && chosen < MenuFirstProgram + static_cast<UINT>(offered.count))
    view_->SelectProgram(offered.names[chosen - MenuFirstProgram]);
}

// The list of the settings' problems, in a window of its own; refilled
// while it is open.
void BoardFrame::OnSelectorChange() {
  const HWND window = hwnd();
  const int row = static_cast<int>(SendMessageW(combo_, CB_GETCURSEL, 0, 0));
  // Rows filled before a change of the model's are not chosen from, nor
  // is the row shown taken again.
  if (selectorGeneration_ == view_->Generation() && row != view_->SelectedSelectorRow()) {
    const SelectorRowKind kind = view_->SelectorRowAt(row).kind;
    view_->ChooseSelectorRow(row);
    if (kind == SelectorRowKind::NewForProgram) ChooseProgram();
    if (kind == SelectorRowKind::NewForTitle)
      titlePrompt_ = AskTitle(instance_, window, titlePrompt_);
  }
  FillSelector();
  if (titlePrompt_ == nullptr || !IsWindowVisible(titlePrompt_))
    SetFocus(window);  // keys are the board's again
  Repaint();
}

void BoardFrame::OnTitleChosen(HWND prompt) {
  const HWND window = hwnd();
  char title[MaxMapSectionName + 1];
  if (TakeTitle(prompt, title, sizeof title))
    view_->SelectTitle(title);
  else
    view_->RefuseTitle(title);
  DestroyWindow(prompt);
  titlePrompt_ = nullptr;
  SetForegroundWindow(window);
  SetFocus(window);
  Repaint();
}

// The right-click menu: a segment's no key or built-in key, undo, and the
// session's reset.
void BoardFrame::ShowKeyMenu(int x, int y) {
  const HWND window = hwnd();
  const int button = ButtonAtPoint(layout_.geometry, x, y);
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  wchar_t text[128];
  if (button >= 0) {
    LoadText(instance_, IDS_MENU_NO_KEY, text, 128);
    AppendMenuW(menu, MF_STRING, MenuNoKey, text);
    wchar_t format[96];
    LoadText(instance_, IDS_MENU_BUILT_IN, format, 96);
    char label[24];
    KeyLabel(BoardButtons[button].defaultCode, label, sizeof label);
    wchar_t name[24];
    ToWide(Encoding::Utf8, label[0] != '\0' ? label : phrases_[Phrase::NoKey], name, 24);
    wsprintfW(text, format, name);
    AppendMenuW(menu, MF_STRING, MenuBuiltIn, text);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  }
  LoadText(instance_, IDS_MENU_UNDO, text, 128);
  AppendMenuW(menu, MF_STRING | (view_->CanUndo() ? 0u : MF_GRAYED), MenuUndo, text);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  LoadText(instance_, IDS_MENU_RESET, text, 128);
  AppendMenuW(menu, MF_STRING, MenuReset, text);
  POINT at = {x, y};
  ClientToScreen(window, &at);
  const UINT chosen =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
  DestroyMenu(menu);
  if (chosen == MenuNoKey) view_->SetNoKey(button);
  if (chosen == MenuBuiltIn) view_->SetBuiltInKey(button);
  if (chosen == MenuUndo) view_->Undo();
  if (chosen == MenuReset) view_->ResetSession();
  Repaint();
}

}  // namespace velmorastine
