// The board window: the dartboard with each segment's key, the last
// dart's mark, the map selector and the status line, painted from the
// core's model (app/board_view.h). No <windows.h> here.
#pragma once

#include "platform/board_display.h"
#include "platform/types.h"

// The window is made by the first Show, of class "velmorastine.board",
// and lives until Close; its close box and Esc only hide it.
class BoardWindow final : public BoardDisplay {
 public:
  explicit BoardWindow(InstanceHandle instance) : instance_(instance) {}
  void Show(BoardView* view) override;
  bool InFront() override;
  void Refresh() override;
  void Close() override;

  // The window, or null before the first Show (for tests).
  WindowHandle Handle() const { return window_; }

 private:
  InstanceHandle instance_;
  WindowHandle window_ = nullptr;
};
