// When a balloon over the tray icon tells the player something: only what
// they must know mid-game. A start shows none, with or without a board (the
// tip says it); a board that stops or starts serving darts does; so does a
// reload chosen from the menu.
#pragma once

#include "input/input_manager.h"
#include "platform/tray_icon.h"
#include "platform/types.h"

namespace velmorastine {

// After a board balloon, the next one waits this long: a board that flaps
// gives one balloon as it first drops and, once the hold-off is over, one
// more only if its state then differs from the one told.
constexpr Tick BoardBalloonHoldOff = 2000;

// What the player was last told about the board.
struct BoardNotices {
  bool toldReady;  // at start: what the start found, which the tip shows
  bool anyGiven;   // a board balloon was given, so the hold-off runs from givenAt
  Tick givenAt;
};

// The record at start: nothing is told, whatever the start found.
BoardNotices StartBoardNotices(BoardState atStart);

// At every look at the board's state: true, with the notice in *notice,
// when a balloon is due now. Lost and none found are both "not ready": a
// lost board that is then dropped gives no second balloon.
bool BoardNoticeDue(BoardNotices* told, BoardState state, Tick now, BalloonNotice* notice);

// How long, from now, until a board balloon that the hold-off holds back
// may be given; 0 when none is held back.
inline Tick BoardNoticeWait(const BoardNotices& told, BoardState state, Tick now) {
  if (!told.anyGiven || (state == BoardState::Ready) == told.toldReady) return 0;
  const Tick since = now - told.givenAt;
  return since < BoardBalloonHoldOff ? BoardBalloonHoldOff - since : 0;
}

// The notice a reload from the menu gives: whether the settings file could
// be read, and whether problems were found in it.
inline BalloonNotice ReloadNotice(bool fileRead, int problems) {
  if (!fileRead) return BalloonNotice::BuiltInKeys;
  if (problems <= 0) return BalloonNotice::SettingsReloaded;
  return problems == 1 ? BalloonNotice::SettingsReloadedWithAProblem
                       : BalloonNotice::SettingsReloadedWithProblems;
}

// Shows the balloon unless the user is busy (a full-screen game, a
// presentation): then the notice is dropped, never saved for later, where
// it could tell of a state long gone. The tip changes all the same. count
// goes with the notice (see TrayIcon::ShowBalloon).
void ShowNotice(TrayIcon& icon, WindowHandle window, BalloonNotice notice, int count = 0);

}  // namespace velmorastine
