#include "ui/win32/window.h"

#include "res/resource.h"

namespace velmorastine {

bool RegisterWindowClass(HINSTANCE instance, const WindowClass& windowClass) {
  WNDCLASSEXW registered = {};
  registered.cbSize = sizeof registered;
  registered.style = windowClass.style;
  registered.lpfnWndProc = Window::Procedure;
  registered.hInstance = instance;
  if (windowClass.programIcon) registered.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_MAIN));
  registered.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  registered.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(windowClass.background));
  registered.lpszClassName = windowClass.name;
  return RegisterClassExW(&registered) != 0;
}

bool RegisterWindowClassOnce(HINSTANCE instance, const WindowClass& windowClass) {
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(instance, windowClass.name, &existing) != FALSE) return true;
  return RegisterWindowClass(instance, windowClass);
}

Window* Window::FromHandle(HWND window) {
  // Only a window of our procedure holds an object in its user data.
  if (window == nullptr ||
      GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(Procedure))
    return nullptr;
  return reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

HWND Window::Create(HINSTANCE instance, const WindowClass& windowClass, const wchar_t* title,
                    DWORD style, DWORD exStyle, int x, int y, int width, int height, HWND owner) {
  bool gone = false;
  goneInCreate_ = &gone;
  class_ = &windowClass;
  HWND made = CreateWindowExW(exStyle, windowClass.name, title, style, x, y, width, height, owner,
                              nullptr, instance, this);
  // Told already: the object may be no more.
  if (gone) return nullptr;
  goneInCreate_ = nullptr;
  if (made == nullptr) WindowGone();
  return made;
}

LRESULT CALLBACK Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* made = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (made != nullptr) {
      made->window_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
    }
  }
  // Messages before WM_NCCREATE (WM_GETMINMAXINFO) and those of a window
  // made without an object get the default.
  Window* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message != WM_NCDESTROY) return self->Handle(message, wParam, lParam);

  const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  self->window_ = nullptr;
  if (self->goneInCreate_ != nullptr) *self->goneInCreate_ = true;
  self->WindowGone();
  return result;
}

}  // namespace velmorastine
