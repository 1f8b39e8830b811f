// The ports of a whole run, as the run test and the main loop's fuzzer
// both use them: a guard, a tray window that hands out its requests
// record, the plain fakes, and the one wiring of them into an AppPlatform
// with the parts each test brings itself (DirectInput, the debug output,
// the board window, the key sender, the loop's simulation).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/app_platform.h"
#include "app/tray_items.h"
#include "fakes/fake_cursor.h"
#include "fakes/fake_file_shell.h"
#include "fakes/fake_folder_files.h"
#include "fakes/fake_foreground.h"
#include "fakes/fake_loop.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "fakes/fake_program_list.h"
#include "fakes/fake_run_at_logon.h"
#include "fakes/fake_sockets.h"
#include "fakes/fake_start_up_alert.h"
#include "fakes/fake_throw_log_file.h"
#include "fakes/fake_tray_icon.h"

namespace velmorastine {

class FakeGuard final : public InstanceGuard {
 public:
  bool another = false;
  int calls = 0;
  bool AnotherInstanceRuns() override {
    ++calls;
    return another;
  }
};

// Made as the tray window is, it keeps what it was made with and the
// requests record its messages note in; it may watch the settings file's
// calls and the input's log, to tell what came before it.
class FakeTrayWindow final : public TrayWindow {
 public:
  HResult status = StatusOk;
  WindowHandle window = reinterpret_cast<WindowHandle>(0x2000);
  int calls = 0;
  InstanceHandle instance = nullptr, previous = nullptr;
  int showCommand = 0;
  TrayRequests* requests = nullptr;
  std::vector<WindowHandle> destroyed;
  int runningCopyAsked = 0;
  const FakeProfileStore* profile = nullptr;
  const std::vector<std::string>* inputLog = nullptr;
  std::size_t profileCallsBefore = 0;
  std::size_t inputCallsBeforeDestroy = 0;

  HResult Create(InstanceHandle inst, InstanceHandle prev, int show, TrayRequests* noted,
                 WindowHandle* out) override {
    ++calls;
    requests = noted;
    if (profile != nullptr) profileCallsBefore = profile->calls.size();
    instance = inst;
    previous = prev;
    showCommand = show;
    if (status >= 0) *out = window;
    return status;
  }
  VELMORASTINE_CALLS_PRODUCT_OBJECTS
  void Destroy(WindowHandle handle) override {
    // As the tray window's WM_CLOSE does: the thread ends before it goes.
    if (requests != nullptr && requests->input != nullptr) requests->input->StopInput();
    destroyed.push_back(handle);
    if (inputLog != nullptr) inputCallsBeforeDestroy = inputLog->size();
  }
  void ShowRunningCopysBoard() override { ++runningCopyAsked; }

  // The input thread's posted reports, as the tray window takes them.
  VELMORASTINE_CALLS_PRODUCT_OBJECTS
  bool TakeReports(const ScriptedMessage& m) {
    if (m.message != SimReportsMessage) return false;
    if (requests != nullptr && requests->input != nullptr) requests->input->TakeReports();
    return true;
  }

  // A socket's events, as the tray window hands them to the live feed.
  VELMORASTINE_CALLS_PRODUCT_OBJECTS
  void SocketEvent(SocketHandle socket, std::uint32_t events) {
    if (requests != nullptr && requests->sockets != nullptr)
      requests->sockets->SocketEvent(socket, events, 0);
  }

  // A menu command as the tray window handles it: the request its item
  // notes, from the one table of items. False for a command that notes
  // none, or before the window is made.
  bool Choose(std::uint32_t command) {
    TrayRequest request;
    if (requests == nullptr || !RequestOfCommand(command, &request)) return false;
    requests->Note(request);
    return true;
  }
};

struct FakeRunPorts {
  FakeGuard guard;
  FakeProfileStore profile;
  FakeModulePath module;
  FakeFileShell files{profile};
  FakeFolderFiles folders;  // an empty maps folder
  FakeThrowLogFile throwLog;
  FakeForeground foreground;
  FakeProgramList programs;
  FakeRunAtLogon logon;
  FakeCursor cursor;
  FakeTrayWindow window;
  FakeTrayIcon icon;
  FakeStartUpAlert alert;
  FakeSockets sockets;

  // The parts a test brings itself.
  struct Own {
    DirectInputApi& di;
    DebugOutput& debug;
    BoardWindow& board;
    LoopSim& sim;
    KeySender& keys;
    EventHandle boardEvent = nullptr;  // given: the board is read on arrival
    Clock* clock = nullptr;            // given: what the run reads instead of the simulation's
  };

  AppPlatform Wire(const Own& own) {
    Clock& clock = own.clock != nullptr ? *own.clock : own.sim.clock;
    return AppPlatform{SystemPorts{guard, profile, module, files, folders, throwLog, foreground,
                                   programs, logon, own.debug},
                       InputPlatform{own.di, clock, cursor, own.boardEvent},
                       LoopPlatform{clock, own.sim.pump, own.keys, own.sim.layout, own.sim.thread},
                       TrayPorts{window, icon, own.board, alert},
                       FeedPorts{sockets, EnglishFeedPhrases}};
  }
};

}  // namespace velmorastine
