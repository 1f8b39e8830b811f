/*
 * Checks, as two tables of plain values, the two decisions on who gets the front once the tray
 * menu closes. GivesFrontBack judges the state at closing, and TakesFrontBack judges whether a
 * window may be given the front at all.
 */
#include "app/menu_front.h"

#include <gtest/gtest.h>

namespace velmorastine {

namespace {

// Distinct non-null values that name no real window, so the answers must come from the values
// passed in.
const auto Game = reinterpret_cast<WindowHandle>(0x100);
const auto Tray = reinterpret_cast<WindowHandle>(0x200);
const auto Other = reinterpret_cast<WindowHandle>(0x300);

TEST(MenuFront, TheWindowInFrontBeforeTheMenuGetsItBack) {
  constexpr MenuItemOpens Nothing = MenuItemOpens::Nothing;
  const struct {
    const char* note;
    // Filled by position: the window in front before, whether it still exists, the front now, the
    // tray window, what the chosen item opens. With Game before and Tray as the tray window, a
    // front of Tray or null gives true, but Other gives false.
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

// The press on the icon may itself give the front to the shell's window:
// the front goes back to an application's window only.
TEST(MenuFront, TheFrontGoesBackToAnApplicationsWindowOnly) {
  const struct {
    const char* note;
    // The third value is true only in the tooltip row.
    FrontCandidate candidate;
    bool takes;
  } rows[] = {
      {"a game", {Game, true, false, "DartsGameWindow"}, true},
      {"a hidden window", {Game, false, false, "DartsGameWindow"}, false},
      {"a balloon or a tip", {Other, true, true, "tooltips_class32"}, false},
      {"the tray window itself", {Tray, true, false, "window"}, false},
      {"no window", {nullptr, false, false, ""}, false},
      {"the taskbar", {Other, true, false, "Shell_TrayWnd"}, false},
      {"the desktop", {Other, true, false, "#32769"}, false},
      {"an X notification area's panel", {Other, true, false, "__wine_x11_foreign_window"}, false},
      {"an X notification area's icon", {Other, true, false, "__winex11_tray_icon"}, false},
      {"a class in another letter case", {Other, true, false, "shell_traywnd"}, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    // The tray row has an ordinary class name and is visible, so only its match with this Tray
    // argument can refuse it.
    EXPECT_EQ(TakesFrontBack(r.candidate, Tray), r.takes);
  }
}

}  // namespace

}  // namespace velmorastine
