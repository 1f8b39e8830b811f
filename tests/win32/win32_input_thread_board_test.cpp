// The input thread with the real input manager, over the scripted test
// board (our dinput8.dll beside this program, chosen by the case's DLL
// override): every DirectInput call is made on the input thread, none on
// the thread that owns the window the devices are bound to.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/handover.h"
#include "app/input_side.h"
#include "fakes/fake_board_window.h"
#include "fakes/fake_debug_output.h"
#include "platform/win32/win32_direct_input.h"
#include "platform/win32/win32_platform.h"
#include "test_window.h"

namespace velmorastine {

namespace {

constexpr UINT ReportMessage = WM_APP + 7;
// How long the test waits for what comes at once: generous, for a busy
// machine that runs several Wine cases side by side.
constexpr DWORD Bound = 20000;

// One dart, thrown once the thread reads the board.
const char* const Script =
    "controller board \"PC-DARTS 1\" axes=2\n"
    "at 500 board press 24\n"
    "at 520 board release 24\n";
constexpr std::int32_t ThrownButton = 24;

std::string Here(const char* name) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of("\\/") + 1) + name;
}

// The strokes stay out of the session: only counted, on the input thread.
class CountedKeys final : public KeySender {
 public:
  int downs = 0;
  void KeyDown(const KeyStroke&) override { ++downs; }
  void KeyUp(const KeyStroke&) override {}
};

// A trace line's call and the thread that made it.
struct TracedCall {
  std::string device, what;
  unsigned long thread;
};

std::vector<TracedCall> ReadTrace(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<TracedCall> calls;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string tick;
    TracedCall call{"", "", 0};
    words >> tick >> call.device >> call.what;
    const std::size_t at = line.rfind(" thread=");
    if (at != std::string::npos) call.thread = std::stoul(line.substr(at + 8));
    calls.push_back(call);
  }
  return calls;
}

TEST(InputThreadBoardTest, TheDevicesAreMadeReadAndReleasedOnTheInputThread) {
  const std::string tracePath = Here("board_thread.trace");
  DeleteFileA(tracePath.c_str());
  std::ofstream(Here("board_thread.script"), std::ios::binary) << Script;
  SetEnvironmentVariableA("VELMORASTINE_BOARD_SCRIPT", Here("board_thread.script").c_str());
  SetEnvironmentVariableA("VELMORASTINE_BOARD_TRACE", tracePath.c_str());

  TestWindow window;  // this thread's, as the tray window is the window side's
  ASSERT_NE(window.handle(), nullptr);
  Win32DirectInputApi api;
  Win32Clock clock;
  Win32Cursor cursor;
  Win32BoardSignal signal;  // outlives the input manager, which takes it back from the board
  CountedKeys keys;
  Win32KeyLayout layout;
  Win32Foreground foreground;
  Win32ModulePath module;
  FakeBoardWindow boardWindow;
  FakeDebugOutput debug;
  Win32InputThread thread(ReportMessage);
  auto input =
      std::make_unique<InputManager>(InputPlatform{api, clock, cursor, signal.Event(), &debug});
  auto handover = std::make_unique<Handover>();  // the built-in keys in force
  const InputSidePorts ports{clock, keys, layout, foreground, module, boardWindow, debug, thread};
  InputThreadWork work(*input, *handover, ports, GetModuleHandleA(nullptr), window.handle());

  ASSERT_EQ(thread.Start(work, signal.Event(), window.handle()), StatusOk);
  const DWORD inputThread = thread.ThreadId();
  EXPECT_EQ(work.StartState(), BoardState::Ready);

  // The dart's report, as the window side takes it after the posted word.
  InputReport report{};
  bool reported = false;
  const DWORD start = GetTickCount();
  while (!reported && GetTickCount() - start < Bound) {
    MSG message;
    if (PeekMessageA(&message, window.handle(), ReportMessage, ReportMessage, PM_REMOVE))
      reported = handover->reports.Take(&report);
    else
      MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_POSTMESSAGE, 0);
  }
  ASSERT_TRUE(reported) << "the dart was read and told";
  EXPECT_EQ(report.kind, InputReportKind::Dart);
  EXPECT_EQ(report.dart.button, ThrownButton);

  handover->commands.Raise(InputCommand::Close);
  thread.WakeInput();
  ASSERT_TRUE(thread.Join(Bound));

  // Every call of the utility's on the board's objects; the devices' own
  // notifier threads set the event and deliver on their own.
  const std::set<std::string> byTheBoard = {"SetEvent", "Drop", "Lost"};
  std::set<std::string> made;
  for (const TracedCall& call : ReadTrace(tracePath)) {
    if (call.device == "dll" || byTheBoard.count(call.what) != 0) continue;
    SCOPED_TRACE(call.device + " " + call.what);
    made.insert(call.what);
    EXPECT_EQ(call.thread, inputThread);
    EXPECT_NE(call.thread, GetCurrentThreadId());
  }
  for (const char* what :
       {"DirectInput8Create", "CreateDevice", "SetCooperativeLevel", "SetEventNotification",
        "Acquire", "GetDeviceData", "Unacquire", "Release"})
    EXPECT_EQ(made.count(what), 1u) << what << " was made";
  EXPECT_EQ(keys.downs, 1) << "the dart's stroke";
}

}  // namespace

}  // namespace velmorastine
