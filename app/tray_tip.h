// The icon's tip tells the player whether the utility can serve darts.
#pragma once

#include <cstdint>

#include "input/input_manager.h"
#include "platform/tray_icon.h"
#include "platform/types.h"

namespace velmorastine {

// What the tip is made from. The board's state comes first; a pause or a
// game the utility cannot reach is said over the plain "velmorastine".
struct TipState {
  BoardState boardState = BoardState::Ready;
  bool paused = false;        // the player paused the utility
  bool gameElevated = false;  // the program in front runs at a higher integrity level

  bool operator==(const TipState& o) const {
    return boardState == o.boardState && paused == o.paused && gameElevated == o.gameElevated;
  }
  bool operator!=(const TipState& o) const { return !(*this == o); }
};

// The tip for a board state: ready, lost, or none found. ASCII only: the
// tip goes through the ANSI call, where any other text depends on the
// system's code page.
inline const char* BoardTip(BoardState boardState) {
  switch (boardState) {
    case BoardState::Ready:
      return "velmorastine";
    case BoardState::Lost:
      return "velmorastine: dartboard lost";
    case BoardState::None:
      break;
  }
  return "velmorastine: no dartboard";
}

// The tip for the whole state, the first that holds: a pause (whatever the
// board's state), the board lost or none found, a game the keys may not
// reach, the ready tip.
inline const char* TipText(const TipState& state) {
  if (state.paused) return "velmorastine: paused";
  if (state.boardState != BoardState::Ready) return BoardTip(state.boardState);
  if (state.gameElevated) return "velmorastine: game runs as administrator";
  return BoardTip(state.boardState);
}

// The state the icon's tip shows; the window adds the icon with the ready
// tip.
struct ShownTip {
  TipState state;
};

// Changes the tip only when the state differs from the one shown, so a
// steady state costs no call at any poll.
inline void FollowTipState(TrayIcon& icon, WindowHandle window, const TipState& state,
                           ShownTip* shown) {
  if (state == shown->state) return;
  shown->state = state;
  icon.SetTip(window, TipText(state));
}

}  // namespace velmorastine
