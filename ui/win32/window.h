// The one base of the utility's windows: a class of ours registered with
// the one window procedure, which finds the window's object and hands it
// each message. A derived window answers its messages in Handle, one
// switch of small cases that falls back to Default (DefWindowProcW).
// Every class is registered with the wide calls. Windows-only.
#pragma once

#include <windows.h>

namespace velmorastine {

// A window class of ours, registered with Window::Procedure.
struct WindowClass {
  const wchar_t* name;
  UINT style;
  // The class's background: a system colour's index + 1 (COLOR_WINDOW + 1
  // and the like), or 0 for none when the window paints every pixel.
  int background;
  // The program's icon in the title bar and Alt+Tab, or none.
  bool programIcon;
};

// Registers the class; false when it cannot be, as when a class of that
// name is registered already.
bool RegisterWindowClass(HINSTANCE instance, const WindowClass& windowClass);
// Registers the class unless it is registered already: once per class.
bool RegisterWindowClassOnce(HINSTANCE instance, const WindowClass& windowClass);

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window() = default;

  // The window, from WM_NCCREATE until WM_NCDESTROY; null before and after.
  HWND hwnd() const { return window_; }

  // The object of a window of ours, from its WM_NCCREATE until its
  // WM_NCDESTROY; null for any other window.
  static Window* FromHandle(HWND window);
  // The same, for a window of T's class (T::Class) only.
  template <class T>
  static T* Of(HWND window) {
    Window* found = FromHandle(window);
    return found != nullptr && found->class_ == &T::Class ? static_cast<T*>(found) : nullptr;
  }

  // The procedure of every class of ours.
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // Makes the window, of a class registered before, with this object as
  // its own. The window is the object's from WM_NCCREATE on: if it is not
  // made, or goes again while it is made, the object is told it is gone
  // (WindowGone) and null comes back, however far it got.
  HWND Create(HINSTANCE instance, const WindowClass& windowClass, const wchar_t* title, DWORD style,
              DWORD exStyle, int x, int y, int width, int height, HWND owner);

  // Every message from WM_NCCREATE on, WM_NCDESTROY aside.
  virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Told once WM_NCDESTROY has been handled: the window is gone, and no
  // message reaches the object after it. An object that belongs to its
  // window deletes itself here.
  virtual void WindowGone() {}

  // What the system does with a message the window leaves alone.
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window_, message, wParam, lParam);
  }

 private:
  HWND window_ = nullptr;
  const WindowClass* class_ = nullptr;
  // While Create runs: set once the object was told it is gone.
  bool* goneInCreate_ = nullptr;
};

}  // namespace velmorastine
