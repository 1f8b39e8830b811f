// keyrec: records every keyboard event the system sees, through a
// low-level keyboard hook, one line per event, so the end-to-end tests can
// check the key strokes the utility injects and when.
//   keyrec.exe OUTPUT [STOPFILE]
// Writes "ready" once the hook is in place, then lines such as
//   key event=down vk=190 scan=52 extended=0 flags=0x10 injected=1 time=1234 tick=1235
// and ends with "stop" when STOPFILE appears (or when it is killed).
#include <windows.h>
// After <windows.h>, which it builds on.
#include <mmsystem.h>

#include <cstdio>

namespace {

HANDLE output = INVALID_HANDLE_VALUE;

void WriteLine(const char* text, int length) {
  DWORD written = 0;
  // Unbuffered: the test reads the file while we run.
  WriteFile(output, text, static_cast<DWORD>(length), &written, nullptr);
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION) {
    const DWORD tick = timeGetTime();
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    char line[160];
    const int length = std::snprintf(
        line, sizeof line,
        "key event=%s vk=%lu scan=%lu extended=%d flags=0x%lX injected=%d time=%lu "
        "tick=%lu\r\n",
        up ? "up" : "down", key->vkCode, key->scanCode, (key->flags & LLKHF_EXTENDED) != 0 ? 1 : 0,
        key->flags, (key->flags & LLKHF_INJECTED) != 0 ? 1 : 0, key->time, tick);
    if (length > 0) WriteLine(line, length);
  }
  return CallNextHookEx(nullptr, code, message, data);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: keyrec OUTPUT [STOPFILE]\n");
    return 2;
  }
  const char* stopFile = argc > 2 ? argv[2] : nullptr;
  output = CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return 1;
  HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardHook, GetModuleHandleA(nullptr), 0);
  if (hook == nullptr) return 1;
  char line[64];
  WriteLine(line, std::snprintf(line, sizeof line, "ready tick=%lu\r\n", timeGetTime()));

  // The hook runs inside this thread's message handling, so keep pumping;
  // look for the stop file between waits.
  for (;;) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (stopFile != nullptr && GetFileAttributesA(stopFile) != INVALID_FILE_ATTRIBUTES) break;
  }
  UnhookWindowsHookEx(hook);
  WriteLine(line, std::snprintf(line, sizeof line, "stop tick=%lu\r\n", timeGetTime()));
  CloseHandle(output);
  return 0;
}
