// A window's DPI, read one way for every window, and sizes of 96 DPI
// scaled to it. The program is per-monitor aware: a window moved to a
// screen of another DPI gets WM_DPICHANGED. Windows-only.
#pragma once

#include <windows.h>

namespace velmorastine {

constexpr UINT MessageDpiChanged = 0x02E0;  // WM_DPICHANGED

// The window's DPI: GetDpiForWindow where the system has it (Windows 10
// 1607 on), else its DC's; the screen's for a null window. 96 when none
// answers.
UINT DpiOf(HWND window);

// Pixels at 96 DPI in pixels at this DPI.
inline int Scale(UINT dpi, int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

}  // namespace velmorastine
