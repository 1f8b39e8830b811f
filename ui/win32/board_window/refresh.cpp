/*
 * Brings the board window up to date with its model. Repaint is the centre: it compares the texts,
 * check marks, selector and marks with what was last shown and touches what differs, then leaves
 * the board's face to RenewFace. A stale face of the right size is drawn in steps, one posted
 * message at a time through OnFaceStep, while one of another size is drawn whole in OnPaint.
 * OnPaint also records which marks it has drawn, and the next Repaint compares against that.
 */
#include <windows.h>

#include <new>
#include <utility>

#include "ui/win32/board_window/frame.h"
#include "ui/win32/board_window/popups.h"
#include "ui/win32/phrases.h"

namespace velmorastine {

namespace {

// A name from the settings file (the ANSI code page) in the window's UTF-8.
void AnsiToUtf8(const char* name, char* utf8, std::size_t capacity) {
  // The conversion goes through UTF-16. If either half fails, the bytes are copied as they are,
  // cut to the capacity, so a plain ASCII name still reads correctly.
  wchar_t wide[4 * (MaxMapSectionName + 1)];
  if (ToWide(Encoding::Ansi, name, wide, 4 * (MaxMapSectionName + 1)) == 0 ||
      FromWide(Encoding::Utf8, wide, utf8, static_cast<int>(capacity)) == 0)
    lstrcpynA(utf8, name, static_cast<int>(capacity));
}

}  // namespace

void BoardFrame::SetTimerFor() {
  const HWND window = hwnd();
  const bool wanted = view_->WantsTimer();
  // Repaint comes here often, and SetTimer on a running timer starts its period again, so the
  // timer is touched only when the wish changes.
  if (wanted == timerOn_) return;
  if (wanted)
    SetTimer(window, SelectionTimer, SelectionTimerPeriod, nullptr);
  else
    KillTimer(window, SelectionTimer);
  timerOn_ = wanted;
}

namespace {

// A control's text, set only when it changed, so a refresh without a
// change costs no repaint.
void ShowText(HWND control, const char* utf8, wchar_t* shown, int capacity) {
  // The caller's buffer remembers the text last set, so each control needs a buffer of its own
  // that lives between calls.
  wchar_t wide[StatusCapacity];
  ToWide(Encoding::Utf8, utf8, wide, StatusCapacity);
  if (lstrcmpW(wide, shown) == 0) return;
  lstrcpynW(shown, wide, capacity);
  SetWindowTextW(control, wide);
}

}  // namespace

void BoardFrame::LoadPhrases() {
  LoadPhraseSet(instance_, IDS_PHRASE_FIRST, PhraseCount, EnglishPhrases.text, phraseText_,
                phrases_.text);
  phrases_.nameText = AnsiToUtf8;
  LoadPhraseSet(instance_, IDS_PROBLEM_FIRST, ProblemPhraseCount, EnglishProblemPhrases.text,
                problemText_, problemPhrases_.text);
  // LoadPhraseSet fills an array of pointers, so the single separator goes through an array of one
  // and is then copied to its field. The figures' two phrases below go the same way.
  const char* separator[1] = {};
  LoadPhraseSet(instance_, IDS_PROBLEM_SEPARATOR, 1, &EnglishProblemPhrases.separator,
                &separatorText_, separator);
  problemPhrases_.separator = separator[0];
  // Taken from the phrases loaded above, so that load has to come first.
  problemPhrases_.noKey = phrases_[Phrase::NoKey];
  const char* const englishFigures[2] = {EnglishFigurePhrases.line, EnglishFigurePhrases.noSegment};
  const char* figures[2] = {};
  LoadPhraseSet(instance_, IDS_FIGURES, 2, englishFigures, figureText_, figures);
  figurePhrases_ = FigurePhrases{figures[0], figures[1]};
}

// A stale face of the right size is drawn anew in parts, each posted to a
// turn of its own; one of another size is drawn whole by the next paint.
void BoardFrame::RenewFace() {
  const HWND window = hwnd();
  BoardPainter& p = painter_;
  // Until the window's ShowIt step is done, SetUp draws the first face itself.
  if (setUp_ < ShowIt || !p.faceStale) return;
  const SIZE client = ClientSize(window);
  if (!p.faceBitmap || p.faceSize.cx != client.cx || p.faceSize.cy != client.cy) {
    InvalidateRect(window, nullptr, FALSE);
    return;
  }
  // A job already drawing the model's present generation goes on where it is; one for an older
  // generation is begun anew.
  if (!p.job.running || p.job.generation != view_->FaceGeneration()) {
    const WindowDc dc(window);
    StartFace(p, dc.get(), *view_, client);
  }
  // The flag keeps a single step message in the queue however often Repaint runs. If posting fails
  // it stays false, so the next call tries again.
  if (!faceStepPosted_) faceStepPosted_ = PostMessageW(window, MessageFaceStep, 0, 0) != FALSE;
}

void BoardFrame::OnFaceStep() {
  const HWND window = hwnd();
  // Cleared before anything else, since this message has left the queue and RenewFace may need to
  // post the next one.
  faceStepPosted_ = false;
  BoardPainter& p = painter_;
  // Layout may have stopped the job because of a new size while this message was waiting.
  if (!p.job.running) return;
  if (p.job.generation != view_->FaceGeneration()) {
    RenewFace();
    return;
  }
  const bool done =
      ContinueFace(p, WindowDc(window).get(), *view_, phrases_, layout_, FaceStepBudget);
  if (done) {
    // -2 is neither a button nor the -1 that stands for no mark, so it differs from whatever the
    // model says until OnPaint records the real values.
    drawnMark_ = drawnSelected_ = -2;  // every mark over the new face
    InvalidateRect(window, nullptr, FALSE);
  } else {
    faceStepPosted_ = PostMessageW(window, MessageFaceStep, 0, 0) != FALSE;
  }
}

// The combo's rows from the model's, the maps' texts in the file's code
// page; filled again only when they changed.
void BoardFrame::FillSelector() {
  SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
  const int rows = view_->SelectorRowCount();
  for (int i = 0; i < rows; ++i) {
    const SelectorRow row = view_->SelectorRowAt(i);
    wchar_t text[SelectorTextCapacity] = L"";
    switch (row.kind) {
      case SelectorRowKind::AllPrograms:
        LoadText(instance_, IDS_ALL_PROGRAMS, text, MAX_PATH);
        break;
      case SelectorRowKind::Map:
      case SelectorRowKind::NewMap: {
        char shown[SelectorTextCapacity];
        view_->SelectorRowText(i, shown, sizeof shown);
        ToWide(Encoding::Ansi, shown, text, SelectorTextCapacity);
        break;
      }
      case SelectorRowKind::NewForProgram:
        LoadText(instance_, IDS_NEW_MAP, text, MAX_PATH);
        break;
      case SelectorRowKind::NewForTitle:
        LoadText(instance_, IDS_NEW_TITLE_MAP, text, MAX_PATH);
        break;
      case SelectorRowKind::SaveAsFile:
        LoadText(instance_, IDS_SAVE_MAP_AS_FILE, text, MAX_PATH);
        break;
    }
    // The rows are added in the model's order and the combo does not sort, so a combo index is
    // also the model's row number.
    SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // CB_SETCURSEL sends no CBN_SELCHANGE, so filling the selector does not come back as a choice by
  // the user.
  SendMessageW(combo_, CB_SETCURSEL, static_cast<WPARAM>(view_->SelectedSelectorRow()), 0);
  selectorGeneration_ = view_->Generation();
  selectorFilled_ = true;
}

// Everything the model shows, brought up to date: the texts, the teach
// box, the selector, and the parts of the board whose marks moved.
void BoardFrame::ShowProblemsList(bool open) {
  // With open true the window is made or brought forward and its handle kept; with false only the
  // text of the existing window is renewed. Without memory for the text, the list stays as it was.
  const HWND window = hwnd();
  char* text = new (std::nothrow) char[ProblemsCapacity];
  if (text == nullptr) return;
  ProblemsList(*view_, phrases_, problemPhrases_, text, ProblemsCapacity);
  if (open)
    problemList_ = ShowProblems(instance_, window, problemList_, text);
  else
    SetProblemsText(problemList_, text);
  delete[] text;
}

void BoardFrame::Repaint() {
  const HWND window = hwnd();
  // The controls and their font are not ready before this step; SetUp calls Repaint itself when it
  // reaches it.
  if (setUp_ < MakeFonts) return;
  const BoardView& view = *view_;
  char text[StatusCapacity];
  StatusText(view, phrases_, text, sizeof text);
  ShowText(status_, text, statusShown_, StatusCapacity);
  ProblemsSummary(view, phrases_, text, sizeof text);
  ShowText(problems_, text, problemsShown_, 200);
  // The line takes no room on screen while there is nothing to report, and SW_SHOWNA brings it
  // back without activating it.
  if ((IsWindowVisible(problems_) != FALSE) != (text[0] != '\0'))
    ShowWindow(problems_, text[0] != '\0' ? SW_SHOWNA : SW_HIDE);
  if (view.Figures() != nullptr) {
    FiguresText(*view.Figures(), figurePhrases_, text, sizeof text);
    ShowText(figures_, text, figuresShown_, FiguresTextCapacity);
  }
  for (const auto& box :
       {std::make_pair(teach_, view.Teaching()), std::make_pair(heatMap_, view.HeatMap())}) {
    const WPARAM checked = box.second ? BST_CHECKED : BST_UNCHECKED;
    // BM_SETCHECK sends no BN_CLICKED, so this does not set the model's mode again; asking first
    // spares a needless redraw.
    if (static_cast<WPARAM>(SendMessageW(box.first, BM_GETCHECK, 0, 0)) != checked)
      SendMessageW(box.first, BM_SETCHECK, checked, 0);
  }
  if (!selectorFilled_ || selectorGeneration_ != view.Generation()) {
    FillSelector();
    // A hidden list is not kept up to date: ShowProblems gives it the present text when it is
    // opened again.
    if (problemList_ != nullptr && IsWindowVisible(problemList_)) ShowProblemsList(false);
  }
  SetTimerFor();

  if (painter_.faceGeneration != view.FaceGeneration()) painter_.faceStale = true;
  RenewFace();
  if (!painter_.faceBitmap) return;
  // Only where a mark or the outline comes or goes.
  const auto invalidate = [&](int button) {
    // Negative values mean no button. A dart mark going from button 5 to 12 repaints both places,
    // one going from none to 12 just the second.
    if (button < 0) return;
    const RECT bounds = ButtonBounds(layout_.geometry, button, dpi_);
    InvalidateRect(window, &bounds, FALSE);
  };
  const int mark = view.HasDart() ? view.LastDart().button : -1;
  if (mark != drawnMark_) {
    invalidate(drawnMark_);
    invalidate(mark);
  }
  if (view.Selected() != drawnSelected_) {
    invalidate(drawnSelected_);
    invalidate(view.Selected());
  }
}

void BoardFrame::OnPaint() {
  const HWND window = hwnd();
  const PaintDc paint(window);
  HDC dc = paint.get();
  BoardPainter& p = painter_;
  const SIZE client = ClientSize(window);
  // Before this step there is no face to paint, and WM_ERASEBKGND leaves the background alone, so
  // the part is filled with the surround's colour below.
  if (setUp_ >= DrawFace) {
    // A face of another size (the window was resized) is drawn whole now.
    if (!p.faceBitmap || p.faceSize.cx != client.cx || p.faceSize.cy != client.cy)
      BuildFace(p, dc, *view_, phrases_, layout_, client);
    PaintBoard(p, dc, paint.part(), *view_, layout_);
    // Recorded at painting, not in Repaint, so that several changes before one paint each still
    // invalidate the place where the old mark is on screen.
    drawnMark_ = view_->HasDart() ? view_->LastDart().button : -1;
    drawnSelected_ = view_->Selected();
  } else {
    FillRect(dc, &paint.part(), surround_.get());
  }
}

}  // namespace velmorastine
