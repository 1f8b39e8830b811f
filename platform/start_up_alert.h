// The box a failed start-up shows the player before the process ends: the
// tray icon never appears, so this is all the player sees of the run.
#pragma once

#include <cstdint>

namespace velmorastine {

// What the box says: what failed and what to try, by their ids in the
// string table (res/resource.h), and the failed call and its status as the
// debug line spells them, which the table's call line puts in its words.
struct StartUpNotice {
  std::uint16_t what;
  std::uint16_t advice;
  char call[64];    // "keyboard SetDataFormat"
  char status[12];  // "0x80070057"
};

class StartUpAlert {
 public:
  // A modal message box in the user's UI language, as the menu's; returns
  // once the player closed it.
  virtual void Show(const StartUpNotice& notice) = 0;

 protected:
  ~StartUpAlert() = default;
};

}  // namespace velmorastine
