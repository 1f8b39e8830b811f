#include "app/run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakes/fake_cursor.h"
#include "fakes/fake_debug_output.h"
#include "fakes/fake_direct_input.h"
#include "fakes/fake_file_shell.h"
#include "fakes/fake_loop.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "fakes/fake_run_at_logon.h"
#include "fakes/fake_tray_notices.h"
#include "fakes/fake_tray_tip.h"
#include "res/resource.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class FakeGuard final : public InstanceGuard {
 public:
  bool another = false;
  int calls = 0;
  bool AnotherInstanceRuns() override {
    ++calls;
    return another;
  }
};

class FakeWindowSetup final : public WindowSetup {
 public:
  FakeWindowSetup(const FakeProfileStore& profile, const FakeDirectInput& di)
      : profile_(profile), di_(di) {}

  HResult status = StatusOk;
  WindowHandle window = reinterpret_cast<WindowHandle>(0x2000);
  int calls = 0;
  std::size_t profileCallsBefore = 0;
  InstanceHandle instance = nullptr, previous = nullptr;
  int showCommand = 0;
  TrayRequests* requests = nullptr;
  std::vector<WindowHandle> destroyed;
  std::size_t inputCallsBeforeDestroy = 0;

  HResult Create(InstanceHandle inst, InstanceHandle prev, int show, TrayRequests* noted,
                 WindowHandle* out) override {
    ++calls;
    requests = noted;
    profileCallsBefore = profile_.calls.size();
    instance = inst;
    previous = prev;
    showCommand = show;
    if (status >= 0) *out = window;
    return status;
  }
  void Destroy(WindowHandle handle) override {
    destroyed.push_back(handle);
    inputCallsBeforeDestroy = di_.log.size();
  }

 private:
  const FakeProfileStore& profile_;
  const FakeDirectInput& di_;
};

const auto Instance = reinterpret_cast<InstanceHandle>(0x400000);
const auto Previous = reinterpret_cast<InstanceHandle>(0x7000);
constexpr int ShowCommand = 10;

// Every service RunUtility reaches; the loop runs on the simulation.
struct World {
  explicit World(std::vector<ScriptedMessage> messages)
      : window(profile, di), files(profile), sim(0, std::move(messages), {}, WaitMode::Sleep) {}

  int Run() {
    const AppPlatform p{guard,
                        profile,
                        module,
                        window,
                        tip,
                        files,
                        InputPlatform{di, sim.clock, cursor},
                        LoopPlatform{sim.clock, sim.pump, sim.keys, sim.layout},
                        debug,
                        icon,
                        balloon,
                        notifications,
                        logon};
#if defined(__SANITIZE_ADDRESS__)
    // After a failed input set-up the input object is left to the end of
    // the process, which a test process does not reach.
    __lsan::ScopedDisabler leftToTheProcessEnd;
#endif
    return RunUtility(p, settings, Instance, Previous, ShowCommand);
  }

  // A menu item chosen at that time: its WM_COMMAND is dispatched, and the
  // window notes the request as the tray window does.
  static ScriptedMessage Choose(std::uint64_t arrival, std::uintptr_t item) {
    return {arrival, 0x0111, item};
  }
  // The same command sent by another program, handled inside a peek.
  static ScriptedMessage Send(std::uint64_t arrival, std::uintptr_t item) {
    ScriptedMessage m{arrival, 0x0111, item};
    m.sent = true;
    return m;
  }
  void NoteMenuChoices(std::function<void(std::uintptr_t item)> beforeNoting = nullptr) {
    sim.pump.handler = [this, beforeNoting](const ScriptedMessage& m) {
      if (m.message != 0x0111) return;
      if (beforeNoting) beforeNoting(m.wParam);
      if (m.wParam == IDM_RELOAD_SETTINGS) window.requests->reloadSettings = true;
      if (m.wParam == IDM_OPEN_SETTINGS) window.requests->openSettings = true;
      if (m.wParam == IDM_PAUSE) window.requests->togglePause = true;
      if (m.wParam == IDM_START_WITH_WINDOWS) window.requests->toggleStartWithWindows = true;
    };
  }

  FakeGuard guard;
  FakeProfileStore profile;
  FakeModulePath module;
  FakeTrayTip tip;
  FakeDirectInput di;
  FakeWindowSetup window;
  FakeFileShell files;
  FakeCursor cursor;
  LoopSim sim;  // its input script is unused: RunUtility polls a real InputManager
  FakeDebugOutput debug;
  FakeTrayIconImage icon;
  FakeTrayBalloon balloon;
  FakeNotificationState notifications;
  FakeRunAtLogon logon;
  Settings settings = DefaultSettings();
};

struct StartUpFailure {
  const char* name;
  bool anotherInstance;
  HResult windowStatus;
  const char* failingInputCall;  // null: none
  int code;
  bool settingsLoaded, windowMade, inputSetUp;
  const char* report;  // the debug output's line, "" for none
};

// A failing row shows its name.
void PrintTo(const StartUpFailure& row, std::ostream* out) { *out << row.name; }

class StartUpFailures : public ::testing::TestWithParam<StartUpFailure> {};

TEST_P(StartUpFailures, EndBeforeTheLoop) {
  const StartUpFailure& r = GetParam();
  World w({Quit(500, 9)});
  w.guard.another = r.anotherInstance;
  w.window.status = r.windowStatus;
  if (r.failingInputCall) w.di.Script(r.failingInputCall, StatusFail);

  EXPECT_EQ(w.Run(), r.code);
  EXPECT_EQ(w.guard.calls, 1);
  EXPECT_EQ(!w.profile.calls.empty(), r.settingsLoaded);
  EXPECT_EQ(w.window.calls, r.windowMade ? 1 : 0);
  EXPECT_EQ(!w.di.log.empty(), r.inputSetUp);
  // The loop is never entered: no message taken, no timer period.
  EXPECT_EQ(w.sim.pump.peeks, 0);
  EXPECT_TRUE(w.sim.trace.empty());
  // A failed set-up is left as it stands: nothing is released.
  EXPECT_TRUE(w.di.LogLines("di.Release").empty());
  EXPECT_TRUE(w.window.destroyed.empty());
  // The step that failed, named with its status.
  const std::vector<std::string> report =
      *r.report ? std::vector<std::string>{r.report} : std::vector<std::string>{};
  EXPECT_EQ(w.debug.lines, report);
}

const StartUpFailure StartUpFailureRows[] = {
    // a second instance leaves before the settings file, silently
    {"SecondInstance", true, StatusOk, nullptr, 0, false, false, false, ""},
    // no tray window: a failure, and no input set-up
    {"NoTrayWindow", false, StatusFail, nullptr, -1, true, true, false,
     "velmorastine: start-up failed: tray window creation returned 0x80004005\n"},
    {"DirectInput8CreateFails", false, StatusOk, "api.DirectInput8Create", -1, true, true, true,
     "velmorastine: start-up failed: DirectInput8Create returned 0x80004005\n"},
    // a later set-up step fails
    {"KeyboardBufferSizeFails", false, StatusOk, "keyboard.SetDwordProperty", -1, true, true, true,
     "velmorastine: start-up failed: keyboard SetProperty(DIPROP_BUFFERSIZE) returned "
     "0x80004005\n"},
};

INSTANTIATE_TEST_SUITE_P(RunUtility, StartUpFailures, ::testing::ValuesIn(StartUpFailureRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunUtility, NormalRunUsesTheLoadedSettingsAndReleasesEverything) {
  World w({Quit(400, 5)});
  w.profile.entries.push_back({"CONFIG", "LoopTime", "50"});
  w.profile.entries.push_back({"KEYCODE", KeyTable[0].keyName, "321"});
  w.di.Attach("board", "PC-DARTS USB");
  w.di.QueueRead("board", {Record(FirstButtonOffset + 0, 0x80)});

  EXPECT_EQ(w.Run(), 5) << "the quit message's code";

  // Start-up order and what each step is handed.
  EXPECT_GT(w.window.profileCallsBefore, 0u) << "settings are loaded before the window";
  EXPECT_EQ(w.window.instance, Instance);
  EXPECT_EQ(w.window.previous, Previous);
  EXPECT_EQ(w.window.showCommand, ShowCommand);
  ASSERT_FALSE(w.di.log.empty());
  EXPECT_EQ(w.di.log.front(), "api.DirectInput8Create(0x400000, 0x800)");
  EXPECT_EQ(w.di.LogLines("board.SetCooperativeLevel(0x2000, 10)").size(), 1u);

  // The loop ran with the file's values: button 0 became key 65.
  EXPECT_EQ(w.settings.LoopTime, 50);
  const auto downs = Only(w.sim.trace, LoopEventKind::KeyDown);
  const auto ups = Only(w.sim.trace, LoopEventKind::KeyUp);
  ASSERT_EQ(downs.size(), 1u);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(downs[0].value, 65);
  EXPECT_EQ(ups[0].value, 65);
  EXPECT_EQ(w.sim.clock.periodDepth, 0);

  // Every device unacquired and released once, then DirectInput, and
  // nothing after it (destruction finds nothing left).
  for (const std::string device : {"keyboard", "mouse", "board"}) {
    SCOPED_TRACE(device);
    ASSERT_NE(w.di.Device(device), nullptr);
    EXPECT_TRUE(w.di.Device(device)->released);
    EXPECT_EQ(w.di.LogLines(device + ".Unacquire()").size(), 1u);
    EXPECT_EQ(w.di.LogLines(device + ".Release()").size(), 1u);
  }
  EXPECT_TRUE(w.di.released);
  EXPECT_EQ(w.di.log.back(), "di.Release()");
  // Then the window, whose destruction takes the icon with it.
  EXPECT_EQ(w.window.destroyed, std::vector<WindowHandle>{w.window.window});
  EXPECT_EQ(w.window.inputCallsBeforeDestroy, w.di.log.size());
  EXPECT_TRUE(w.debug.lines.empty()) << "a run without trouble writes nothing";
}

// The board's button records for one read each: a press or a release.
std::vector<BufferedInputRecord> Press(int button, std::uint32_t stamp = 0) {
  return {Record(FirstButtonOffset + button, 0x80, stamp)};
}
std::vector<BufferedInputRecord> Lift(int button) {
  return {Record(FirstButtonOffset + button, 0x00)};
}

std::vector<LoopEvent> KeyEvents(const LoopTrace& trace) {
  std::vector<LoopEvent> out;
  for (const LoopEvent& e : trace)
    if (e.kind == LoopEventKind::KeyDown || e.kind == LoopEventKind::KeyUp) out.push_back(e);
  return out;
}

// Polls land about every 102 ms; the reload is chosen between the second
// and the third, after the file was edited.
TEST(RunUtility, ReloadFromTheMenuSendsTheNewKeyFromTheNextDartOn) {
  World w({World::Choose(250, IDM_RELOAD_SETTINGS), Quit(500, 4)});
  w.profile.entries = {{"KEYCODE", "SI20", "65"}, {"KEYCODE", "T20", "7"}};
  w.di.Attach("board", "PC-DARTS USB");
  w.di.QueueRead("board", Press(0));
  w.di.QueueRead("board", Lift(0));
  w.di.QueueRead("board", Press(0));
  w.NoteMenuChoices([&w](std::uintptr_t) {
    w.profile.Find("KEYCODE", "SI20")->text = "66";
    w.profile.entries.erase(w.profile.entries.begin() + 1);  // T20 goes
  });

  EXPECT_EQ(w.Run(), 4) << "the run goes on to its quit";

  const auto downs = Only(w.sim.trace, LoopEventKind::KeyDown);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].value, 65) << "thrown before the reload";
  EXPECT_EQ(downs[1].value, 66) << "thrown after it";
  EXPECT_LT(downs[0].tick, 250u);
  EXPECT_GT(downs[1].tick, 250u);
  EXPECT_EQ(w.settings.keyCodes[24 /* T20 */], 190) << "a key the file lost is the default";
  EXPECT_EQ(w.profile.Find("KEYCODE", "T20")->text, "190") << "and is written back";
  // The devices stay as they were set up: nothing is made or acquired again.
  EXPECT_EQ(w.di.LogLines("api.DirectInput8Create").size(), 1u);
  EXPECT_EQ(w.di.LogLines("board.Acquire").size(), 1u);
}

// Another program's WM_COMMAND is handled inside the peek, which takes no
// message: the reload is still served in that turn, before the next dart.
TEST(RunUtility, ReloadSentByAnotherProgramIsServedInTheTurnOfItsPeek) {
  World w({World::Send(150, IDM_RELOAD_SETTINGS), Quit(400)});
  w.profile.entries = {{"KEYCODE", "SI20", "65"}};
  w.di.Attach("board", "PC-DARTS USB");
  w.di.QueueRead("board", {});
  w.di.QueueRead("board", Press(0));  // the second poll, about 50 ms later
  w.NoteMenuChoices([&w](std::uintptr_t) { w.profile.Find("KEYCODE", "SI20")->text = "66"; });

  EXPECT_EQ(w.Run(), 0);

  const auto downs = Only(w.sim.trace, LoopEventKind::KeyDown);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].value, 66);
  EXPECT_EQ(w.sim.pump.dispatches, 1) << "only the quit was taken";
}

TEST(RunUtility, HeldRepeatButtonKeepsItsScheduleAcrossAReload) {
  auto run = [](bool reload) {
    std::vector<ScriptedMessage> messages;
    if (reload) messages.push_back(World::Choose(1250, IDM_RELOAD_SETTINGS));
    messages.push_back(Quit(2400));
    World w(messages);
    w.profile.entries = {{"KEYCODE", "Button85", "13"}};
    w.di.Attach("board", "PC-DARTS USB");
    w.di.QueueRead("board", Press(85, 100));  // held to the end
    w.NoteMenuChoices([&w](std::uintptr_t) {
      w.profile.entries.push_back({"CONFIG", "KeyOnTime", "10"});
    });
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.profile.calls.size(), (reload ? 2u : 1u) * 2 * 130) << "the reload ran";
    return KeyEvents(w.sim.trace);
  };
  const auto plain = run(false);
  const auto reloaded = run(true);
  // First 100 ms after the press, then 1000 ms later, then every 333 ms.
  ASSERT_EQ(Only(plain, LoopEventKind::KeyDown).size(), 5u);
  EXPECT_EQ(plain[0].value, 13);
  EXPECT_EQ(reloaded, plain) << "the same strokes at the same ticks";
}

TEST(RunUtility, OpenFromTheMenuWritesAMissingFileThenOpensIt) {
  World w({World::Choose(150, IDM_OPEN_SETTINGS), Quit(400, 2)});
  w.module.path = "C:\\darts\\velmorastine.exe";
  w.files.exists = false;
  w.files.opens = false;  // no program for it: the utility runs on
  w.di.Attach("board", "PC-DARTS USB");
  w.di.QueueRead("board", {});
  w.di.QueueRead("board", {});
  w.di.QueueRead("board", Press(0));  // the third poll, after the open
  w.NoteMenuChoices();
  const std::size_t startUpCalls = 2 * 130;

  EXPECT_EQ(w.Run(), 2);

  ASSERT_EQ(w.files.opened.size(), 1u);
  EXPECT_EQ(w.files.opened[0].path, "C:\\darts\\velmorastine.ini");
  EXPECT_EQ(w.files.opened[0].profileCallsBefore, startUpCalls + 130) << "written first";
  EXPECT_EQ(w.profile.calls.size(), startUpCalls + 130) << "and nothing after";
  const auto downs = Only(w.sim.trace, LoopEventKind::KeyDown);
  ASSERT_EQ(downs.size(), 1u) << "the loop goes on";
  EXPECT_GT(downs[0].tick, 150u);
}

TEST(RunUtility, BoardLostAndFoundAgainAreReported) {
  constexpr HResult NotAcquired = static_cast<HResult>(0x8007000Cu);  // DIERR_NOTACQUIRED
  World w({Quit(400, 0)});
  w.di.Attach("board", "PC-DARTS USB");
  // Set-up acquires; the first two polls find the board not acquired, and
  // only the second re-acquire works.
  w.di.Script("board.Acquire", StatusOk);
  w.di.Script("board.Acquire", StatusFail);
  w.di.Script("board.Poll", NotAcquired, 2);

  EXPECT_EQ(w.Run(), 0);
  EXPECT_EQ(w.debug.lines, (std::vector<std::string>{"velmorastine: dartboard lost\n",
                                                     "velmorastine: dartboard ready\n"}));
}

TEST(RunUtility, ADeviceChangeIsServedInTheLoopsTurnAndTheTipFollows) {
  constexpr std::uint32_t DeviceChange = 0x0219;  // WM_DEVICECHANGE
  World w({{300, DeviceChange, 7}, {600, DeviceChange, 7}, Quit(1000, 3)});
  // The window procedure only notes the change; the board is plugged in
  // just before the first one.
  w.sim.pump.handler = [&w](const ScriptedMessage& m) {
    if (m.message != DeviceChange) return;
    if (w.di.Device("board") == nullptr) {
      w.di.Attach("board", "PC-DARTS");
      w.di.QueueRead("board", {Record(FirstButtonOffset + 0, 0x80)});
    }
    ASSERT_NE(w.window.requests, nullptr);
    // The record lives only while RunUtility runs, so it is looked at here:
    // the first change was served before the second arrives.
    EXPECT_FALSE(w.window.requests->devicesChanged) << "served";
    w.window.requests->devicesChanged = true;
  };

  EXPECT_EQ(w.Run(), 3);

  // Looked for at start-up and at the first change; the second found the
  // board ready and changed nothing.
  EXPECT_EQ(w.di.LogLines("di.EnumDevices").size(), 2u);
  EXPECT_EQ(w.di.LogLines("di.CreateDevice(board)").size(), 1u);
  const auto downs = Only(w.sim.trace, LoopEventKind::KeyDown);
  ASSERT_EQ(downs.size(), 1u) << "the new board's dart";
  EXPECT_EQ(downs[0].value, w.settings.keyCodes[0] & 0xFF);
  // No board at once after set-up, then found; one call per change.
  EXPECT_EQ(w.tip.tips, (std::vector<std::string>{"velmorastine: no dartboard", "velmorastine"}));
  EXPECT_EQ(w.tip.windows, std::vector<WindowHandle>(2, w.window.window));
  // The debug output says the same.
  EXPECT_EQ(w.debug.lines, (std::vector<std::string>{"velmorastine: no dartboard\n",
                                                     "velmorastine: dartboard ready\n"}));
}

TEST(RunUtility, ABoardFoundAtStartUpLeavesTheTipAsTheIconWasAdded) {
  World w({Quit(500, 0)});
  w.di.Attach("board", "PC-DARTS");
  EXPECT_EQ(w.Run(), 0);
  EXPECT_TRUE(w.tip.tips.empty());
  EXPECT_TRUE(w.balloon.notices.empty()) << "a start with its board is the normal case";
}

// The menu's questions, asked as the window asks them. The run is built
// without RTTI, which the sanitizer's check of a virtual call needs.
__attribute__((no_sanitize("vptr"))) bool AsksPaused(TrayMenuState* state) {
  return state->Paused();
}
__attribute__((no_sanitize("vptr"))) bool AsksStartsWithWindows(TrayMenuState* state) {
  return state->StartsWithWindows();
}

// Polls land about every 102 ms. Paused at 250, resumed at 700 from a menu
// held open for 300 ms, during which a dart was thrown.
TEST(RunUtility, WhilePausedNothingIsSentAndNothingLateAtResume) {
  World w({World::Choose(250, IDM_PAUSE), {700, 0x0111, IDM_PAUSE, 300}, Quit(1400, 0)});
  w.profile.entries = {{"KEYCODE", "SI20", "65"},
                       {"KEYCODE", "SI12", "66"},
                       {"KEYCODE", "SI14", "67"},
                       {"KEYCODE", "SI08", "68"}};
  w.di.Attach("board", "PC-DARTS USB");
  w.di.QueueRead("board", Press(0));
  w.di.QueueRead("board", Lift(0));
  w.di.QueueRead("board", Press(1));  // paused: read, not sent
  w.di.QueueRead("board", Lift(1));
  bool resuming = false;
  w.NoteMenuChoices([&](std::uintptr_t item) {
    if (item != IDM_PAUSE) return;
    EXPECT_EQ(AsksPaused(w.window.requests->menuState), resuming) << "what the check shows";
    if (!resuming) {
      resuming = true;
      return;
    }
    // What the board queued while the resume menu was open, then a dart
    // after it.
    w.di.QueueRead("board", Press(2));
    w.di.QueueRead("board", Lift(2));
    w.di.QueueRead("board", Press(3));
  });

  EXPECT_EQ(w.Run(), 0);

  std::vector<std::int64_t> sent;
  for (const LoopEvent& e : Only(w.sim.trace, LoopEventKind::KeyDown)) sent.push_back(e.value);
  EXPECT_EQ(sent, (std::vector<std::int64_t>{65, 68})) << "before the pause and after it";
  EXPECT_EQ(w.tip.tips, (std::vector<std::string>{"velmorastine: paused", "velmorastine"}));
  EXPECT_EQ(w.icon.shown, (std::vector<bool>{true, false}));
  EXPECT_EQ(w.debug.lines,
            (std::vector<std::string>{"velmorastine: paused\n", "velmorastine: resumed\n"}));
  EXPECT_TRUE(w.profile.calls.size() == 2 * 130) << "a pause is never written to the file";
}

// A held-repeat button held through a pause: its fires that come due while
// paused, also those due while the resume menu was open, are never sent.
TEST(RunUtility, AHeldRepeatButtonDoesNotCatchUpAfterAPause) {
  World w({World::Choose(1300, IDM_PAUSE), {2000, 0x0111, IDM_PAUSE, 1500}, Quit(4500, 0)});
  w.profile.entries = {{"KEYCODE", "Button85", "13"}};
  w.di.Attach("board", "PC-DARTS USB");
  w.di.QueueRead("board", Press(85, 100));  // held to the end
  w.NoteMenuChoices();

  EXPECT_EQ(w.Run(), 0);

  const auto downs = Only(w.sim.trace, LoopEventKind::KeyDown);
  std::vector<Tick> ticks;
  for (const LoopEvent& e : downs) ticks.push_back(e.tick);
  ASSERT_GE(ticks.size(), 4u);
  // 200 and 1200 before the pause; then 3531 and every 333 ms on schedule.
  EXPECT_LT(ticks[0], 300u);
  EXPECT_LT(ticks[1], 1300u);
  EXPECT_GT(ticks[2], 3531u);
  for (std::size_t i = 3; i < ticks.size(); ++i)
    EXPECT_GT(ticks[i] - ticks[i - 1], 200u) << "no burst of late fires";
}

// Lost at the first poll; acquired again only after about 3 s.
TEST(RunUtility, ABoardLostAndBackGivesTwoBalloons) {
  constexpr HResult NotAcquired = static_cast<HResult>(0x8007000Cu);  // DIERR_NOTACQUIRED
  World w({Quit(5000, 0)});
  w.di.Attach("board", "PC-DARTS USB");
  w.di.Script("board.Acquire", StatusOk);
  w.di.Script("board.Acquire", StatusFail, 30);
  w.di.Script("board.Poll", NotAcquired, 31);

  EXPECT_EQ(w.Run(), 0);
  EXPECT_EQ(w.balloon.notices, (std::vector<BalloonNotice>{BalloonNotice::BoardDisconnected,
                                                           BalloonNotice::BoardConnected}));
  EXPECT_EQ(w.balloon.windows, std::vector<WindowHandle>(2, w.window.window));
}

TEST(RunUtility, AStartWithoutABoardShowsNoBalloon) {
  World w({Quit(3000, 0)});
  EXPECT_EQ(w.Run(), 0);
  EXPECT_EQ(w.tip.tips, std::vector<std::string>{"velmorastine: no dartboard"});
  EXPECT_TRUE(w.balloon.notices.empty());
}

TEST(RunUtility, AReloadFromTheMenuIsToldByABalloon) {
  struct Row {
    const char* note;
    bool fileExists;
    bool pathUsable;
    bool busy;
    std::vector<BalloonNotice> notices;
  };
  const Row rows[] = {
      {"the file read again", true, true, false, {BalloonNotice::SettingsReloaded}},
      {"the file missing", false, true, false, {BalloonNotice::BuiltInKeys}},
      {"no usable path", true, false, false, {BalloonNotice::BuiltInKeys}},
      {"a full-screen game", true, true, true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    World w({World::Choose(250, IDM_RELOAD_SETTINGS), Quit(500, 0)});
    w.di.Attach("board", "PC-DARTS");
    w.files.exists = row.fileExists;
    if (!row.pathUsable) w.module.path = std::string(600, 'a');
    w.notifications.busy = row.busy;
    w.NoteMenuChoices();
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.balloon.notices, row.notices);
  }
}

TEST(RunUtility, StartWithWindowsFromTheMenu) {
  World w({World::Choose(250, IDM_START_WITH_WINDOWS), Quit(500, 0)});
  w.module.path = "C:\\Darts\\velmorastine.exe";
  w.di.Attach("board", "PC-DARTS");
  bool checkedBefore = true;
  w.NoteMenuChoices(
      [&](std::uintptr_t) { checkedBefore = AsksStartsWithWindows(w.window.requests->menuState); });
  EXPECT_EQ(w.Run(), 0);
  EXPECT_FALSE(checkedBefore);
  EXPECT_EQ(w.logon.value, "\"C:\\Darts\\velmorastine.exe\"");
}

}  // namespace
