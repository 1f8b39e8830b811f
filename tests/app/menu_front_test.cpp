#include "app/menu_front.h"

#include <gtest/gtest.h>

namespace {

const auto Game = reinterpret_cast<WindowHandle>(0x100);
const auto Tray = reinterpret_cast<WindowHandle>(0x200);
const auto Other = reinterpret_cast<WindowHandle>(0x300);

TEST(MenuFront, TheWindowInFrontBeforeTheMenuGetsItBack) {
  constexpr MenuItemOpens Nothing = MenuItemOpens::Nothing;
  const struct {
    const char* note;
    MenuClosed closed;
    bool givesBack;
  } rows[] = {
      {"a reload chosen over the game", {Game, true, Tray, Tray, Nothing}, true},
      {"the menu dismissed, the front left to nobody", {Game, true, nullptr, Tray, Nothing}, true},
      {"the board shown: it takes the front",
       {Game, true, Tray, Tray, MenuItemOpens::OurWindow},
       false},
      {"the settings opened: the editor takes the front",
       {Game, true, Tray, Tray, MenuItemOpens::AnotherProgram},
       false},
      {"the game closed while the menu was open", {Game, false, Tray, Tray, Nothing}, false},
      {"another window clicked to close the menu", {Game, true, Other, Tray, Nothing}, false},
      {"nothing was in front before", {nullptr, false, Tray, Tray, Nothing}, false},
      {"the tray window was in front already", {Tray, true, Tray, Tray, Nothing}, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    EXPECT_EQ(GivesFrontBack(r.closed), r.givesBack);
  }
}

}  // namespace
