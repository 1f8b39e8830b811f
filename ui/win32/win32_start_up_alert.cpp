#include "ui/win32/win32_start_up_alert.h"

#include <windows.h>

#include <cstddef>

#include "res/resource.h"

namespace velmorastine {

namespace {

constexpr int TextCapacity = 256;

// One text of the string table, in the language LoadStringW picks for the
// user's UI language, as LoadMenuA does the menu's; empty when missing.
void Load(HINSTANCE instance, UINT id, wchar_t (&text)[TextCapacity]) {
  if (LoadStringW(instance, id, text, TextCapacity) == 0) text[0] = L'\0';
}

// An ASCII text of the core's (a call's name, a status) as UTF-16.
template <std::size_t N>
void Widen(const char* ascii, wchar_t (&wide)[N]) {
  std::size_t i = 0;
  for (; ascii[i] != '\0' && i + 1 < N; ++i) wide[i] = static_cast<wchar_t>(ascii[i]);
  wide[i] = L'\0';
}

}  // namespace

void Win32StartUpAlert::Show(const StartUpNotice& notice) {
  const HINSTANCE instance = static_cast<HINSTANCE>(instance_);
  wchar_t what[TextCapacity], advice[TextCapacity], guide[TextCapacity], format[TextCapacity];
  Load(instance, notice.what, what);
  Load(instance, notice.advice, advice);
  Load(instance, IDS_START_FAILED_GUIDE, guide);
  Load(instance, IDS_START_FAILED_CALL, format);
  wchar_t call[sizeof notice.call], status[sizeof notice.status];
  Widen(notice.call, call);
  Widen(notice.status, status);
  // user32's formatter, as the balloons use: the exe carries none of its
  // own. Its output stops at 1024 characters, which the call line never
  // comes near.
  wchar_t callLine[1024];
  if (format[0] != L'\0')
    wsprintfW(callLine, format, call, status);
  else
    wsprintfW(callLine, L"%s %s", call, status);

  // What failed; the call and its status; what to try, and the guide on a
  // line of its own.
  wchar_t text[4 * TextCapacity + 1024];
  lstrcpyW(text, what);
  lstrcatW(text, L"\n\n");
  lstrcatW(text, callLine);
  lstrcatW(text, L"\n\n");
  lstrcatW(text, advice);
  lstrcatW(text, L"\n");
  lstrcatW(text, guide);

  // The tray window that went before the box posted the quit, which would
  // end the box's own loop at once: the process ends after the box anyway.
  MSG quit;
  while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE) {
  }
  // No owner: the tray window is gone. Topmost and in front, over a game
  // started before it, and no time-out: a box the player never saw would
  // leave them wondering where the icon went.
  MessageBoxW(nullptr, text, L"velmorastine", MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}

}  // namespace velmorastine
