// A hidden top-level window of the test program, for the calls that need
// one (cooperative levels, dispatch, client coordinates). It keeps the last
// message its procedure received.
#pragma once

#include <windows.h>
// timeGetTime, left out of <windows.h> by WIN32_LEAN_AND_MEAN.
#include <mmsystem.h>

namespace velmorastine {

class TestWindow {
 public:
  struct Seen {
    UINT message = 0;
    WPARAM wParam = 0;
    int count = 0;  // messages at or above WM_APP, and key messages
  };

  explicit TestWindow(int x = CW_USEDEFAULT, int y = CW_USEDEFAULT) {
    static const ATOM windowClass = Register();
    handle_ = CreateWindowExA(0, MAKEINTATOM(windowClass), "win32 test", WS_POPUP, x, y, 200, 100,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~TestWindow() {
    if (handle_ != nullptr) DestroyWindow(handle_);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND handle() const { return handle_; }
  static Seen& seen() {
    static Seen last;
    return last;
  }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_APP || message == WM_KEYDOWN || message == WM_CHAR) {
      seen().message = message;
      seen().wParam = wParam;
      ++seen().count;
      return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }

  static ATOM Register() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "win32_test_window";
    return RegisterClassA(&windowClass);
  }

  HWND handle_;
};

// Takes every message waiting in the thread's queue (and so runs any
// low-level hooks waiting on it) for about ms milliseconds.
inline void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  MSG msg;
  do {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  } while (GetTickCount() - start < ms);
}

}  // namespace velmorastine
