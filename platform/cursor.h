#pragma once

#include "platform/types.h"

namespace velmorastine {

// The cursor position for the mouse snapshot.
class Cursor {
 public:
  virtual bool GetCursorPos(Point* screen) = 0;                        // screen coordinates
  virtual bool ScreenToClient(WindowHandle window, Point* point) = 0;  // in place

 protected:
  ~Cursor() = default;
};

}  // namespace velmorastine
