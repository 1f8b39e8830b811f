#pragma once

namespace velmorastine {

// What the tray menu's check marks show. The window asks each time the
// menu opens, so a mark never shows a state that has since changed.
class TrayMenuState {
 public:
  virtual bool Paused() = 0;
  // True only when the log-on entry names this very executable.
  virtual bool StartsWithWindows() = 0;

 protected:
  ~TrayMenuState() = default;
};

}  // namespace velmorastine
