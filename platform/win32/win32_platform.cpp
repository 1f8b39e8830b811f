#include "platform/win32/win32_platform.h"

#include <mmsystem.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstddef>
#include <cstring>

#include "base/text_line.h"

namespace velmorastine {

// The portable types must match the SDK's, since values cross unconverted.
static_assert(sizeof(Tick) == sizeof(DWORD), "a tick is a DWORD");
static_assert(sizeof(HResult) == sizeof(HRESULT), "a status is an HRESULT");
static_assert(sizeof(Point) == sizeof(POINT) && offsetof(Point, x) == offsetof(POINT, x) &&
                  offsetof(Point, y) == offsetof(POINT, y),
              "Point is laid out as POINT");
static_assert(MessageQuit == WM_QUIT, "WM_QUIT");
static_assert(sizeof(std::uintptr_t) == sizeof(WPARAM), "wParam fits");

Tick Win32Clock::Now() { return timeGetTime(); }

namespace {
// Minutes since an epoch good for the difference of two nearby times.
std::int64_t MinutesOf(const SYSTEMTIME& t) {
  FILETIME f;
  if (!SystemTimeToFileTime(&t, &f)) return 0;
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
  return static_cast<std::int64_t>(ticks / 600000000ULL);  // 100 ns ticks a minute
}
}  // namespace

WallTime Win32Clock::LocalNow() {
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  SYSTEMTIME local;
  // The zone's rule for that very instant, summer time included; on a
  // failure the time stays UTC, offset 0.
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
  SYSTEMTIME utcMinute = utc;  // offsets are whole minutes
  SYSTEMTIME localMinute = local;
  utcMinute.wSecond = localMinute.wSecond = 0;
  utcMinute.wMilliseconds = localMinute.wMilliseconds = 0;
  const auto offset = static_cast<std::int16_t>(MinutesOf(localMinute) - MinutesOf(utcMinute));
  return WallTime{
      static_cast<std::int16_t>(local.wYear),          static_cast<std::uint8_t>(local.wMonth),
      static_cast<std::uint8_t>(local.wDay),           static_cast<std::uint8_t>(local.wHour),
      static_cast<std::uint8_t>(local.wMinute),        static_cast<std::uint8_t>(local.wSecond),
      static_cast<std::uint16_t>(local.wMilliseconds), offset};
}
void Win32Clock::BeginPeriod() {
  if (debug_ != nullptr) {
    KeepTimerResolutionWhenHidden(*debug_);
    debug_ = nullptr;  // once a run
  }
  timeBeginPeriod(1);
}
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

bool Win32MessagePump::WaitForInput(std::uint32_t timeoutMs, EventHandle event) {
  // MWMO_INPUTAVAILABLE: a message already seen by an earlier peek still
  // ends the wait. The event, when set, answers before the queue.
  HANDLE handles[1] = {static_cast<HANDLE>(event)};
  const DWORD count = event != nullptr ? 1 : 0;
  const DWORD woke = MsgWaitForMultipleObjectsEx(count, count != 0 ? handles : nullptr, timeoutMs,
                                                 QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  return count != 0 && woke == WAIT_OBJECT_0;
}

Win32BoardSignal::Win32BoardSignal() : event_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

Win32BoardSignal::~Win32BoardSignal() {
  if (event_ != nullptr) CloseHandle(event_);
}

Win32InputThread::Win32InputThread(UINT reportMessage)
    : reportMessage_(reportMessage),
      wake_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      started_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

Win32InputThread::~Win32InputThread() {
  if (thread_ != nullptr) CloseHandle(thread_);
  if (started_ != nullptr) CloseHandle(started_);
  if (wake_ != nullptr) CloseHandle(wake_);
}

HResult Win32InputThread::Start(InputWork& work, EventHandle boardEvent, WindowHandle window) {
  if (wake_ == nullptr || started_ == nullptr || thread_ != nullptr) return StatusFail;
  work_ = &work;
  board_ = static_cast<HANDLE>(boardEvent);
  window_ = static_cast<HWND>(window);
  thread_ = CreateThread(nullptr, 0, Main, this, 0, &threadId_);
  if (thread_ == nullptr) return HRESULT_FROM_WIN32(GetLastError());
  // The thread sets the devices up before the window side goes on; a
  // thread that ends without a word is a failure too.
  const HANDLE both[2] = {started_, thread_};
  WaitForMultipleObjects(2, both, FALSE, INFINITE);
  if (WaitForSingleObject(started_, 0) != WAIT_OBJECT_0) return StatusFail;
  return begun_;
}

DWORD WINAPI Win32InputThread::Main(void* self) {
  static_cast<Win32InputThread*>(self)->Run();
  return 0;
}

void Win32InputThread::Run() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
  begun_ = work_->Begin();
  SetEvent(started_);
  if (begun_ < 0) return;
  WaitEnd ended = WaitEnd::Woken;
  for (;;) {
    const InputWait wait = work_->Turn(ended);
    if (wait.stop) break;
    const HANDLE handles[2] = {wake_, board_};
    const DWORD count = wait.onBoard && board_ != nullptr ? 2 : 1;
    const DWORD answer = WaitForMultipleObjects(count, handles, FALSE, wait.timeoutMs);
    ended = answer == WAIT_OBJECT_0       ? WaitEnd::Woken
            : answer == WAIT_OBJECT_0 + 1 ? WaitEnd::Board
                                          : WaitEnd::Timeout;
  }
  work_->End();
}

void Win32InputThread::WakeInput() {
  if (wake_ != nullptr) SetEvent(wake_);
}

bool Win32InputThread::WakeWindow() {
  return window_ != nullptr && PostMessageA(window_, reportMessage_, 0, 0) != FALSE;
}

bool Win32InputThread::Join(std::uint32_t timeoutMs) {
  if (thread_ == nullptr) return true;
  return WaitForSingleObject(thread_, timeoutMs) == WAIT_OBJECT_0;
}

void KeepTimerResolutionWhenHidden(DebugOutput& debug) {
  using SetProcessInformationCall = BOOL(WINAPI*)(HANDLE, PROCESS_INFORMATION_CLASS, LPVOID, DWORD);
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  const auto call = reinterpret_cast<SetProcessInformationCall>(reinterpret_cast<void*>(
      kernel != nullptr ? GetProcAddress(kernel, "SetProcessInformation") : nullptr));
  if (call == nullptr) {
    debug.Write(
        "velmorastine: SetProcessInformation is missing; the timer resolution may "
        "be throttled\n");
    return;
  }
  // Control the timer-resolution throttling, and turn it off.
  PROCESS_POWER_THROTTLING_STATE state{};
  state.Version = PROCESS_POWER_THROTTLING_CURRENT_VERSION;
  state.ControlMask = PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION;
  state.StateMask = 0;
  if (call(GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof state) != FALSE) return;
  TextLine<128> line;
  line << "velmorastine: SetProcessInformation(ProcessPowerThrottling) failed with "
       << static_cast<std::int32_t>(GetLastError()) << "; the timer resolution may be throttled\n";
  debug.Write(line.text());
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

std::uint32_t Win32ProfileStore::ReadString(const char* section, const char* key,
                                            const char* defaultText, char* text,
                                            std::uint32_t capacity, const char* path) {
  return GetPrivateProfileStringA(section, key, defaultText, text, capacity, path);
}

std::uint32_t Win32ProfileStore::WriteString(const char* section, const char* key,
                                             const char* value, const char* path) {
  if (WritePrivateProfileStringA(section, key, value, path) != FALSE) return 0;
  const DWORD error = GetLastError();
  return error != 0 ? error : ERROR_GEN_FAILURE;  // a failure always says so
}

std::uint32_t Win32ProfileStore::ReadSectionNames(char* buffer, std::uint32_t size,
                                                  const char* path) {
  return GetPrivateProfileSectionNamesA(buffer, size, path);
}

std::uint32_t Win32ProfileStore::ReadSection(const char* section, char* buffer, std::uint32_t size,
                                             const char* path) {
  return GetPrivateProfileSectionA(section, buffer, size, path);
}

std::uint32_t Win32ModulePath::FileName(char* buffer, std::uint32_t size) {
  return GetModuleFileNameA(nullptr, buffer, size);
}

bool Win32ModulePath::IsLeadByte(std::uint8_t value) { return IsDBCSLeadByte(value) != FALSE; }

void Win32ModulePath::ToUtf8(const char* text, char* utf8, std::uint32_t capacity) {
  if (capacity == 0) return;
  utf8[0] = '\0';
  // Names of a path's length: a longer text does not convert.
  constexpr int MostCharacters = 1024;
  wchar_t wide[MostCharacters];
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, MostCharacters) == 0) return;
  char whole[3 * MostCharacters + 1];
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide, -1, whole, sizeof whole, nullptr, nullptr);
  if (length == 0) return;
  // length counts the zero; a text that does not fit ends before the
  // character it would split (UTF-8's continuation bytes are 10xxxxxx).
  std::uint32_t kept = static_cast<std::uint32_t>(length - 1);
  if (kept >= capacity) {
    kept = capacity - 1;
    while (kept > 0 && (static_cast<unsigned char>(whole[kept]) & 0xC0) == 0x80) --kept;
  }
  std::memcpy(utf8, whole, kept);
  utf8[kept] = '\0';
}

bool Win32FileShell::Exists(const char* path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// One open, owned by its worker thread, which frees it: the path is a copy,
// so the thread reaches nothing of the caller's.
struct OpenJob {
  char path[MAX_PATH];
};

DWORD WINAPI RunOpen(void* parameter) {
  OpenJob* job = static_cast<OpenJob*>(parameter);
  // The program that opens the file may be reached through COM, which this
  // thread sets up for itself.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const HINSTANCE result =
      ShellExecuteA(nullptr, "open", job->path, nullptr, nullptr, SW_SHOWNORMAL);
  if (SUCCEEDED(com)) CoUninitialize();
  HeapFree(GetProcessHeap(), 0, job);
  // Above 32 is success; 32 and below name the error.
  return reinterpret_cast<INT_PTR>(result) > 32 ? 0 : 1;
}

}  // namespace

Win32FileShell::~Win32FileShell() {
  // An open still under way is left to finish or to end with the process:
  // leaving must not wait for a file handler.
  if (worker_ != nullptr) CloseHandle(worker_);
}

bool Win32FileShell::WaitForOpen(DWORD timeoutMs) {
  if (worker_ == nullptr) return true;
  if (WaitForSingleObject(worker_, timeoutMs) != WAIT_OBJECT_0) return false;
  CloseHandle(worker_);
  worker_ = nullptr;
  return true;
}

bool Win32FileShell::Open(const char* path) {
  // One at a time: a request while the editor is still being started is
  // the same request again.
  if (!WaitForOpen(0)) return false;
  const std::size_t length = std::strlen(path);
  if (length >= MAX_PATH) return false;
  auto* job = static_cast<OpenJob*>(HeapAlloc(GetProcessHeap(), 0, sizeof(OpenJob)));
  if (job == nullptr) return false;
  std::memcpy(job->path, path, length + 1);
  worker_ = CreateThread(nullptr, 0, RunOpen, job, 0, nullptr);
  if (worker_ == nullptr) {
    HeapFree(GetProcessHeap(), 0, job);
    return false;
  }
  return true;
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

namespace {

// A kernel handle closed when it leaves scope.
struct OwnedHandle {
  HANDLE handle = nullptr;
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE h) : handle(h) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() {
    if (handle != nullptr) CloseHandle(handle);
  }
};

// The integrity level's RID of a process's token: the last sub-authority
// of the label's SID. TOKEN_MANDATORY_LABEL and its SID fit 64 bytes.
bool TokenIntegrity(HANDLE process, std::uint32_t* integrity) {
  OwnedHandle token;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token.handle)) return false;
  alignas(TOKEN_MANDATORY_LABEL) unsigned char label[64];
  DWORD size = 0;
  if (!GetTokenInformation(token.handle, TokenIntegrityLevel, label, sizeof label, &size))
    return false;
  const PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(label)->Label.Sid;
  const UCHAR count = *GetSidSubAuthorityCount(sid);
  if (count == 0) return false;
  *integrity = *GetSidSubAuthority(sid, count - 1);
  return true;
}

// A search of FindFirstFileA, closed when it leaves scope.
struct OwnedSearch {
  HANDLE handle;
  explicit OwnedSearch(HANDLE h) : handle(h) {}
  OwnedSearch(const OwnedSearch&) = delete;
  OwnedSearch& operator=(const OwnedSearch&) = delete;
  ~OwnedSearch() {
    if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
  }
};

}  // namespace

std::uint32_t Win32FolderFiles::List(const char* folder, Visitor& visitor) {
  // "folder\*": every name; the core picks the *.ini files itself, since
  // the pattern "*.ini" also matches "x.ini1" by its short name.
  char pattern[MAX_PATH + 1];
  const std::size_t length = std::strlen(folder);
  if (length + 2 > sizeof pattern) return ERROR_FILENAME_EXCED_RANGE;
  std::memcpy(pattern, folder, length);
  pattern[length] = '*';
  pattern[length + 1] = '\0';
  WIN32_FIND_DATAA found;
  const OwnedSearch search(FindFirstFileA(pattern, &found));
  if (search.handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? NoSuchFolder : error;
  }
  do {
    const char* name = found.cFileName;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    visitor.Found(name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (FindNextFileA(search.handle, &found));
  const DWORD error = GetLastError();
  return error == ERROR_NO_MORE_FILES ? 0 : error;
}

bool Win32FolderFiles::CanRead(const char* path) {
  const HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const OwnedHandle owned(file);
  return true;
}

std::uint32_t Win32FolderFiles::MakeFolder(const char* path) {
  if (CreateDirectoryA(path, nullptr) != FALSE) return 0;
  const DWORD error = GetLastError();
  if (error != ERROR_ALREADY_EXISTS) return error;
  const DWORD attributes = GetFileAttributesA(path);
  // A file of the folder's name is no folder to write into.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
             ? 0
             : error;
}

std::uint32_t Win32FolderFiles::WriteWhole(const char* path, const char* bytes, std::uint32_t size,
                                           bool replace) {
  const HANDLE file =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, replace ? CREATE_ALWAYS : CREATE_NEW,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return !replace && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) ? AlreadyThere
                                                                                     : error;
  }
  const OwnedHandle owned(file);
  DWORD written = 0;
  if (WriteFile(file, bytes, size, &written, nullptr) == FALSE) return GetLastError();
  // A short write without an error: the disk is full.
  return written == size ? 0 : ERROR_DISK_FULL;
}

std::uint32_t Win32ThrowLogFile::Open(const char* path, std::uint64_t* size) {
  Close();
  wchar_t wide[MAX_PATH];
  if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) == 0) return GetLastError();
  // Others may read the file meanwhile (a spreadsheet opens it read-only);
  // none may write it.
  const HANDLE file = CreateFileW(wide, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  LARGE_INTEGER length{};
  if (GetFileSizeEx(file, &length) == FALSE) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    return error;
  }
  file_ = file;
  *size = static_cast<std::uint64_t>(length.QuadPart);
  return 0;
}

std::uint32_t Win32ThrowLogFile::Append(const char* bytes, std::uint32_t size) {
  if (file_ == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  LARGE_INTEGER end{};
  const LARGE_INTEGER none{};
  if (SetFilePointerEx(file_, none, &end, FILE_END) == FALSE) return GetLastError();
  DWORD written = 0;
  const BOOL wrote = WriteFile(file_, bytes, size, &written, nullptr);
  if (wrote != FALSE && written == size) return 0;
  // A short write without an error: the disk is full. What went is taken
  // back, so the file never ends in part of a row.
  const DWORD error = wrote == FALSE ? GetLastError() : static_cast<DWORD>(ERROR_DISK_FULL);
  if (written != 0 && SetFilePointerEx(file_, end, nullptr, FILE_BEGIN) != FALSE)
    SetEndOfFile(file_);
  return error;
}

void Win32ThrowLogFile::Close() {
  if (file_ == INVALID_HANDLE_VALUE) return;
  CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

WindowHandle Win32Foreground::Window() { return GetForegroundWindow(); }

std::uint32_t Win32Foreground::ProcessId(WindowHandle window) {
  DWORD processId = 0;
  if (GetWindowThreadProcessId(static_cast<HWND>(window), &processId) == 0) return 0;
  return processId;
}

void Win32Foreground::Title(WindowHandle window, char* title, std::uint32_t size) {
  title[0] = '\0';
  // 0 is both an empty title and a failure; either leaves the text empty.
  if (GetWindowTextA(static_cast<HWND>(window), title, static_cast<int>(size)) <= 0)
    title[0] = '\0';
}

ProcessFacts Win32Foreground::Process(std::uint32_t processId, char* path, std::uint32_t size) {
  ProcessFacts facts{};
  path[0] = '\0';
  // The limited right is granted for processes of a higher level too;
  // PROCESS_QUERY_INFORMATION or PROCESS_VM_READ would be refused there.
  const OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (process.handle == nullptr) return facts;
  facts.opened = true;
  DWORD length = size;
  facts.named = QueryFullProcessImageNameA(process.handle, 0, path, &length) != FALSE;
  if (!facts.named) path[0] = '\0';
  facts.tokenRead = TokenIntegrity(process.handle, &facts.integrity);
  return facts;
}

bool Win32Foreground::OwnIntegrity(std::uint32_t* integrity) {
  return TokenIntegrity(GetCurrentProcess(), integrity);
}

std::uint32_t Win32Foreground::OwnProcessId() { return GetCurrentProcessId(); }

namespace {

struct ProgramSearch {
  ProgramList::Found found;
  void* context;
};

// A visible top-level window that no other owns, read as the program in
// front is read at a stroke.
BOOL CALLBACK NoteProgram(HWND window, LPARAM parameter) {
  // EnumWindows hands the callback its pointer in an LPARAM, the only way
  // back to it.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const auto* search = reinterpret_cast<const ProgramSearch*>(parameter);
  if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return TRUE;
  Win32Foreground programs;
  const std::uint32_t processId = programs.ProcessId(window);
  if (processId == 0 || processId == GetCurrentProcessId()) return TRUE;
  char path[MAX_PATH];
  if (!programs.Process(processId, path, sizeof path).named) return TRUE;
  return search->found(search->context, path) ? TRUE : FALSE;
}

}  // namespace

void Win32ProgramList::ForEachVisibleProgram(Found found, void* context) {
  ProgramSearch search{found, context};
  EnumWindows(NoteProgram, reinterpret_cast<LPARAM>(&search));
}

void Win32ProgramList::SystemFolders(char (*folders)[260]) {
  static_assert(MAX_PATH == 260, "a folder's room");
  if (GetWindowsDirectoryA(folders[0], MAX_PATH) == 0) folders[0][0] = '\0';
  if (GetSystemDirectoryA(folders[1], MAX_PATH) == 0) folders[1][0] = '\0';
  if (GetSystemWow64DirectoryA(folders[2], MAX_PATH) == 0) folders[2][0] = '\0';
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

constexpr Failure Done = NoFailure;

Failure Failed(const char* call, LONG error) {
  return SystemFailure(call, static_cast<std::uint32_t>(error));
}

}  // namespace

Failure Win32RunAtLogon::Read(char* value, std::uint32_t size, bool* present) {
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

Failure Win32RunAtLogon::Write(const char* text) {
  HKEY key = nullptr;
  // Made when missing, as on a fresh profile that has no entries yet.
  LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, RunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                &key, nullptr);
  if (status != ERROR_SUCCESS) return Failed("RegCreateKeyExA", status);
  status = RegSetValueExA(key, RunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(lstrlenA(text)) + 1);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? Done : Failed("RegSetValueExA", status);
}

Failure Win32RunAtLogon::Delete() {
  HKEY key = nullptr;
  LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, RunKey, 0, KEY_SET_VALUE, &key);
  if (status == ERROR_FILE_NOT_FOUND) return Done;
  if (status != ERROR_SUCCESS) return Failed("RegOpenKeyExA", status);
  status = RegDeleteValueA(key, RunValue);
  RegCloseKey(key);
  if (status == ERROR_FILE_NOT_FOUND) return Done;  // gone already
  return status == ERROR_SUCCESS ? Done : Failed("RegDeleteValueA", status);
}

}  // namespace velmorastine
