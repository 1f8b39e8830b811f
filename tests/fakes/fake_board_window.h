#pragma once

#include <vector>

#include "board_window/view.h"
#include "platform/board_window.h"

namespace velmorastine {

// A board window that is never made unless shown, and is in front only
// when a test says so.
class FakeBoardWindow final : public BoardWindow {
 public:
  BoardView* shown = nullptr;  // the model the last Show handed over
  int shows = 0;
  int refreshes = 0;
  int closes = 0;
  bool inFront = false;
  // The model's last dart at each refresh of a shown window.
  std::vector<DartReport> darts;

  void Show(BoardView* view) override {
    shown = view;
    ++shows;
  }
  bool InFront() override { return inFront; }
  void Refresh() override {
    ++refreshes;
    if (shown != nullptr && shown->HasDart()) darts.push_back(shown->LastDart());
  }
  void Close() override { ++closes; }
};

}  // namespace velmorastine
