// standin_game: a stand-in darts game for the game-map tests. A visible
// window that logs every key message it receives, which a window gets only
// while it has the keyboard focus, so each key line is a key the game in
// front received. Run under several file names (copies of the exe), it
// stands for several games.
//   standin_game.exe LOG FRONTFILE STOPFILE [TITLE]
// Writes "ready pid=N" once its window shows, then lines such as
//   key event=down vk=65 tick=1234
// Each time FRONTFILE appears it brings its window to the front, deletes
// the file and writes "front tick=N" once the window is in front (or
// "front-failed" after a second). It ends with "stop" when STOPFILE
// appears.
#include <windows.h>
// After <windows.h>, which it builds on.
#include <mmsystem.h>

#include <cstdio>

namespace {

HANDLE output = INVALID_HANDLE_VALUE;

void WriteLine(const char* format, unsigned long a, unsigned long b = 0) {
  char line[128];
  const int length = std::snprintf(line, sizeof line, format, a, b);
  DWORD written = 0;
  // Unbuffered: the test reads the file while we run.
  if (length > 0) WriteFile(output, line, static_cast<DWORD>(length), &written, nullptr);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      WriteLine("key event=down vk=%lu tick=%lu\r\n", static_cast<unsigned long>(wParam),
                timeGetTime());
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      WriteLine("key event=up vk=%lu tick=%lu\r\n", static_cast<unsigned long>(wParam),
                timeGetTime());
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Pumps messages for about ms milliseconds.
void Pump(DWORD ms) {
  const DWORD start = timeGetTime();
  do {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  } while (timeGetTime() - start < ms);
}

bool InFront(HWND window) { return GetForegroundWindow() == window && GetFocus() == window; }

// In front, and still in front a little later: on a busy machine the X
// server's word of the focus leaving the window before can arrive after
// the window took it, and Wine then hands the focus back there.
void ComeToFront(HWND window) {
  const DWORD start = timeGetTime();
  while (timeGetTime() - start < 1000) {
    SetForegroundWindow(window);
    SetFocus(window);
    Pump(20);
    bool stayed = InFront(window);
    for (int look = 0; stayed && look < 3; ++look) {
      Pump(20);
      stayed = InFront(window);
    }
    if (stayed) {
      WriteLine("front tick=%lu\r\n", timeGetTime());
      return;
    }
  }
  WriteLine("front-failed tick=%lu\r\n", timeGetTime());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: standin_game LOG FRONTFILE STOPFILE [TITLE]\n");
    return 2;
  }
  const char* frontFile = argv[2];
  const char* stopFile = argv[3];
  const char* title = argc > 4 ? argv[4] : "stand-in game";
  output = CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return 1;

  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = "velmorastine_standin_game";
  if (RegisterClassA(&windowClass) == 0) return 1;
  HWND window = CreateWindowExA(0, windowClass.lpszClassName, title, WS_OVERLAPPEDWINDOW, 100, 100,
                                320, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  Pump(50);
  WriteLine("ready pid=%lu tick=%lu\r\n", GetCurrentProcessId(), timeGetTime());

  while (!Exists(stopFile)) {
    Pump(10);
    if (Exists(frontFile)) {
      DeleteFileA(frontFile);
      ComeToFront(window);
    }
  }
  WriteLine("stop tick=%lu\r\n", timeGetTime());
  CloseHandle(output);
  DestroyWindow(window);
  return 0;
}
