// dikgame: a stand-in for a game that reads the keyboard through
// DirectInput 8 the way many darts games do, background, non-exclusive and
// buffered, and logs every record it gets. It must run on the system's own
// dinput8.dll, never on the test board's.
//   dikgame.exe OUTPUT STOPFILE
//     writes "ready dinput8=PATH" once the keyboard is acquired (PATH: the
//     dinput8.dll this process loaded), then one line per record,
//       dik ofs=0x34 data=0x80 stamp=1234 tick=1240
//     and "stop" when STOPFILE appears
//   dikgame.exe --names
//     prints "DIK_NAME 0xNN" for the key codes of the SDK's dinput.h, so the
//     tests look up by name what they expect
// clang-format off
#include <windows.h>
#include <initguid.h>
#include <dinput.h>
#include <mmsystem.h>
// clang-format on

#include <cstdarg>
#include <cstdio>

namespace {

#define DIK_ROW(name) {#name, name},
const struct {
  const char* name;
  int code;
} DikNames[] = {
    // clang-format off
    DIK_ROW(DIK_ESCAPE) DIK_ROW(DIK_1) DIK_ROW(DIK_2) DIK_ROW(DIK_3) DIK_ROW(DIK_4)
    DIK_ROW(DIK_5) DIK_ROW(DIK_6) DIK_ROW(DIK_7) DIK_ROW(DIK_8) DIK_ROW(DIK_9) DIK_ROW(DIK_0)
    DIK_ROW(DIK_MINUS) DIK_ROW(DIK_EQUALS) DIK_ROW(DIK_BACK) DIK_ROW(DIK_TAB)
    DIK_ROW(DIK_Q) DIK_ROW(DIK_W) DIK_ROW(DIK_E) DIK_ROW(DIK_R) DIK_ROW(DIK_T) DIK_ROW(DIK_Y)
    DIK_ROW(DIK_U) DIK_ROW(DIK_I) DIK_ROW(DIK_O) DIK_ROW(DIK_P) DIK_ROW(DIK_LBRACKET)
    DIK_ROW(DIK_RBRACKET) DIK_ROW(DIK_RETURN) DIK_ROW(DIK_LCONTROL) DIK_ROW(DIK_A)
    DIK_ROW(DIK_S) DIK_ROW(DIK_D) DIK_ROW(DIK_F) DIK_ROW(DIK_G) DIK_ROW(DIK_H) DIK_ROW(DIK_J)
    DIK_ROW(DIK_K) DIK_ROW(DIK_L) DIK_ROW(DIK_SEMICOLON) DIK_ROW(DIK_APOSTROPHE)
    DIK_ROW(DIK_GRAVE) DIK_ROW(DIK_LSHIFT) DIK_ROW(DIK_BACKSLASH) DIK_ROW(DIK_Z)
    DIK_ROW(DIK_X) DIK_ROW(DIK_C) DIK_ROW(DIK_V) DIK_ROW(DIK_B) DIK_ROW(DIK_N) DIK_ROW(DIK_M)
    DIK_ROW(DIK_COMMA) DIK_ROW(DIK_PERIOD) DIK_ROW(DIK_SLASH) DIK_ROW(DIK_RSHIFT)
    DIK_ROW(DIK_MULTIPLY) DIK_ROW(DIK_LMENU) DIK_ROW(DIK_SPACE) DIK_ROW(DIK_CAPITAL)
    DIK_ROW(DIK_F1) DIK_ROW(DIK_F2) DIK_ROW(DIK_F3) DIK_ROW(DIK_F4) DIK_ROW(DIK_F5)
    DIK_ROW(DIK_F6) DIK_ROW(DIK_F7) DIK_ROW(DIK_F8) DIK_ROW(DIK_F9) DIK_ROW(DIK_F10)
    DIK_ROW(DIK_NUMLOCK) DIK_ROW(DIK_SCROLL) DIK_ROW(DIK_NUMPAD7) DIK_ROW(DIK_NUMPAD8)
    DIK_ROW(DIK_NUMPAD9) DIK_ROW(DIK_SUBTRACT) DIK_ROW(DIK_NUMPAD4) DIK_ROW(DIK_NUMPAD5)
    DIK_ROW(DIK_NUMPAD6) DIK_ROW(DIK_ADD) DIK_ROW(DIK_NUMPAD1) DIK_ROW(DIK_NUMPAD2)
    DIK_ROW(DIK_NUMPAD3) DIK_ROW(DIK_NUMPAD0) DIK_ROW(DIK_DECIMAL) DIK_ROW(DIK_OEM_102)
    DIK_ROW(DIK_F11) DIK_ROW(DIK_F12) DIK_ROW(DIK_F13) DIK_ROW(DIK_F14) DIK_ROW(DIK_F15)
    DIK_ROW(DIK_NUMPADENTER) DIK_ROW(DIK_RCONTROL) DIK_ROW(DIK_DIVIDE) DIK_ROW(DIK_SYSRQ)
    DIK_ROW(DIK_RMENU) DIK_ROW(DIK_PAUSE) DIK_ROW(DIK_HOME) DIK_ROW(DIK_UP) DIK_ROW(DIK_PRIOR)
    DIK_ROW(DIK_LEFT) DIK_ROW(DIK_RIGHT) DIK_ROW(DIK_END) DIK_ROW(DIK_DOWN) DIK_ROW(DIK_NEXT)
    DIK_ROW(DIK_INSERT) DIK_ROW(DIK_DELETE) DIK_ROW(DIK_LWIN) DIK_ROW(DIK_RWIN)
    DIK_ROW(DIK_APPS)
    // clang-format on
};
#undef DIK_ROW

HANDLE output = INVALID_HANDLE_VALUE;

void WriteLine(const char* format, ...) {
  char line[600];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  DWORD written = 0;
  // Unbuffered: the test reads the file while we run.
  if (length > 0) WriteFile(output, line, static_cast<DWORD>(length), &written, nullptr);
}

// Each failure names the call that failed.
int Fail(const char* call, HRESULT hr) {
  WriteLine("error %s hr=0x%08lX\r\n", call, static_cast<unsigned long>(hr));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && lstrcmpA(argv[1], "--names") == 0) {
    for (const auto& row : DikNames) std::printf("%s 0x%02X\n", row.name, row.code);
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: dikgame OUTPUT STOPFILE | dikgame --names\n");
    return 2;
  }
  const char* stopFile = argv[2];
  output = CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return 1;

  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "dikgame";
  if (RegisterClassA(&windowClass) == 0) return Fail("RegisterClassA", 0);
  // DirectInput wants a top-level window; a background keyboard never needs
  // it shown or focused.
  HWND window = CreateWindowExA(0, "dikgame", "dikgame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return Fail("CreateWindowExA", 0);

  IDirectInput8A* dinput = nullptr;
  HRESULT hr = DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                  reinterpret_cast<void**>(&dinput), nullptr);
  if (FAILED(hr)) return Fail("DirectInput8Create", hr);
  IDirectInputDevice8A* keyboard = nullptr;
  hr = dinput->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr);
  if (FAILED(hr)) return Fail("CreateDevice", hr);
  hr = keyboard->SetDataFormat(&c_dfDIKeyboard);
  if (FAILED(hr)) return Fail("SetDataFormat", hr);
  hr = keyboard->SetCooperativeLevel(window, DISCL_BACKGROUND | DISCL_NONEXCLUSIVE);
  if (FAILED(hr)) return Fail("SetCooperativeLevel", hr);
  DIPROPDWORD buffer{};
  buffer.diph.dwSize = sizeof buffer;
  buffer.diph.dwHeaderSize = sizeof buffer.diph;
  buffer.diph.dwHow = DIPH_DEVICE;
  buffer.dwData = 256;
  hr = keyboard->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph);
  if (FAILED(hr)) return Fail("SetProperty", hr);
  hr = keyboard->Acquire();
  if (FAILED(hr)) return Fail("Acquire", hr);

  char dll[MAX_PATH] = "?";
  GetModuleFileNameA(GetModuleHandleA("dinput8.dll"), dll, sizeof dll);
  WriteLine("ready dinput8=%s tick=%lu\r\n", dll, timeGetTime());

  for (;;) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    DIDEVICEOBJECTDATA records[64];
    DWORD count = 64;
    hr = keyboard->GetDeviceData(sizeof records[0], records, &count, 0);
    if (FAILED(hr)) {
      WriteLine("error GetDeviceData hr=0x%08lX\r\n", static_cast<unsigned long>(hr));
    } else {
      const DWORD tick = timeGetTime();
      for (DWORD i = 0; i < count; ++i)
        WriteLine("dik ofs=0x%02lX data=0x%02lX stamp=%lu tick=%lu\r\n", records[i].dwOfs,
                  records[i].dwData, records[i].dwTimeStamp, tick);
    }
    if (GetFileAttributesA(stopFile) != INVALID_FILE_ATTRIBUTES) break;
  }
  keyboard->Unacquire();
  keyboard->Release();
  dinput->Release();
  DestroyWindow(window);
  WriteLine("stop tick=%lu\r\n", timeGetTime());
  CloseHandle(output);
  return 0;
}
