#include <windows.h>

#include <new>

#include "ui/win32/board_window/frame.h"
#include "ui/win32/board_window/popups.h"
#include "ui/win32/phrases.h"

namespace velmorastine {

namespace {

// A name from the settings file (the ANSI code page) in the window's UTF-8.
void AnsiToUtf8(const char* name, char* utf8, std::size_t capacity) {
  wchar_t wide[4 * (MaxMapSectionName + 1)];
  if (ToWide(Encoding::Ansi, name, wide, 4 * (MaxMapSectionName + 1)) == 0 ||
      FromWide(Encoding::Utf8, wide, utf8, static_cast<int>(capacity)) == 0)
    lstrcpynA(utf8, name, static_cast<int>(capacity));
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

// A control's text, set only when it changed, so a refresh without a
// change costs no repaint.
void ShowText(HWND control, const char* utf8, wchar_t* shown, int capacity) {
  wchar_t wide[StatusCapacity];
  ToWide(Encoding::Utf8, utf8, wide, StatusCapacity);
  if (lstrcmpW(wide, shown) == 0) return;
  lstrcpynW(shown, wide, capacity);
  SetWindowTextW(control, wide);
}

}  // namespace

void LoadPhrases(BoardContext& c) {
  LoadPhraseSet(c.instance, IDS_PHRASE_FIRST, PhraseCount, EnglishPhrases.text, c.phraseText,
                c.phrases.text);
  c.phrases.nameText = AnsiToUtf8;
  LoadPhraseSet(c.instance, IDS_PROBLEM_FIRST, ProblemPhraseCount, EnglishProblemPhrases.text,
                c.problemText, c.problemPhrases.text);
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
    const WindowDc dc(window);
    StartFace(p, dc.get(), *c.view, client);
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
  const bool done =
      ContinueFace(p, WindowDc(window).get(), *c.view, c.phrases, c.layout, FaceStepBudget);
  if (done) {
    c.drawnMark = c.drawnSelected = -2;  // every mark over the new face
    InvalidateRect(window, nullptr, FALSE);
  } else {
    c.faceStepPosted = PostMessageW(window, MessageFaceStep, 0, 0) != FALSE;
  }
}

// The combo's rows from the model's, the maps' texts in the file's code
// page; filled again only when they changed.
void FillSelector(BoardContext& c) {
  SendMessageW(c.combo, CB_RESETCONTENT, 0, 0);
  const int rows = SelectorRowCount(*c.view);
  for (int i = 0; i < rows; ++i) {
    const SelectorRow row = SelectorRowAt(*c.view, i);
    wchar_t text[SelectorTextCapacity] = L"";
    switch (row.kind) {
      case SelectorRowKind::AllPrograms:
        LoadText(c.instance, IDS_ALL_PROGRAMS, text, MAX_PATH);
        break;
      case SelectorRowKind::Map:
      case SelectorRowKind::NewMap: {
        char shown[SelectorTextCapacity];
        SelectorRowText(*c.view, i, shown, sizeof shown);
        ToWide(Encoding::Ansi, shown, text, SelectorTextCapacity);
        break;
      }
      case SelectorRowKind::NewForProgram:
        LoadText(c.instance, IDS_NEW_MAP, text, MAX_PATH);
        break;
      case SelectorRowKind::NewForTitle:
        LoadText(c.instance, IDS_NEW_TITLE_MAP, text, MAX_PATH);
        break;
      case SelectorRowKind::SaveAsFile:
        LoadText(c.instance, IDS_SAVE_MAP_AS_FILE, text, MAX_PATH);
        break;
    }
    SendMessageW(c.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SendMessageW(c.combo, CB_SETCURSEL, static_cast<WPARAM>(SelectedSelectorRow(*c.view)), 0);
  c.selectorGeneration = c.view->generation;
  c.selectorFilled = true;
}

// Everything the model shows, brought up to date: the texts, the teach
// box, the selector, and the parts of the board whose marks moved.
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

void OnPaint(HWND window, BoardContext& c) {
  const PaintDc paint(window);
  HDC dc = paint.get();
  BoardPainter& p = c.painter;
  const SIZE client = ClientSize(window);
  if (c.setUp >= DrawFace) {
    // A face of another size (the window was resized) is drawn whole now.
    if (!p.faceBitmap || p.faceSize.cx != client.cx || p.faceSize.cy != client.cy)
      BuildFace(p, dc, *c.view, c.phrases, c.layout, client);
    PaintBoard(p, dc, paint.part(), *c.view, c.layout);
    c.drawnMark = c.view->hasDart ? c.view->lastDart.button : -1;
    c.drawnSelected = c.view->selected;
  } else {
    FillRect(dc, &paint.part(), c.surround.get());
  }
}

}  // namespace velmorastine
