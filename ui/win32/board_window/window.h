// The board window: the dartboard with each segment's key, the last
// dart's mark, the map selector and the status line, painted from the
// core's model (board_window/view.h). No <windows.h> here.
#pragma once

#include <atomic>

#include "platform/board_window.h"
#include "platform/types.h"

namespace velmorastine {

// The window is made by the first Show, of class "velmorastine.board", in
// steps that each take a turn of the utility's loop (the controls, the
// fonts, the board's face a part at a time, then showing it), so the
// board is read at its pace meanwhile; it lives until Close, and its close
// box and Esc only hide it. InFront counts the windows it owns (the
// settings' problems, the title question) as its own; the input thread
// asks it at each dart, so the handle is kept where both threads may read
// it.
class Win32BoardWindow final : public BoardWindow {
 public:
  explicit Win32BoardWindow(InstanceHandle instance) : instance_(instance) {}
  void Show(BoardView* view) override;
  bool InFront() override;
  void Refresh() override;
  void Close() override;

  // The window, or null before the first Show (for tests).
  WindowHandle Handle() const { return window_.load(); }

 private:
  InstanceHandle instance_;
  std::atomic<WindowHandle> window_{nullptr};
};

}  // namespace velmorastine
