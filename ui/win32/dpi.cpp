/*
 * Looks up GetDpiForWindow in user32 at run time, on the first call only, and otherwise reads
 * LOGPIXELSX from a device context.
 */
#include "ui/win32/dpi.h"

#include "ui/win32/gdi.h"

namespace velmorastine {

namespace {

using GetDpiForWindowCall = UINT(WINAPI*)(HWND);

// Linked directly, the program would not start on a Windows whose user32 lacks this export.
GetDpiForWindowCall FindGetDpiForWindow() {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 != nullptr ? reinterpret_cast<GetDpiForWindowCall>(
                                 reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")))
                           : nullptr;
}

}  // namespace

UINT DpiOf(HWND window) {
  static const GetDpiForWindowCall getDpiForWindow = FindGetDpiForWindow();
  UINT dpi = getDpiForWindow != nullptr && window != nullptr ? getDpiForWindow(window) : 0;
  // Also reached when GetDpiForWindow itself answers 0, as for an invalid handle.
  if (dpi == 0) {
    const WindowDc dc(window);
    if (dc.get() != nullptr) dpi = static_cast<UINT>(GetDeviceCaps(dc.get(), LOGPIXELSX));
  }
  return dpi != 0 ? dpi : 96;
}

}  // namespace velmorastine
