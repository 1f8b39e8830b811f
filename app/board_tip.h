// The icon's tip tells the user whether the dartboard is there.
#pragma once

#include <cstdint>

#include "input/input_manager.h"
#include "platform/tray_tip.h"
#include "platform/types.h"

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

// The board state the icon's tip shows; the window adds the icon with the
// ready tip.
struct ShownTip {
  BoardState boardState = BoardState::Ready;
};

// Changes the tip only when the state differs from the one shown, so a
// steady state costs no call at any poll.
inline void FollowBoardState(TrayTip& tip, WindowHandle window, BoardState boardState,
                             ShownTip* shown) {
  if (boardState == shown->boardState) return;
  shown->boardState = boardState;
  tip.SetTip(window, BoardTip(boardState));
}
