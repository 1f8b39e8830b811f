// The tray menu's items and the request each notes for the loop. The tray
// window's command handler and the tests read this one table.
#pragma once

#include <cstdint>

#include "platform/tray_window.h"
#include "res/resource.h"

namespace velmorastine {

struct TrayItem {
  std::uint16_t command;  // the menu item's id (res/resource.h)
  TrayRequest request;
};

// The Exit item is no request: it closes the window at once.
constexpr TrayItem TrayItems[] = {
    {IDM_OPEN_SETTINGS, TrayRequest::OpenSettings},
    {IDM_RELOAD_SETTINGS, TrayRequest::ReloadSettings},
    {IDM_SHOW_BOARD, TrayRequest::ShowBoard},
    {IDM_PAUSE, TrayRequest::TogglePause},
    {IDM_START_WITH_WINDOWS, TrayRequest::ToggleStartWithWindows},
};

// The request a menu command notes; false for a command that notes none.
inline bool RequestOfCommand(std::uint32_t command, TrayRequest* request) {
  for (const TrayItem& item : TrayItems) {
    if (item.command != command) continue;
    *request = item.request;
    return true;
  }
  return false;
}

}  // namespace velmorastine
