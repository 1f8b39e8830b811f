#pragma once

#include "platform/cursor.h"

namespace velmorastine {

// A cursor at a set screen position; client coordinates are the screen
// ones less the window's origin.
class FakeCursor final : public Cursor {
 public:
  Point screen{0, 0};
  Point clientOrigin{0, 0};
  WindowHandle lastWindow = nullptr;
  int reads = 0;
  int conversions = 0;

  bool GetCursorPos(Point* point) override {
    ++reads;
    *point = screen;
    return true;
  }
  bool ScreenToClient(WindowHandle window, Point* point) override {
    ++conversions;
    lastWindow = window;
    point->x -= clientOrigin.x;
    point->y -= clientOrigin.y;
    return true;
  }
};

}  // namespace velmorastine
