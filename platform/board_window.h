// The board window as the core sees it: made on first use, shown at the
// player's request, told of each change of its model. The model itself
// (board_window/view.h) lives in the core; the window paints it.
#pragma once

namespace velmorastine {

class BoardView;

class BoardWindow {
 public:
  // Makes the window on the first call, then shows it and brings it to the
  // front. The window reads and changes view, which must outlive it.
  virtual void Show(BoardView* view) = 0;
  // The window is shown and is the foreground window: a dart would type
  // into it.
  virtual bool InFront() = 0;
  // The model changed: the window, if there is one, paints it afresh.
  virtual void Refresh() = 0;
  // DestroyWindow, at shutdown; nothing when there is no window.
  virtual void Close() = 0;

 protected:
  ~BoardWindow() = default;
};

}  // namespace velmorastine
