#include "app/balloons.h"

namespace velmorastine {

BoardNotices StartBoardNotices(BoardState atStart) {
  return BoardNotices{atStart == BoardState::Ready, false, 0};
}

bool BoardNoticeDue(BoardNotices* told, BoardState state, Tick now, BalloonNotice* notice) {
  const bool ready = state == BoardState::Ready;
  if (ready == told->toldReady) return false;
  // Wrap-safe: the elapsed time is an unsigned difference.
  if (told->anyGiven && static_cast<Tick>(now - told->givenAt) < BoardBalloonHoldOff) return false;
  told->toldReady = ready;
  told->anyGiven = true;
  told->givenAt = now;
  *notice = ready ? BalloonNotice::BoardConnected : BalloonNotice::BoardDisconnected;
  return true;
}

void ShowNotice(TrayIcon& icon, WindowHandle window, BalloonNotice notice, int count) {
  // Asked only when there is something to show: the query costs a call.
  if (icon.UserIsBusy()) return;
  icon.ShowBalloon(window, notice, count);
}

}  // namespace velmorastine
