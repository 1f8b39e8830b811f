// The run as the player lives it, between start-up and shutdown: the
// board's state, the pause, the settings and game maps in force, the
// requests the tray window noted, each dart's fate, and what the tray and
// the board window say of all that. The main loop (app/main_loop.h) paces
// it: it polls, judges the button that fired, tells of the dart and sends
// its stroke, and serves the requests between two of its turns, so that a
// stroke in progress always ends with the code and the hold it began with.
#pragma once

#include <cstdint>

#include "app/app_platform.h"
#include "app/balloons.h"
#include "app/board_tip.h"
#include "app/dart.h"
#include "app/foreground_program.h"
#include "keys/key_stroke.h"
#include "platform/tray_menu_state.h"
#include "settings/game_maps.h"

struct BoardView;
struct SettingsProblems;

// The game maps and what choosing one at a stroke needs: about 150 KB,
// allocated once for the run, so neither a stroke nor a reload allocates.
struct LoadedMaps {
  GameMaps maps;
  GameMapsText text;  // the file's sections as read, at start and reload
  ForegroundReader inFront;
  ElevatedReports reported;
};

// Reads the game maps afresh, adding what is wrong in them to problems.
void LoadMaps(LoadedMaps& maps, const SystemPorts& system, SettingsProblems& problems);

// Passes that resuming may take to read what the board queued while the
// menu was open: a dart thrown then, or a held-repeat schedule catching up,
// each takes one pass. About a minute and a half of a held button.
constexpr int MostResumePasses = 256;

class Session final : public TrayMenuState {
 public:
  Session(InputManager& input, TrayRequests& requests, WindowHandle window,
          const AppPlatform& platform, Settings& settings, LoadedMaps& maps,
          SettingsProblems& problems, BoardView& boardView);

  // The menu's check marks.
  bool Paused() override { return paused_; }
  bool StartsWithWindows() override;

  // --- What the loop asks ------------------------------------------------
  HResult Poll();
  std::int32_t GetFiredButton() const { return input_.GetFiredButton(); }
  bool BoardSignals() const { return input_.BoardSignals(); }
  // The fixed pace is kept while a held-repeat button is down, and while a
  // request noted again after it was served waits for the next poll, so
  // that it is served within LoopTime and not at the next dart.
  bool KeepsPace() const;
  bool FirstUnreadStamp(Tick* stamp) { return input_.FirstUnreadStamp(stamp); }

  // What a fired button would send, and whether it is sent: the map of the
  // program in front, the code in force under it, and the dart's fate.
  // Changes nothing: it only reads. While paused nothing is sent (the board
  // is still read at every poll, so nothing waits to be sent at resume);
  // with the board window in front nothing is sent either, since the
  // window would type into itself, nor with any other window of ours in
  // front (the hidden tray window, say, where an Alt or F10 would start
  // its keyboard menu), nor with the settings file in front in an editor,
  // where it would type into the player's own settings; a code that names
  // no key sends nothing, and the loop paces on as if nothing had fired.
  DartReport Judge(std::int32_t button);
  // Tells the player of a judged dart, sent or not: one line of the debug
  // output and the board window, whether it is open or not; a program
  // found to run higher is said on the tip (until a dart goes to one that
  // does not) and once in the debug output.
  void Tell(const DartReport& dart);
  // The stroke of a dart judged to be sent.
  PlannedStroke StrokeOf(const DartReport& dart) const;

  // Serves what the tray window noted while it handled the message just
  // dispatched. Each kind of request is served at most once between two
  // polls: one noted again after it was served waits for the next poll, so
  // a flood of them (a thousand posted reloads) is served as one and the
  // board is still read in between.
  void ServeRequests();

  // The one place where what the tray shows changes: the tip follows the
  // board's state, the pause and the game in front; the icon the pause; a
  // balloon tells of a board that stops or starts serving darts, or, when
  // given, what a reload found instead. Each change of the board's state is
  // also written to the debug output and shown in the board window.
  void ShowState(const BalloonNotice* reloaded = nullptr, int problemCount = 0);

 private:
  void DevicesChanged();
  void Reload();
  void TogglePause();
  void ToggleStartWithWindows();
  void OpenSettings();
  void ShowBoard();
  // True, and the request taken, when it is noted and its kind was not
  // served since the last poll.
  bool TakeOncePerPoll(TrayRequest request);

  InputManager& input_;
  TrayRequests& requests_;
  WindowHandle window_;
  const AppPlatform& platform_;
  Settings& settings_;
  LoadedMaps& maps_;
  SettingsProblems& problems_;
  BoardView& boardView_;

  bool paused_ = false;        // a start is never paused: nothing of it is kept
  bool gameElevated_ = false;  // the last dart went to a program that runs higher
  TrayRequests servedSincePoll_{};
  // What the tray shows now; the window adds the icon with the ready tip
  // and the plain picture.
  ShownTip shownTip_;
  bool shownPaused_ = false;
  BoardState reportedBoard_ = BoardState::Ready;
  BoardNotices notices_;
};
