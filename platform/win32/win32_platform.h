// The Windows side of the small platform interfaces: each member is one
// thin call of the Win32 API, so the host fakes cost the same.
#pragma once

#include <windows.h>

#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/debug_output.h"
#include "platform/file_shell.h"
#include "platform/folder_files.h"
#include "platform/foreground.h"
#include "platform/input_thread.h"
#include "platform/instance_guard.h"
#include "platform/key_layout.h"
#include "platform/key_sender.h"
#include "platform/message_pump.h"
#include "platform/module_path.h"
#include "platform/profile_store.h"
#include "platform/program_list.h"
#include "platform/run_at_logon.h"
#include "platform/throw_log_file.h"

namespace velmorastine {

// With debug, the first BeginPeriod first keeps the resolution from being
// throttled while the process shows no window (KeepTimerResolutionWhenHidden).
class Win32Clock final : public Clock {
 public:
  explicit Win32Clock(DebugOutput* debug = nullptr) : debug_(debug) {}
  Tick Now() override;
  WallTime LocalNow() override;
  void BeginPeriod() override;
  void EndPeriod() override;

 private:
  DebugOutput* debug_;
};

class Win32MessagePump final : public MessagePump {
 public:
  bool Peek(Message* taken) override;
  void Dispatch() override;
  bool WaitForInput(std::uint32_t timeoutMs, EventHandle event) override;

 private:
  MSG last_{};  // the message Peek took last, for Dispatch
};

// The board's auto-reset event (CreateEventA, not set; null when it could
// not be made), which the input thread waits on and the input manager
// hands the board; closed with the object, after the input manager has
// taken it back from the board.
class Win32BoardSignal final {
 public:
  Win32BoardSignal();
  ~Win32BoardSignal();
  Win32BoardSignal(const Win32BoardSignal&) = delete;
  Win32BoardSignal& operator=(const Win32BoardSignal&) = delete;

  EventHandle Event() const { return event_; }

 private:
  HANDLE event_;
};

// Asks Windows 11 to keep honouring timeBeginPeriod while every window of
// the process is hidden, as a tray utility's are: otherwise its waits and
// holds stretch to the 15.6 ms tick. SetProcessInformation is looked up,
// since older Windows lack it; where it is missing or refused, debug hears
// of it in one line and the run goes on.
void KeepTimerResolutionWhenHidden(DebugOutput& debug);

// The input thread: made by Start, which waits for its Begin. Between its
// turns it waits on its own wake event and, when the turn asks, the
// board's. It runs a little above the normal priority, so that a busy
// window side never holds a dart back. Its reports are posted to the
// window as reportMessage.
class Win32InputThread final : public InputThread {
 public:
  explicit Win32InputThread(UINT reportMessage);
  ~Win32InputThread();
  Win32InputThread(const Win32InputThread&) = delete;
  Win32InputThread& operator=(const Win32InputThread&) = delete;

  HResult Start(InputWork& work, EventHandle boardEvent, WindowHandle window) override;
  void WakeInput() override;
  bool WakeWindow() override;
  bool Join(std::uint32_t timeoutMs) override;
  // The thread's id while it runs, 0 before; for the tests.
  DWORD ThreadId() const { return threadId_; }

 private:
  static DWORD WINAPI Main(void* self);
  void Run();

  UINT reportMessage_;
  HANDLE wake_;     // auto-reset
  HANDLE started_;  // set once Begin returned
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
  InputWork* work_ = nullptr;
  HANDLE board_ = nullptr;
  HWND window_ = nullptr;
  HResult begun_ = StatusFail;
};

class Win32KeySender final : public KeySender {
 public:
  void KeyDown(const KeyStroke& stroke) override;
  void KeyUp(const KeyStroke& stroke) override;
};

class Win32KeyLayout final : public KeyLayout {
 public:
  std::uint32_t ScanCodeOf(std::uint8_t virtualKey) override;
};

class Win32ProfileStore final : public ProfileStore {
 public:
  std::int32_t ReadInt(const char* section, const char* key, std::int32_t defaultValue,
                       const char* path) override;
  std::uint32_t ReadString(const char* section, const char* key, const char* defaultText,
                           char* text, std::uint32_t capacity, const char* path) override;
  std::uint32_t WriteString(const char* section, const char* key, const char* value,
                            const char* path) override;
  std::uint32_t ReadSectionNames(char* buffer, std::uint32_t size, const char* path) override;
  std::uint32_t ReadSection(const char* section, char* buffer, std::uint32_t size,
                            const char* path) override;
};

class Win32ModulePath final : public ModulePath {
 public:
  std::uint32_t FileName(char* buffer, std::uint32_t size) override;
  bool IsLeadByte(std::uint8_t value) override;
  void ToUtf8(const char* text, char* utf8, std::uint32_t capacity) override;
};

// Opens run on a worker thread of their own, one at a time: a file
// handler that answers slowly must never hold up the main loop.
class Win32FileShell final : public FileShell {
 public:
  Win32FileShell() = default;
  ~Win32FileShell();
  Win32FileShell(const Win32FileShell&) = delete;
  Win32FileShell& operator=(const Win32FileShell&) = delete;

  bool Exists(const char* path) override;
  bool Open(const char* path) override;
  // True once no open is under way, waiting up to timeoutMs for it.
  bool WaitForOpen(DWORD timeoutMs);

 private:
  HANDLE worker_ = nullptr;  // the latest open's thread, until it is seen to end
};

class Win32FolderFiles final : public FolderFiles {
 public:
  std::uint32_t List(const char* folder, Visitor& visitor) override;
  bool CanRead(const char* path) override;
  std::uint32_t MakeFolder(const char* path) override;
  std::uint32_t WriteWhole(const char* path, const char* bytes, std::uint32_t size,
                           bool replace) override;
};

// One file at a time, closed at the latest with the object.
class Win32ThrowLogFile final : public ThrowLogFile {
 public:
  Win32ThrowLogFile() = default;
  ~Win32ThrowLogFile() { Close(); }
  Win32ThrowLogFile(const Win32ThrowLogFile&) = delete;
  Win32ThrowLogFile& operator=(const Win32ThrowLogFile&) = delete;

  std::uint32_t Open(const char* path, std::uint64_t* size) override;
  std::uint32_t Append(const char* bytes, std::uint32_t size) override;
  void Close() override;

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

class Win32Cursor final : public Cursor {
 public:
  bool GetCursorPos(Point* screen) override;
  bool ScreenToClient(WindowHandle window, Point* point) override;
};

class Win32Foreground final : public Foreground {
 public:
  WindowHandle Window() override;
  std::uint32_t ProcessId(WindowHandle window) override;
  void Title(WindowHandle window, char* title, std::uint32_t size) override;
  ProcessFacts Process(std::uint32_t processId, char* path, std::uint32_t size) override;
  bool OwnIntegrity(std::uint32_t* integrity) override;
  std::uint32_t OwnProcessId() override;
};

class Win32ProgramList final : public ProgramList {
 public:
  void ForEachVisibleProgram(Found found, void* context) override;
  void SystemFolders(char (*folders)[260]) override;
};

class Win32DebugOutput final : public DebugOutput {
 public:
  void Write(const char* text) override;
};

// The name every copy of the utility asks for.
constexpr char InstanceMutexName[] = "velmorastine Ver0.90";

class Win32InstanceGuard final : public InstanceGuard {
 public:
  // The tests pass a name of their own so that a running utility does not
  // answer for them.
  explicit Win32InstanceGuard(const char* name = InstanceMutexName) : name_(name) {}
  bool AnotherInstanceRuns() override;

 private:
  const char* name_;
};

// The value "velmorastine" under HKCU\Software\Microsoft\Windows\CurrentVersion\Run.
class Win32RunAtLogon final : public RunAtLogon {
 public:
  Failure Read(char* value, std::uint32_t size, bool* present) override;
  Failure Write(const char* text) override;
  Failure Delete() override;
};

}  // namespace velmorastine
