#include "platform/win32/win32_platform.h"

#include <mmsystem.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstddef>

// The portable types must match the SDK's, since values cross unconverted.
static_assert(sizeof(Tick) == sizeof(DWORD), "a tick is a DWORD");
static_assert(sizeof(HResult) == sizeof(HRESULT), "a status is an HRESULT");
static_assert(sizeof(Point) == sizeof(POINT) && offsetof(Point, x) == offsetof(POINT, x) &&
                  offsetof(Point, y) == offsetof(POINT, y),
              "Point is laid out as POINT");
static_assert(MessageQuit == WM_QUIT, "WM_QUIT");
static_assert(sizeof(std::uintptr_t) == sizeof(WPARAM), "wParam fits");

Tick Win32Clock::Now() { return timeGetTime(); }
void Win32Clock::BeginPeriod() { timeBeginPeriod(1); }
void Win32Clock::EndPeriod() { timeEndPeriod(1); }

bool Win32MessagePump::Peek(Message* taken) {
  if (!PeekMessageA(&last_, nullptr, 0, 0, PM_REMOVE)) return false;
  taken->message = last_.message;
  taken->wParam = last_.wParam;
  return true;
}

void Win32MessagePump::Dispatch() {
  TranslateMessage(&last_);
  DispatchMessageA(&last_);
}

void Win32MessagePump::WaitForInput(std::uint32_t timeoutMs) {
  // MWMO_INPUTAVAILABLE: a message already seen by an earlier peek still
  // ends the wait.
  MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Win32KeySender::KeyDown(const KeyStroke& stroke) {
  keybd_event(stroke.virtualKey, stroke.scanCode, stroke.extended ? KEYEVENTF_EXTENDEDKEY : 0, 0);
}
void Win32KeySender::KeyUp(const KeyStroke& stroke) {
  keybd_event(stroke.virtualKey, stroke.scanCode,
              (stroke.extended ? KEYEVENTF_EXTENDEDKEY : 0) | KEYEVENTF_KEYUP, 0);
}

std::uint32_t Win32KeyLayout::ScanCodeOf(std::uint8_t virtualKey) {
  return MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
}

std::int32_t Win32ProfileStore::ReadInt(const char* section, const char* key,
                                        std::int32_t defaultValue, const char* path) {
  // The UINT comes back bit for bit.
  return static_cast<std::int32_t>(GetPrivateProfileIntA(section, key, defaultValue, path));
}

void Win32ProfileStore::WriteString(const char* section, const char* key, const char* value,
                                    const char* path) {
  WritePrivateProfileStringA(section, key, value, path);
}

std::uint32_t Win32ModulePath::FileName(char* buffer, std::uint32_t size) {
  return GetModuleFileNameA(nullptr, buffer, size);
}

bool Win32ModulePath::IsLeadByte(std::uint8_t byte) { return IsDBCSLeadByte(byte) != FALSE; }

bool Win32FileShell::Exists(const char* path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool Win32FileShell::Open(const char* path) {
  // The program that opens the file may be reached through COM, which the
  // calling thread must have set up.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const HINSTANCE result = ShellExecuteA(nullptr, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
  if (SUCCEEDED(com)) CoUninitialize();
  // Above 32 is success; 32 and below name the error.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

bool Win32Cursor::GetCursorPos(Point* screen) {
  POINT p{};
  if (!::GetCursorPos(&p)) return false;
  *screen = Point{p.x, p.y};
  return true;
}

bool Win32Cursor::ScreenToClient(WindowHandle window, Point* point) {
  POINT p{point->x, point->y};
  if (!::ScreenToClient(static_cast<HWND>(window), &p)) return false;
  *point = Point{p.x, p.y};
  return true;
}

void Win32DebugOutput::Write(const char* text) { ::OutputDebugStringA(text); }

bool Win32InstanceGuard::AnotherInstanceRuns() {
  // The handle stays open for the life of the process: holding the mutex is
  // what turns later copies away.
  CreateMutexA(nullptr, TRUE, name_);
  return GetLastError() == ERROR_ALREADY_EXISTS;
}

namespace {

constexpr char RunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char RunValue[] = "velmorastine";

constexpr RunAtLogon::Reply Done{true, nullptr, 0};

RunAtLogon::Reply Failed(const char* call, LONG error) {
  return RunAtLogon::Reply{false, call, static_cast<std::int32_t>(error)};
}

}  // namespace

RunAtLogon::Reply Win32RunAtLogon::Read(char* value, std::uint32_t size, bool* present) {
  value[0] = '\0';
  *present = false;
  HKEY key = nullptr;
  LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, RunKey, 0, KEY_QUERY_VALUE, &key);
  if (status == ERROR_FILE_NOT_FOUND) return Done;  // no key, so no entry
  if (status != ERROR_SUCCESS) return Failed("RegOpenKeyExA", status);
  DWORD type = 0;
  DWORD bytes = size - 1;  // room for a zero the data may lack
  status = RegQueryValueExA(key, RunValue, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  RegCloseKey(key);
  if (status == ERROR_FILE_NOT_FOUND) return Done;
  *present = true;
  if (status == ERROR_MORE_DATA) {
    value[0] = '\0';  // too long to name this exe
    return Done;
  }
  if (status != ERROR_SUCCESS) {
    *present = false;
    return Failed("RegQueryValueExA", status);
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) bytes = 0;
  value[bytes < size ? bytes : size - 1] = '\0';
  return Done;
}

RunAtLogon::Reply Win32RunAtLogon::Write(const char* text) {
  HKEY key = nullptr;
  // Made when missing, as on a fresh profile that has no entries yet.
  LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, RunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                &key, nullptr);
  if (status != ERROR_SUCCESS) return Failed("RegCreateKeyExA", status);
  status = RegSetValueExA(key, RunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(lstrlenA(text) + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? Done : Failed("RegSetValueExA", status);
}

RunAtLogon::Reply Win32RunAtLogon::Delete() {
  HKEY key = nullptr;
  LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, RunKey, 0, KEY_SET_VALUE, &key);
  if (status == ERROR_FILE_NOT_FOUND) return Done;
  if (status != ERROR_SUCCESS) return Failed("RegOpenKeyExA", status);
  status = RegDeleteValueA(key, RunValue);
  RegCloseKey(key);
  if (status == ERROR_FILE_NOT_FOUND) return Done;  // gone already
  return status == ERROR_SUCCESS ? Done : Failed("RegDeleteValueA", status);
}

bool Win32NotificationState::UserIsBusy() {
  QUERY_USER_NOTIFICATION_STATE state = QUNS_ACCEPTS_NOTIFICATIONS;
  if (FAILED(SHQueryUserNotificationState(&state))) return false;
  return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN ||
         state == QUNS_PRESENTATION_MODE;
}
