// The run as the player lives it, on the window side: the board's state as
// the input thread reports it, the pause, the settings and game maps the
// window side reads and edits, the requests the tray window noted, and
// what the tray and the board window say of all that; each dart's row of
// the throw log and the session's figures. The input thread
// (app/input_side.h) judges and sends each dart; the two meet only in the
// hand-over (app/handover.h): this side publishes the rules and raises
// the commands, and takes the reports.
#pragma once

#include <cstdint>

#include "app/app_platform.h"
#include "app/balloons.h"
#include "app/handover.h"
#include "app/throw_log.h"
#include "app/tray_tip.h"
#include "board_window/figures.h"
#include "dart/report.h"
#include "platform/tray_menu_state.h"
#include "settings/game_maps.h"

namespace velmorastine {

class BoardView;
class FeedSide;
struct SettingsProblems;

// The game maps and the room they are read into: about 150 KB, allocated
// once for the run, so a reload allocates nothing.
struct LoadedMaps {
  GameMaps maps;
  GameMapsText text;  // the file's sections as read, at start and reload
};

// Reads the game maps afresh, adding what is wrong in them to problems.
void LoadMaps(LoadedMaps& maps, const SystemPorts& system, SettingsProblems& problems);

// The window side serves the requests a flood noted at least this often,
// even while messages keep coming.
constexpr Tick RequestServeInterval = 100;

class Session final : public TrayMenuState, public TrayInputLink {
 public:
  // The log starts as the settings say; the figures are the session's.
  Session(Handover& handover, TrayRequests& requests, WindowHandle window,
          const AppPlatform& platform, Settings& settings, LoadedMaps& maps,
          SettingsProblems& problems, BoardView& boardView, ThrowLog& log, SessionFigures& figures,
          BoardState boardAtStart, FeedSide& feed);

  // The menu's check marks.
  bool Paused() override { return paused_; }
  bool StartsWithWindows() override;

  // The input thread's reports: each dart marked on the board window,
  // counted in the figures, appended to the throw log (each dart or press
  // of a control button a row, the rows taken together in one write) and
  // told to the live feed, the tip and balloons following the board's
  // state.
  void TakeReports() override;
  // Raises the close, wakes the thread and waits for it, at most
  // InputCloseWait ms; the devices are released on their own thread. The
  // darts told until then reach the throw log, which closes.
  void StopInput() override;
  // The thread ended when StopInput asked.
  bool InputEnded() const { return inputEnded_; }

  // Hands the input thread the settings and maps in force now.
  void PublishRules();

  // Serves what the tray window noted, and hands a key the board window
  // changed to the input thread.
  void ServeRequests();

  // The one place where what the tray shows changes: the tip follows the
  // board's state, the pause and the game in front; the icon the pause; a
  // balloon tells of a board that stops or starts serving darts, or, when
  // given, what a reload found instead.
  void ShowState(const BalloonNotice* reloaded = nullptr, int problemCount = 0);

  // How long the window side may wait for its next message: until a board
  // balloon that the hold-off holds back is due, or a connection of the
  // live feed's is, else for ever.
  std::uint32_t IdleWait();

 private:
  // Takes every report that waits; false when none did.
  bool TakeEach();
  void Serve(TrayRequest request);
  void DevicesChanged();
  void Reload();
  void TogglePause();
  void ToggleStartWithWindows();
  void OpenSettings();
  void ShowBoard();

  Handover& handover_;
  TrayRequests& requests_;
  WindowHandle window_;
  const AppPlatform& platform_;
  Settings& settings_;
  LoadedMaps& maps_;
  SettingsProblems& problems_;
  BoardView& boardView_;
  ThrowLog& log_;
  SessionFigures& figures_;
  FeedSide& feed_;

  BoardState boardState_;      // as the input thread last reported it
  bool paused_ = false;        // a start is never paused: nothing of it is kept
  bool gameElevated_ = false;  // the last dart went to a program that runs higher
  bool inputStopped_ = false;
  bool inputEnded_ = false;
  std::uint32_t publishedGeneration_ = 0;  // the board view's, when the rules were published
  // What the tray shows now; the window adds the icon with the ready tip
  // and the plain picture.
  ShownTip shownTip_;
  bool shownPaused_ = false;
  BoardState shownBoard_;
  BoardNotices notices_;
};

// How long the close waits for the input thread.
constexpr std::uint32_t InputCloseWait = 2000;

}  // namespace velmorastine
