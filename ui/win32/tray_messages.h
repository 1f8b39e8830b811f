// The tray window's message numbers, for Windows-only code.
#pragma once

#include <windows.h>

namespace velmorastine {

// The notification area reports mouse events on the icon with this message.
constexpr UINT WM_TRAYICON = WM_APP + 100;  // 0x8064
static_assert(WM_TRAYICON == 0x8064, "the icon's callback message");
// Posted by the input thread: its reports wait in the hand-over.
constexpr UINT WM_INPUT_REPORTS = WM_APP + 101;
// The live feed's sockets tell their events with this message
// (WSAAsyncSelect): wParam the socket, lParam the event and its error.
constexpr UINT WM_FEED_SOCKET = WM_APP + 102;

// The icon's number within the tray window.
constexpr UINT TrayIconId = 1;

}  // namespace velmorastine
