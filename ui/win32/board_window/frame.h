// The board window's record and the parts of its code that the window's
// object (board_window.cpp) hands on to: bringing what the model shows
// to the window, its problem list included, and painting it
// (board_refresh.cpp), and the menus and prompts it opens, which then ask
// for a refresh (board_menus.cpp). Windows-only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "board_window/program_offers.h"
#include "board_window/status.h"
#include "board_window/view.h"
#include "res/resource.h"
#include "settings/settings_problems.h"
#include "ui/win32/board_window/paint.h"
#include "ui/win32/dpi.h"
#include "ui/win32/encoding.h"
#include "ui/win32/gdi.h"
#include "ui/win32/phrases.h"

namespace velmorastine {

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

// Everything the window keeps, in one record its object holds
// (board_window.cpp): made with the window, gone with it.
struct BoardContext {
  HINSTANCE instance;
  BoardView* view;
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

inline SIZE ClientSize(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return SIZE{client.right, client.bottom};
}

// --- board_refresh.cpp --------------------------------------------------

// The phrases of the window's language, in UTF-8, English where one is
// missing.
void LoadPhrases(BoardContext& c);
// Everything the model shows, brought up to date: the texts, the teach
// box, the selector, and the parts of the board whose marks moved.
void Repaint(HWND window, BoardContext& c);
// A stale face of the right size is drawn anew in parts, each posted to a
// turn of its own; one of another size is drawn whole by the next paint.
void RenewFace(HWND window, BoardContext& c);
void OnFaceStep(HWND window, BoardContext& c);
void OnPaint(HWND window, BoardContext& c);
// The combo's rows from the model's.
void FillSelector(BoardContext& c);

// --- board_menus.cpp ----------------------------------------------------

// The list of the settings' problems, in a window of its own; refilled
// while it is open.
void ShowProblemsList(HWND window, BoardContext& c, bool open);
// A row of the map selector chosen.
void OnSelectorChange(HWND window, BoardContext& c);
// The title question answered.
void OnTitleChosen(HWND window, BoardContext& c, HWND prompt);
// The right-click menu: a segment's no key or built-in key, and undo.
void ShowKeyMenu(HWND window, BoardContext& c, int x, int y);

}  // namespace velmorastine
