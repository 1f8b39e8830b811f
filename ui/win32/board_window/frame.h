// The board window's object, shared by the files that define its members.
// Windows-only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "board_window/figures.h"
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
#include "ui/win32/window.h"

namespace velmorastine {

constexpr int ComboId = 1;
constexpr int StatusId = 2;
constexpr int ProblemsId = 3;
constexpr int TeachId = 4;
constexpr int HeatMapId = 5;
constexpr int ResetId = 6;
constexpr int FiguresId = 7;
constexpr UINT_PTR SelectionTimer = 1;
constexpr UINT SelectionTimerPeriod = 1000;
// The right-click menu's items, returned by TrackPopupMenu.
constexpr UINT MenuNoKey = 1;
constexpr UINT MenuBuiltIn = 2;
constexpr UINT MenuUndo = 3;
constexpr UINT MenuReset = 4;
constexpr UINT MenuFirstProgram = 100;
constexpr int PhraseCount = static_cast<int>(Phrase::Count);
constexpr int ProblemPhraseCount = static_cast<int>(ProblemKind::Count);
static_assert(IDS_PHRASE_FIRST + PhraseCount <= IDS_PROBLEM_FIRST, "the phrases' string ids");
static_assert(IDS_PROBLEM_FIRST + ProblemPhraseCount <= IDS_PROBLEM_SEPARATOR,
              "the problems' string ids");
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

// The board window's object: everything the window keeps, and its
// messages. Its members are split by what they do, each group marked
// below with its file. It belongs to its window and goes with it.
class BoardFrame final : public Window {
 public:
  static const WindowClass Class;

  // The first window, hidden: its controls, fonts and face follow in steps.
  static HWND Make(HINSTANCE instance, BoardView* view);
  // Made and shown once: its last step done.
  bool Ready() const { return setUp_ >= Activate; }
  // Everything the model shows, brought up to date: the texts, the teach
  // box, the selector, and the parts of the board whose marks moved.
  void Repaint();

 private:
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void WindowGone() override { delete this; }

  // Making and laying out (window.cpp).
  LRESULT OnCreate();
  void SetUp(WPARAM step);
  HWND MakeControl(const wchar_t* cls, const wchar_t* text, DWORD style, int id) const;
  void MakeUiFont();
  void Layout();
  void Hide();
  LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnKeyUp(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  void OnMouseMove(LPARAM lParam);

  // What the model shows, brought to the window (refresh.cpp).
  // The phrases of the window's language, in UTF-8, English where one is
  // missing.
  void LoadPhrases();
  // A stale face of the right size is drawn anew in parts, each posted to a
  // turn of its own; one of another size is drawn whole by the next paint.
  void RenewFace();
  void OnFaceStep();
  void OnPaint();
  // The combo's rows from the model's.
  void FillSelector();
  void SetTimerFor();
  // The list of the settings' problems, in a window of its own; refilled
  // while it is open.
  void ShowProblemsList(bool open);

  // The menus and prompts (menus.cpp), which then ask for a refresh.
  void ChooseProgram();
  // A row of the map selector chosen.
  void OnSelectorChange();
  // The title question answered.
  void OnTitleChosen(HWND prompt);
  // The right-click menu: a segment's no key or built-in key, undo, and
  // the session's reset.
  void ShowKeyMenu(int x, int y);

  HINSTANCE instance_;
  BoardView* view_;
  WPARAM setUp_ = 0;  // the last step done; Activate once shown
  HWND combo_ = nullptr;
  HWND teach_ = nullptr;
  HWND problems_ = nullptr;
  HWND status_ = nullptr;
  HWND heatMap_ = nullptr;  // the session's row
  HWND reset_ = nullptr;
  HWND figures_ = nullptr;
  HWND problemList_ = nullptr;  // the list's own window, once asked for
  HWND titlePrompt_ = nullptr;
  UINT dpi_ = 96;
  WindowLayout layout_ = {};
  bool placed_ = false;  // the controls stand at layout's places
  Font uiFont_;
  Brush surround_;
  BoardPainter painter_;
  bool faceStepPosted_ = false;
  std::uint32_t selectorGeneration_ = 0;
  bool selectorFilled_ = false;
  int drawnMark_ = -1;  // the mark and the selection as last painted
  int drawnSelected_ = -1;
  bool timerOn_ = false;
  bool trackingMouse_ = false;  // WM_MOUSELEAVE asked for
  Phrases phrases_ = {};
  char phraseText_[PhraseCount][PhraseCapacity] = {};
  ProblemPhrases problemPhrases_ = {};
  char problemText_[ProblemPhraseCount][PhraseCapacity] = {};
  char separatorText_[PhraseCapacity] = {};
  wchar_t statusShown_[StatusCapacity] = L"";
  wchar_t problemsShown_[200] = L"";
  FigurePhrases figurePhrases_ = {};
  char figureText_[2][PhraseCapacity] = {};
  wchar_t figuresShown_[FiguresTextCapacity] = L"";
  OfferedPrograms offered_ = {};  // the programs of the new map's menu
};

inline SIZE ClientSize(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return SIZE{client.right, client.bottom};
}

}  // namespace velmorastine
