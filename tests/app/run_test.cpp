#include "app/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board_window/figures.h"
#include "fakes/board_records.h"
#include "fakes/fake_board_window.h"
#include "fakes/fake_cursor.h"
#include "fakes/fake_debug_output.h"
#include "fakes/fake_direct_input.h"
#include "fakes/fake_file_shell.h"
#include "fakes/fake_folder_files.h"
#include "fakes/fake_foreground.h"
#include "fakes/fake_loop.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "fakes/fake_run_at_logon.h"
#include "fakes/fake_run_ports.h"
#include "fakes/fake_start_up_alert.h"
#include "fakes/fake_tray_icon.h"
#include "res/resource.h"
#include "throws/throw_row.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace velmorastine {

namespace {

const auto Instance = reinterpret_cast<InstanceHandle>(0x400000);
const auto Previous = reinterpret_cast<InstanceHandle>(0x7000);
constexpr int ShowCommand = 10;

// Every service RunUtility reaches; the loop runs on the simulation.
struct World : FakeRunPorts {
  explicit World(std::vector<ScriptedMessage> messages) : sim(0, std::move(messages)) {
    window.profile = &profile;
    window.inputLog = &di.log;
    NoteMenuChoices();
  }

  int Run() {
    const EventHandle event = onArrival ? sim.signal.Event() : nullptr;
    const AppPlatform p = Wire({di, debug, board, sim, sim.keys, event});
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
      if (window.TakeReports(m) || m.message != 0x0111) return;
      if (beforeNoting) beforeNoting(m.wParam);
      window.Choose(static_cast<std::uint32_t>(m.wParam));
    };
  }

  // count darts at button 0, one poll down and the next up, after the
  // board is attached.
  void ThrowDarts(int count) {
    for (int dart = 0; dart < count; ++dart) {
      di.QueueRead("board", {Press(0)});
      di.QueueRead("board", {Lift(0)});
    }
  }

  FakeDirectInput di;
  LoopSim sim;
  FakeDebugOutput debug;
  FakeBoardWindow board;
  Settings settings = DefaultSettings();
  bool onArrival = false;  // the board's event given: read on arrival
};

struct StartUpFailure {
  const char* name;
  bool anotherInstance;
  HResult windowStatus;
  const char* failingInputCall;  // null: none
  HResult threadStatus;          // negative: the thread cannot be made
  int code;
  bool settingsLoaded, windowMade, inputSetUp;
  const char* report;  // the debug output's line, "" for none
  // The box: what failed and what to try (0: no box), and the call line's
  // parts.
  std::uint16_t what, advice;
  const char* call;
};

// A failing row shows its name.
void PrintTo(const StartUpFailure& row, std::ostream* out) { *out << row.name; }

class StartUpFailures : public ::testing::TestWithParam<StartUpFailure> {};

TEST_P(StartUpFailures, EndBeforeTheLoop) {
  const StartUpFailure& r = GetParam();
  World w({Quit(500, 9)});
  w.guard.another = r.anotherInstance;
  w.window.status = r.windowStatus;
  w.sim.thread.refuse = r.threadStatus;
  w.di.Attach("board", "PC-DARTS USB");
  if (r.failingInputCall) w.di.Script(r.failingInputCall, StatusFail);
  std::size_t linesAtBox = 0, goneAtBox = 0;
  w.alert.onShow = [&w, &linesAtBox, &goneAtBox] {
    linesAtBox = w.debug.lines.size();
    goneAtBox = w.window.destroyed.size();
  };

  EXPECT_EQ(w.Run(), r.code);
  EXPECT_EQ(w.guard.calls, 1);
  EXPECT_EQ(!w.profile.calls.empty(), r.settingsLoaded);
  EXPECT_EQ(w.window.calls, r.windowMade ? 1 : 0);
  EXPECT_EQ(w.window.runningCopyAsked, r.anotherInstance ? 1 : 0)
      << "a second copy asks the one that runs to show its board";
  EXPECT_EQ(!w.di.log.empty(), r.inputSetUp);
  // The loop is never entered: no message taken, no timer period.
  EXPECT_EQ(w.sim.pump.peeks, 0);
  EXPECT_TRUE(w.sim.trace.empty());
  // A failed set-up is left as it stands: nothing is released.
  EXPECT_TRUE(w.di.LogLines("di.Release").empty());
  // The step that failed, named with its status.
  const std::vector<std::string> report =
      *r.report ? std::vector<std::string>{r.report} : std::vector<std::string>{};
  EXPECT_EQ(w.debug.lines, report);

  // The player is told, once, after the debug line; a tray window that was
  // made has gone by then, and its icon with it.
  const bool windowWent = r.windowMade && r.windowStatus >= 0;
  EXPECT_EQ(w.window.destroyed,
            windowWent ? std::vector<WindowHandle>{w.window.window} : std::vector<WindowHandle>{});
  if (r.what == 0) {
    EXPECT_TRUE(w.alert.shown.empty()) << "no box";
    return;
  }
  ASSERT_EQ(w.alert.shown.size(), 1u);
  EXPECT_EQ(linesAtBox, 1u);
  EXPECT_EQ(goneAtBox, windowWent ? 1u : 0u);
  const StartUpNotice& box = w.alert.shown[0];
  EXPECT_EQ(box.what, r.what);
  EXPECT_EQ(box.advice, r.advice);
  EXPECT_STREQ(box.call, r.call);
  EXPECT_STREQ(box.status, "0x80004005");
}

const StartUpFailure StartUpFailureRows[] = {
    // a second instance leaves before the settings file, silently
    {"SecondInstance", true, StatusOk, nullptr, StatusOk, 0, false, false, false, "", 0, 0, ""},
    // no tray window: a failure, and no input set-up
    {"NoTrayWindow", false, StatusFail, nullptr, StatusOk, -1, true, true, false,
     "velmorastine: start-up failed: tray window creation returned 0x80004005\n",
     IDS_START_FAILED_TRAY_ICON, IDS_START_TRY_AGAIN, "tray window creation"},
    // the thread itself cannot be made: no set-up call is made
    {"ThreadCannotStart", false, StatusOk, nullptr, StatusFail, -1, true, true, false,
     "velmorastine: start-up failed: input thread start returned 0x80004005\n",
     IDS_START_FAILED_INPUT_THREAD, IDS_START_TRY_AGAIN, "input thread start"},
    {"DirectInput8CreateFails", false, StatusOk, "api.DirectInput8Create", StatusOk, -1, true, true,
     true, "velmorastine: start-up failed: DirectInput8Create returned 0x80004005\n",
     IDS_START_FAILED_DIRECTINPUT, IDS_START_TRY_AGAIN, "DirectInput8Create"},
    // a later set-up step fails
    {"KeyboardBufferSizeFails", false, StatusOk, "keyboard.SetDwordProperty", StatusOk, -1, true,
     true, true,
     "velmorastine: start-up failed: keyboard SetProperty(DIPROP_BUFFERSIZE) returned "
     "0x80004005\n",
     IDS_START_FAILED_DIRECTINPUT, IDS_START_TRY_AGAIN, "keyboard SetProperty(DIPROP_BUFFERSIZE)"},
    // the board's own set-up: the player is asked to plug it in again
    {"BoardFormatFails", false, StatusOk, "board.SetDataFormat", StatusOk, -1, true, true, true,
     "velmorastine: start-up failed: board SetDataFormat returned 0x80004005\n",
     IDS_START_FAILED_DARTBOARD, IDS_START_TRY_BOARD, "board SetDataFormat"},
};

INSTANTIATE_TEST_SUITE_P(RunUtility, StartUpFailures, ::testing::ValuesIn(StartUpFailureRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RunUtility, NormalRunUsesTheLoadedSettingsAndReleasesEverything) {
  World w({Quit(400, 5)});
  w.profile.entries.push_back({"CONFIG", "LoopTime", "50"});
  w.profile.entries.push_back({"KEYCODE", BoardButtons[0].keyName, "321"});
  w.di.Attach("board", "PC-DARTS USB");
  w.di.QueueRead("board", {Press(0)});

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
  EXPECT_EQ(w.debug.lines, std::vector<std::string>{"velmorastine: SI20 -> A (321) [KEYCODE]\n"})
      << "the dart, and nothing else";
}

// Polls land about every 102 ms; the reload is chosen between the second
// and the third, after the file was edited.
TEST(RunUtility, ReloadFromTheMenuSendsTheNewKeyFromTheNextDartOn) {
  World w({World::Choose(250, IDM_RELOAD_SETTINGS), Quit(500, 4)});
  w.profile.entries = {{"KEYCODE", "SI20", "65"}, {"KEYCODE", "T20", "7"}};
  w.di.Attach("board", "PC-DARTS USB");
  w.di.QueueRead("board", {Press(0)});
  w.di.QueueRead("board", {Lift(0)});
  w.di.QueueRead("board", {Press(0)});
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
  EXPECT_EQ(w.profile.Find("KEYCODE", "T20"), nullptr) << "and the file is left as it was";
  // The devices stay as they were set up: nothing is made or acquired again.
  EXPECT_EQ(w.di.LogLines("api.DirectInput8Create").size(), 1u);
  EXPECT_EQ(w.di.LogLines("board.Acquire").size(), 1u);
}

// The board window's model is told of each reload: the map it shows is
// found again by name, and one that is gone is no longer written to.
TEST(RunUtility, AReloadTellsTheBoardWindowWhichMapsThereAre) {
  World w({World::Choose(100, IDM_SHOW_BOARD), World::Choose(250, IDM_RELOAD_SETTINGS),
           World::Choose(300, IDM_RELOAD_SETTINGS), Quit(400)});
  w.profile.entries = {{"a.exe", "T20", "A"}, {"b.exe", "T20", "B"}};
  std::vector<std::string> shown;
  w.NoteMenuChoices([&](std::uintptr_t item) {
    if (item != IDM_RELOAD_SETTINGS || w.board.shown == nullptr) return;
    if (shown.empty()) {
      w.board.shown->SelectSection("b.exe");
      w.profile.entries.erase(w.profile.entries.begin());  // [a.exe] deleted by hand
    } else {
      shown.push_back(w.board.shown->ShownSection());
      w.profile.entries.clear();  // and then [b.exe]
    }
    shown.push_back(w.board.shown->ShownSection());
  });

  EXPECT_EQ(w.Run(), 0);
  ASSERT_NE(w.board.shown, nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"b.exe", "b.exe", "b.exe"}))
      << "the first reload keeps [b.exe] shown";
  EXPECT_STREQ(w.board.shown->ShownSection(), "KEYCODE");
  EXPECT_EQ(w.board.shown->Prompt(), BoardPrompt::MapGone);
  EXPECT_GE(w.board.refreshes, 2);
}

// The session's figures count every dart from the start, through a
// reload, but those thrown while paused. Polls land about every 102 ms: a
// dart's press and release each take one.
TEST(RunUtility, TheSessionsFiguresOutlastAReloadAndLeaveTheDartsOfThePauseOut) {
  World w({World::Choose(50, IDM_SHOW_BOARD), World::Choose(450, IDM_RELOAD_SETTINGS),
           World::Choose(650, IDM_PAUSE), World::Choose(850, IDM_PAUSE),
           World::Choose(1500, IDM_SHOW_BOARD), Quit(1600)});
  w.di.Attach("board", "PC-DARTS USB");
  // After the pause's dart, reads with nothing, for the resume's own.
  for (const int button : {24 /* T20 */, 29 /* T19 */, 0 /* SI20, reloaded */, 16 /* D20, paused */,
                           -1, 80 /* DBULL */}) {
    using Records = std::vector<BufferedInputRecord>;
    w.di.QueueRead("board", button < 0 ? Records{} : Records{Press(button)});
    w.di.QueueRead("board", button < 0 ? Records{} : Records{Lift(button)});
  }
  std::vector<std::int32_t> darts, points;
  w.NoteMenuChoices([&](std::uintptr_t item) {
    if (item != IDM_SHOW_BOARD || w.board.shown == nullptr) return;
    darts.push_back(w.board.shown->Figures()->darts);
    points.push_back(w.board.shown->Figures()->points);
  });

  EXPECT_EQ(w.Run(), 0);
  EXPECT_EQ(darts, (std::vector<std::int32_t>{4})) << "T20, T19, SI20 and DBULL";
  EXPECT_EQ(points, (std::vector<std::int32_t>{60 + 57 + 20 + 50}));
}

// Another program's WM_COMMAND is handled inside the peek, which takes no
// message: the reload is still served in that turn, before the next dart.
TEST(RunUtility, ReloadSentByAnotherProgramIsServedInTheTurnOfItsPeek) {
  World w({World::Send(150, IDM_RELOAD_SETTINGS), Quit(400)});
  w.profile.entries = {{"KEYCODE", "SI20", "65"}};
  w.di.Attach("board", "PC-DARTS USB");
  w.di.QueueRead("board", std::vector<BufferedInputRecord>{});
  w.di.QueueRead("board", {Press(0)});  // the second poll, about 50 ms later
  w.NoteMenuChoices([&w](std::uintptr_t) { w.profile.Find("KEYCODE", "SI20")->text = "66"; });

  EXPECT_EQ(w.Run(), 0);

  const auto downs = Only(w.sim.trace, LoopEventKind::KeyDown);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].value, 66);
  EXPECT_EQ(w.sim.pump.dispatches, 2) << "only the quit and the dart's report were taken";
}

// The window's menu item shows it; while it is in front a dart reaches it
// and sends nothing; once another program is in front the same dart is
// sent, and the window still hears of it.
TEST(RunUtility, BoardWindowInFrontTakesTheDartAndSendsNoKey) {
  World w({World::Choose(50, IDM_SHOW_BOARD), World::Choose(250, 0), Quit(500)});
  w.di.Attach("board", "PC-DARTS USB");
  w.di.QueueRead("board", {Press(24)});  // T20, about 102 ms in
  w.di.QueueRead("board", {Lift(24)});
  w.di.QueueRead("board", {Press(24)});
  w.board.inFront = true;
  w.NoteMenuChoices([&w](std::uintptr_t item) {
    if (item == 0) w.board.inFront = false;  // the player went back to the game
  });

  EXPECT_EQ(w.Run(), 0);

  ASSERT_EQ(w.board.shows, 1);
  ASSERT_NE(w.board.shown, nullptr);
  const auto downs = Only(w.sim.trace, LoopEventKind::KeyDown);
  ASSERT_EQ(downs.size(), 1u) << "only the dart thrown with the game in front";
  EXPECT_EQ(downs[0].value, 190);
  EXPECT_GT(downs[0].tick, 250u);
  ASSERT_EQ(w.board.darts.size(), 2u) << "each dart repaints the window";
  EXPECT_EQ(w.board.darts[0].button, 24);
  EXPECT_EQ(w.board.darts[0].fate, DartFate::BoardWindowInFront);
  EXPECT_EQ(w.board.darts[1].fate, DartFate::Sent);
  EXPECT_EQ(w.board.closes, 1) << "the window goes at shutdown";
}

// Any window of the utility's own process in front takes no dart: the
// hidden tray window (where an Alt would start its keyboard menu) as the
// board window does; nor does an editor showing the settings file, where
// the dart would type into the player's settings. Polls land about every
// 102 ms.
TEST(RunUtility, AWindowOfOursOrTheSettingsFileInFrontTakesNoDart) {
  World w({{450, 0x8001, 1}, {650, 0x8001, 0}, Quit(1100)});
  w.sim.pump.handler = [&w](const ScriptedMessage& m) {
    if (m.message == 0x8001) w.board.inFront = m.wParam != 0;
  };
  const auto game = reinterpret_cast<WindowHandle>(0x10);
  const auto tray = reinterpret_cast<WindowHandle>(0x2000);
  const auto boardWindow = reinterpret_cast<WindowHandle>(0x30);
  FakeForeground::Program p;
  p.processId = 1, p.path = "C:\\g\\game.exe";
  w.foreground.windows[game] = p;
  p.processId = w.foreground.ownProcessId, p.path = "C:\\v\\velmorastine.exe";
  w.foreground.windows[tray] = p;
  w.foreground.windows[boardWindow] = p;
  const auto editor = reinterpret_cast<WindowHandle>(0x40);
  p.processId = 2, p.path = "C:\\w\\notepad.exe", p.title = "*VELMORASTINE.INI - Notepad";
  w.foreground.windows[editor] = p;
  w.foreground.turns = {game, tray, boardWindow, game, editor};
  w.di.Attach("board", "PC-DARTS USB");
  w.ThrowDarts(5);

  EXPECT_EQ(w.Run(), 0);

  EXPECT_EQ(Only(w.sim.trace, LoopEventKind::KeyDown).size(), 2u) << "the game's two darts";
  EXPECT_EQ(
      w.debug.lines,
      (std::vector<std::string>{
          "velmorastine: SI20 -> O (79) [KEYCODE]\n",
          "velmorastine: SI20 -> O (79) [KEYCODE] not sent: velmorastine's own window is in "
          "front\n",
          "velmorastine: SI20 -> O (79) [KEYCODE] not sent: the board window is in front\n",
          "velmorastine: SI20 -> O (79) [KEYCODE]\n",
          "velmorastine: SI20 -> O (79) [KEYCODE] not sent: the settings file is in front\n"}));
}

TEST(RunUtility, HeldRepeatButtonKeepsItsScheduleAcrossAReload) {
  auto run = [](bool reload) {
    std::vector<ScriptedMessage> messages;
    if (reload) messages.push_back(World::Choose(1250, IDM_RELOAD_SETTINGS));
    messages.push_back(Quit(2400));
    World w(messages);
    w.profile.entries = {{"KEYCODE", "Button85", "13"}};
    w.di.Attach("board", "PC-DARTS USB");
    w.di.QueueRead("board", {Press(85, 100)});  // held to the end
    w.NoteMenuChoices([&w](std::uintptr_t) {
      w.profile.entries.push_back({"CONFIG", "KeyOnTime", "10"});
    });
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.profile.ReadsOf("KEYCODE"), reload ? 2u : 1u) << "the reload read";
    return KeyEvents(w.sim.trace);
  };
  const auto plain = run(false);
  const auto reloaded = run(true);
  // First 100 ms after the press, then 1000 ms later, then every 333 ms.
  ASSERT_EQ(Only(plain, LoopEventKind::KeyDown).size(), 5u);
  EXPECT_EQ(plain[0].value, 13);
  EXPECT_EQ(reloaded, plain) << "the same strokes at the same ticks";
}

// Darts in turn to a game with a map, a program without one and a browser
// whose title has a map; between them a reload edits the game's map.
TEST(RunUtility, EachDartTakesTheMapOfTheWindowInFrontAtItsStroke) {
  World w({World::Choose(650, IDM_RELOAD_SETTINGS), Quit(1000)});
  w.profile.LoadText(
      "[KEYCODE]\nSI20=65\n[Game.exe]\nSI20=66\nKeyOnTime=50\n"
      "[title:Darts Online]\nSI20=67\n");
  const auto game = reinterpret_cast<WindowHandle>(0x10);
  const auto notepad = reinterpret_cast<WindowHandle>(0x20);
  const auto browser = reinterpret_cast<WindowHandle>(0x30);
  FakeForeground::Program p;
  p.processId = 1, p.path = "C:\\g\\game.exe", p.title = "Game";
  w.foreground.windows[game] = p;
  p.processId = 2, p.path = "C:\\w\\notepad.exe", p.title = "Untitled";
  w.foreground.windows[notepad] = p;
  p.processId = 3, p.path = "C:\\w\\browser.exe", p.title = "Play - darts online";
  w.foreground.windows[browser] = p;
  w.foreground.turns = {game, notepad, browser, game};
  w.di.Attach("board", "PC-DARTS USB");
  w.ThrowDarts(4);
  w.NoteMenuChoices([&w](std::uintptr_t) { w.profile.Find("Game.exe", "SI20")->text = "68"; });

  EXPECT_EQ(w.Run(), 0);

  const auto keys = KeyEvents(w.sim.trace);
  ASSERT_EQ(keys.size(), 8u);
  std::vector<std::int64_t> downs;
  for (const LoopEvent& e : Only(keys, LoopEventKind::KeyDown)) downs.push_back(e.value);
  EXPECT_EQ(downs, (std::vector<std::int64_t>{66, 65, 67, 68}))
      << "the game's map, [KEYCODE], the title's map, the game's edited map";
  EXPECT_GT(keys[1].tick - keys[0].tick, 50u) << "the game's own hold";
  EXPECT_LT(keys[3].tick - keys[2].tick, 50u) << "[CONFIG]'s hold elsewhere";
  // Each dart's line names the map that served it.
  ASSERT_EQ(w.debug.lines.size(), 4u);
  EXPECT_NE(w.debug.lines[0].find("[Game.exe]"), std::string::npos) << w.debug.lines[0];
  EXPECT_NE(w.debug.lines[1].find("[KEYCODE]"), std::string::npos) << w.debug.lines[1];
  EXPECT_NE(w.debug.lines[2].find("[title:"), std::string::npos) << w.debug.lines[2];
}

// A program at a higher level still gets its stroke; the tip says so until
// a stroke goes to a program that is not, and the debug output once.
TEST(RunUtility, AGameRunAsAdministratorIsSaidOnTheTip) {
  World w({Quit(800)});
  const auto admin = reinterpret_cast<WindowHandle>(0x10);
  const auto user = reinterpret_cast<WindowHandle>(0x20);
  FakeForeground::Program p;
  p.processId = 1, p.path = "C:\\g\\admin.exe", p.facts = ProcessFacts{true, true, false, 0};
  w.foreground.windows[admin] = p;
  p.processId = 2, p.path = "C:\\g\\user.exe", p.facts = ProcessFacts{true, true, true, 0x2000};
  w.foreground.windows[user] = p;
  w.foreground.turns = {admin, admin, user};
  w.di.Attach("board", "PC-DARTS USB");
  w.ThrowDarts(3);

  EXPECT_EQ(w.Run(), 0);

  EXPECT_EQ(Only(w.sim.trace, LoopEventKind::KeyDown).size(), 3u) << "every stroke sent";
  EXPECT_EQ(w.icon.tips,
            (std::vector<std::string>{"velmorastine: game runs as administrator", "velmorastine"}));
  // Once for the program, beside each dart's own line.
  std::vector<std::string> told;
  for (const std::string& line : w.debug.lines)
    if (line.find(" -> ") == std::string::npos) told.push_back(line);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].find("velmorastine: admin.exe runs as administrator"), 0u);
}

// The maps folder is read at start and at each reload, and never written:
// neither the start's write-back, nor a reload that finds no file and
// writes one, nor "Open settings file" writing a missing file, reach it.
TEST(RunUtility, NoWriteEverReachesTheMapsFolder) {
  World w({World::Choose(150, IDM_RELOAD_SETTINGS), World::Choose(300, IDM_OPEN_SETTINGS),
           Quit(500, 0)});
  w.files.exists = false;
  w.files.opens = false;
  w.folders.names = {{"game2.ini"}, {"shared.ini"}};
  w.profile.LoadText("[game2.exe]\nSI20=66\n");
  w.di.Attach("board", "PC-DARTS USB");
  w.NoteMenuChoices();

  EXPECT_EQ(w.Run(), 0);

  EXPECT_EQ(w.folders.listed.size(), 2u) << "at the start and at the reload";
  EXPECT_EQ(w.folders.readsAsked.size(), 4u);
  std::size_t writes = 0;
  for (const FakeProfileStore::Call& call : w.profile.calls) {
    if (!call.isWrite) continue;
    ++writes;
    EXPECT_EQ(call.path.find("\\maps\\"), std::string::npos) << call.path;
  }
  EXPECT_EQ(writes, 3 * 130u) << "the start, the reload and the open each wrote the file";
}

TEST(RunUtility, OpenFromTheMenuWritesAMissingFileThenOpensIt) {
  World w({World::Choose(150, IDM_OPEN_SETTINGS), Quit(400, 2)});
  w.module.path = "C:\\darts\\velmorastine.exe";
  w.files.exists = false;
  w.files.opens = false;  // no program for it: the utility runs on
  w.di.Attach("board", "PC-DARTS USB");
  w.di.QueueRead("board", std::vector<BufferedInputRecord>{});
  w.di.QueueRead("board", std::vector<BufferedInputRecord>{});
  w.di.QueueRead("board", {Press(0)});  // the third poll, after the open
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

// A flood of menu commands (posted by another program, say): each kind of
// request is served once between two polls, so a thousand reloads cost a
// few, the board is read all along, and the last request is not lost.
TEST(RunUtility, RequestsOfAFloodAreServedOnceBetweenTwoPolls) {
  // Device changes come as the system's notice, not a menu item (0).
  const struct {
    std::uintptr_t item;
    const char* note;
    bool withBoard;  // a board serves darts throughout; else none is ever found
  } rows[] = {
      {IDM_RELOAD_SETTINGS, "reloads", true},
      {IDM_OPEN_SETTINGS, "opens", true},
      {IDM_PAUSE, "pauses and resumes", true},
      {IDM_START_WITH_WINDOWS, "start-with-Windows toggles", true},
      {0, "device changes, each a search while no board is there", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    std::vector<ScriptedMessage> messages;
    for (int i = 0; i < 1000; ++i) {
      ScriptedMessage m = World::Choose(50, r.item);
      m.dispatchCost = i % 2;  // 500 ms of flood in all
      messages.push_back(m);
    }
    messages.push_back(Quit(1000));
    World w(messages);
    if (r.withBoard) {
      w.di.Attach("board", "PC-DARTS USB");
      for (int i = 0; i < 12; ++i) w.di.QueueRead("board", {Press(i % 2 == 0 ? 0 : 1)});
    }
    w.NoteMenuChoices([&w, &r](std::uintptr_t) {
      if (r.item == 0) w.window.requests->Note(TrayRequest::DevicesChanged);
    });

    EXPECT_EQ(w.Run(), 0);

    const std::size_t polls = r.withBoard ? w.di.LogLines("board.GetDeviceData").size()
                                          : w.di.LogLines("keyboard.GetDeviceData").size();
    std::size_t served = 0;
    switch (r.item) {
      case IDM_RELOAD_SETTINGS:
        served = w.profile.ReadsOf("KEYCODE") - 1;
        break;
      case IDM_OPEN_SETTINGS:
        served = w.files.opened.size();
        break;
      case IDM_PAUSE:
        for (const std::string& line : w.debug.lines)
          served += line == "velmorastine: paused\n" || line == "velmorastine: resumed\n";
        break;
      case IDM_START_WITH_WINDOWS:
        served = static_cast<std::size_t>(w.logon.writes + w.logon.deletes);
        break;
      default:
        served = w.di.LogLines("di.EnumDevices").size() - 1;  // the start-up's own search
        break;
    }
    EXPECT_GE(served, 1u);
    EXPECT_LE(served, polls + 1) << "at most one a poll";
    EXPECT_LE(served, 50u) << "not one a message";
    if (r.item != IDM_PAUSE && r.withBoard) {
      EXPECT_EQ(Only(w.sim.trace, LoopEventKind::KeyDown).size(), 12u)
          << "every dart of the flood arrives";
    }
  }
}

// Read on arrival polls seldom; a request noted again after it was served
// waits for the next poll, which then comes at the fixed pace: two reloads
// in a row are both served within LoopTime, not at the next second.
TEST(RunUtility, ARequestThatWaitsForAPollBringsTheFixedPaceBack) {
  World w(
      {World::Choose(50, IDM_RELOAD_SETTINGS), World::Choose(60, IDM_RELOAD_SETTINGS), Quit(400)});
  w.onArrival = true;
  w.NoteMenuChoices();
  EXPECT_EQ(w.Run(), 0);
  EXPECT_EQ(w.profile.ReadsOf("KEYCODE") - 1, 2u) << "both reloads served";
  EXPECT_EQ(w.icon.notices.size(), 2u);
}

TEST(RunUtility, BoardLostAndFoundAgainAreReported) {
  World w({Quit(400, 0)});
  w.di.Attach("board", "PC-DARTS USB");
  // Set-up acquires; the first two polls find the board not acquired, and
  // only the second re-acquire works.
  w.di.Script("board.Acquire", StatusOk);
  w.di.Script("board.Acquire", StatusFail);
  w.di.Script("board.Poll", StatusNotAcquired, 2);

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
    if (w.window.TakeReports(m) || m.message != DeviceChange) return;
    if (w.di.Device("board") == nullptr) {
      w.di.Attach("board", "PC-DARTS");
      w.di.QueueRead("board", {Press(0)});
    }
    ASSERT_NE(w.window.requests, nullptr);
    // The record lives only while RunUtility runs, so it is looked at here:
    // the first change was served before the second arrives.
    EXPECT_FALSE((*w.window.requests)[TrayRequest::DevicesChanged]) << "served";
    (*w.window.requests)[TrayRequest::DevicesChanged] = true;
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
  EXPECT_EQ(w.icon.tips, (std::vector<std::string>{"velmorastine: no dartboard", "velmorastine"}));
  EXPECT_EQ(w.icon.tipWindows, std::vector<WindowHandle>(2, w.window.window));
  // The debug output says the same.
  EXPECT_EQ(w.debug.lines, (std::vector<std::string>{"velmorastine: no dartboard\n",
                                                     "velmorastine: dartboard ready\n",
                                                     "velmorastine: SI20 -> O (79) [KEYCODE]\n"}));
}

// Each dart is one line of the debug output; a code that names no key
// makes no key call, and a name in the file that names no key is told once
// at start-up.
TEST(RunUtility, EachDartIsToldAndACodeThatNamesNoKeySendsNothing) {
  World w({Quit(700, 0)});
  w.profile.entries = {{"CONFIG", "LoopTime", "20"}, {"KEYCODE", "T20", "a"},
                       {"KEYCODE", "T12", "0"},      {"KEYCODE", "D20", "256"},
                       {"KEYCODE", "T19", "Foo"},    {"KEYCODE", "DBULL", "263"}};
  w.di.Attach("board", "PC-DARTS USB");
  for (const int button :
       {24 /* T20 */, 25 /* T12 */, 16 /* D20 */, 29 /* T19 */, 80 /* DBULL */}) {
    w.di.QueueRead("board", {Press(button)});
    w.di.QueueRead("board", {Lift(button)});
  }

  EXPECT_EQ(w.Run(), 0);

  const auto downs = Only(w.sim.trace, LoopEventKind::KeyDown);
  ASSERT_EQ(downs.size(), 3u) << "T12 and D20 make no key call";
  EXPECT_EQ(downs[0].value, 65);
  EXPECT_EQ(downs[1].value, 117) << "T19 keeps its built-in F6";
  EXPECT_EQ(downs[2].value, 7) << "263's low byte";
  EXPECT_EQ(w.sim.keys.strokes.size(), 6u);
  EXPECT_EQ(w.debug.lines,
            (std::vector<std::string>{
                "velmorastine: T19=Foo names no key; T19 keeps its built-in F6 (117)\n",
                "velmorastine: T20 -> A (65) [KEYCODE]\n",
                "velmorastine: T12 -> no key (0) [KEYCODE]\n",
                "velmorastine: D20 -> no key (256) [KEYCODE]\n",
                "velmorastine: T19 -> F6 (117)\n",  // Foo gives nothing: the built-in key
                "velmorastine: DBULL -> key 7 (263) [KEYCODE]\n",
            }));
}

// Each dart and each press of a control button is a row of the month's
// file, written as its report is taken, and the file closes with the run;
// Throws=0 writes nothing, not even the folder.
TEST(RunUtility, EachDartAndControlButtonIsARowOfTheThrowLog) {
  const std::string file = "C:\\velmorastine\\throws\\2027-01.csv";
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "Throws=1" : "Throws=0");
    World w({Quit(1200, 0)});
    if (!on) w.profile.entries = {{"LOG", "Throws", "0"}};
    w.di.Attach("board", "PC-DARTS USB");
    for (const int button : {24 /* T20 */, 88 /* UP */, 84 /* off the face */, 80 /* DBULL */}) {
      w.di.QueueRead("board", {Press(button)});
      w.di.QueueRead("board", {Lift(button)});
    }

    EXPECT_EQ(w.Run(), 0);

    if (!on) {
      EXPECT_TRUE(w.throwLog.calls.empty());
      EXPECT_TRUE(w.folders.made.empty());
      continue;
    }
    EXPECT_EQ(w.folders.made, std::vector<std::string>{"C:\\velmorastine\\throws"});
    EXPECT_EQ(w.throwLog.files[file],
              std::string(ThrowFileStart) +
                  "2027-01-03T09:30:00.000+01:00,T20,20,Triple,3,60,.,190,,KEYCODE,sent\r\n"
                  "2027-01-03T09:30:00.000+01:00,UP,0,Button,0,0,,0,,KEYCODE,not sent: no key\r\n"
                  "2027-01-03T09:30:00.000+01:00,DBULL,25,Double,2,50,F8,119,,KEYCODE,sent\r\n");
    const std::vector<std::string>& calls = w.throwLog.calls;
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "open " + file) << "opened for the first row";
    EXPECT_EQ(calls[1].rfind("append ", 0), 0u) << "the first row as its report came";
    EXPECT_GT(calls.size(), 4u) << "a write for each report taken";
    EXPECT_EQ(calls.back(), "close") << "closed with the run";
  }
}

TEST(RunUtility, ABoardFoundAtStartUpLeavesTheTipAsTheIconWasAdded) {
  World w({Quit(500, 0)});
  w.di.Attach("board", "PC-DARTS");
  EXPECT_EQ(w.Run(), 0);
  EXPECT_TRUE(w.icon.tips.empty());
  EXPECT_TRUE(w.icon.notices.empty()) << "a start with its board is the normal case";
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
    // What the board queued while the resume menu was open, two darts
    // that each take a pass, then a dart after it.
    w.di.QueueRead("board", Press(2));
    w.di.QueueRead("board", {Lift(2), Press(1)});
    w.di.QueueRead("board", Lift(1));
    w.di.QueueRead("board", Press(3));
  });

  EXPECT_EQ(w.Run(), 0);

  std::vector<std::int64_t> sent;
  for (const LoopEvent& e : Only(w.sim.trace, LoopEventKind::KeyDown)) sent.push_back(e.value);
  EXPECT_EQ(sent, (std::vector<std::int64_t>{65, 68})) << "before the pause and after it";
  EXPECT_EQ(w.icon.tips, (std::vector<std::string>{"velmorastine: paused", "velmorastine"}));
  EXPECT_EQ(w.icon.shown, (std::vector<bool>{true, false}));
  EXPECT_EQ(w.debug.lines,
            (std::vector<std::string>{
                "velmorastine: SI20 -> A (65) [KEYCODE]\n", "velmorastine: paused\n",
                "velmorastine: SI12 -> B (66) [KEYCODE] not sent: paused\n",
                "velmorastine: resumed\n", "velmorastine: SI08 -> D (68) [KEYCODE]\n"}))
      << "a dart of the pause is told as not sent; what came while the menu was open, not at all";
  EXPECT_EQ(w.profile.Writes(), 130u) << "a pause is never written to the file";
}

// The resume reads what the board queued while paused: a board it finds
// gone is told then, not at the next read, which on arrival, with no board
// left, comes only a second later. The board is pulled and the system's
// notice comes as the resume is chosen.
TEST(RunUtility, ABoardTheResumeFindsGoneIsToldAtOnce) {
  constexpr HResult InputLost = static_cast<HResult>(0x8007001Eu);  // DIERR_INPUTLOST
  constexpr HResult Unplugged = static_cast<HResult>(0x80040209u);  // DIERR_UNPLUGGED
  World w({World::Choose(250, IDM_PAUSE), World::Choose(700, IDM_PAUSE), Quit(900, 0)});
  w.onArrival = true;
  w.di.Attach("board", "PC-DARTS USB");
  bool resuming = false;
  w.NoteMenuChoices([&](std::uintptr_t item) {
    if (item != IDM_PAUSE) return;
    if (!resuming) {
      resuming = true;
      return;
    }
    w.di.Detach("board");
    w.di.Script("board.Poll", InputLost, -1);
    w.di.Script("board.Acquire", Unplugged, -1);
    (*w.window.requests)[TrayRequest::DevicesChanged] = true;
  });

  EXPECT_EQ(w.Run(), 0);

  EXPECT_EQ(w.debug.lines,
            (std::vector<std::string>{"velmorastine: paused\n", "velmorastine: no dartboard\n",
                                      "velmorastine: resumed\n"}));
  EXPECT_EQ(w.icon.tips, (std::vector<std::string>{"velmorastine: paused", "velmorastine",
                                                   "velmorastine: no dartboard"}));
}

// Darts read on arrival and still waiting for their key: a board found
// lost by the read that closes their window takes them with it, since no
// key goes out while no board is ready; and a dart read while paused is
// not sent once the pause ends before its key is due.
TEST(RunUtility, AWaitingDartIsNotTypedOnceTheBoardIsLostOrAfterThePause) {
  constexpr HResult InputLost = static_cast<HResult>(0x8007001Eu);  // DIERR_INPUTLOST
  constexpr HResult Unplugged = static_cast<HResult>(0x80040209u);  // DIERR_UNPLUGGED
  {
    SCOPED_TRACE("the board lost");
    World w({{150, 0x0400, 0}, Quit(600, 0)});
    w.onArrival = true;
    w.profile.entries = {{"CONFIG", "LoopTime", "250"}, {"CONFIG", "SettleTime", "200"}};
    w.di.Attach("board", "PC-DARTS USB");
    w.sim.signal.setTimes = {100};
    w.di.QueueRead("board", Press(0, 100));
    w.sim.pump.handler = [&w](const ScriptedMessage& m) {
      if (w.window.TakeReports(m) || m.message != 0x0400) return;
      w.di.Detach("board");
      w.di.Script("board.Poll", InputLost, -1);
      w.di.Script("board.Acquire", Unplugged, -1);
    };
    EXPECT_EQ(w.Run(), 0);
    EXPECT_TRUE(Only(w.sim.trace, LoopEventKind::KeyDown).empty());
    EXPECT_EQ(w.debug.lines, (std::vector<std::string>{"velmorastine: dartboard lost\n"}));
  }
  {
    SCOPED_TRACE("read while paused, due after the resume");
    World w({World::Choose(50, IDM_PAUSE), World::Choose(250, IDM_PAUSE), Quit(600, 0)});
    w.onArrival = true;
    w.profile.entries = {{"CONFIG", "LoopTime", "100"}, {"CONFIG", "SettleTime", "100"}};
    w.di.Attach("board", "PC-DARTS USB");
    w.sim.signal.setTimes = {200};
    w.di.QueueRead("board", Press(0, 200));
    w.NoteMenuChoices();
    EXPECT_EQ(w.Run(), 0);
    EXPECT_TRUE(Only(w.sim.trace, LoopEventKind::KeyDown).empty());
    EXPECT_EQ(w.debug.lines,
              (std::vector<std::string>{"velmorastine: paused\n", "velmorastine: resumed\n",
                                        "velmorastine: SI20 -> O (79) [KEYCODE] "
                                        "not sent: paused\n"}));
  }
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
  EXPECT_EQ(w.icon.notices, (std::vector<BalloonNotice>{BalloonNotice::BoardDisconnected,
                                                        BalloonNotice::BoardConnected}));
  EXPECT_EQ(w.icon.balloonWindows, std::vector<WindowHandle>(2, w.window.window));
}

TEST(RunUtility, AStartWithoutABoardShowsNoBalloon) {
  World w({Quit(3000, 0)});
  EXPECT_EQ(w.Run(), 0);
  EXPECT_EQ(w.icon.tips, std::vector<std::string>{"velmorastine: no dartboard"});
  EXPECT_TRUE(w.icon.notices.empty());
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
    w.icon.busy = row.busy;
    w.NoteMenuChoices();
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.icon.notices, row.notices);
  }
}

// The balloon of a reload counts the problems that reload found, afresh:
// two after the file gained a second mistake, none once it was mended.
TEST(RunUtility, AReloadsBalloonCountsTheProblemsItFound) {
  World w({World::Choose(250, IDM_RELOAD_SETTINGS), World::Choose(450, IDM_RELOAD_SETTINGS),
           World::Choose(650, IDM_RELOAD_SETTINGS), Quit(800, 0)});
  w.profile.LoadText("[KEYCODE]\nSI20=Foo\n");
  const char* const files[] = {"[KEYCODE]\nSI20=Foo\n[CONFIG]\nKeyOnTime=abc\n", "",
                               "[KEYCODE]\nSI20=Bar\n"};
  int reloads = 0;
  w.NoteMenuChoices([&](std::uintptr_t) {
    w.profile.entries.clear();
    w.profile.sections.clear();
    w.profile.LoadText(files[reloads++]);
  });
  w.di.Attach("board", "PC-DARTS");

  EXPECT_EQ(w.Run(), 0);

  EXPECT_EQ(w.icon.notices,
            (std::vector<BalloonNotice>{BalloonNotice::SettingsReloadedWithProblems,
                                        BalloonNotice::SettingsReloaded,
                                        BalloonNotice::SettingsReloadedWithAProblem}));
  EXPECT_EQ(w.icon.counts, (std::vector<int>{2, 0, 1}));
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

}  // namespace velmorastine

namespace velmorastine {

namespace {

// A message of the test's own, dispatched at its time: a client of the
// live feed connects and asks for the WebSocket.
constexpr std::uint32_t FeedClientConnects = 0x8100;

// A client of the feed connects and sends its handshake.
FakeSockets::Client& ConnectFeedClient(World& w) {
  FakeSockets::Client& client = w.sockets.Connect();
  w.window.SocketEvent(w.sockets.listener, SocketAccept);
  client.toServer =
      "GET /api/events HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
      "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
      "Sec-WebSocket-Version: 13\r\n\r\n";
  w.window.SocketEvent(client.socket, SocketRead);
  return client;
}

TEST(RunUtility, TheLiveFeedServesTheDartsAndAReloadMovesItsPort) {
  World w({{100, FeedClientConnects, 0}, World::Choose(450, IDM_RELOAD_SETTINGS), Quit(600)});
  w.profile.entries = {{"FEED", "Port", "3180"}};
  w.di.Attach("board", "PC-DARTS USB");
  w.ThrowDarts(2);
  FakeSockets::Client* client = nullptr;
  w.sim.pump.handler = [&](const ScriptedMessage& m) {
    if (m.message == FeedClientConnects) {
      client = &ConnectFeedClient(w);
      return;
    }
    if (w.window.TakeReports(m) || m.message != 0x0111) return;
    w.profile.Find("FEED", "Port")->text = "4000";
    w.window.Choose(static_cast<std::uint32_t>(m.wParam));
  };

  EXPECT_EQ(w.Run(), 0);
  EXPECT_EQ(w.sockets.listens, 2);
  EXPECT_EQ(w.sockets.listenedPort, 4000);
  EXPECT_EQ(w.sockets.listenedWindow, w.window.window) << "its events go to the tray window";
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->closed) << "the reload's new port lets the client go";
  const std::string& got = client->fromServer;
  EXPECT_EQ(got.rfind("HTTP/1.1 101 Switching Protocols\r\n", 0), 0u);
  std::size_t darts = 0;
  for (std::size_t at = 0; (at = got.find("\"Throw detected\"", at)) != std::string::npos; ++at)
    ++darts;
  EXPECT_EQ(darts, 2u) << got;
  for (const char* line : {"velmorastine: the live feed serves http://127.0.0.1:3180/\n",
                           "velmorastine: the live feed serves http://127.0.0.1:4000/\n"})
    EXPECT_NE(std::find(w.debug.lines.begin(), w.debug.lines.end(), line), w.debug.lines.end())
        << line;
  EXPECT_EQ(w.profile.Find("FEED", "Origins"), nullptr) << "nothing of [FEED] is written";
}

TEST(RunUtility, AHandshakeTheSystemCannotHashIsOneDebugLine) {
  World w({{100, FeedClientConnects, 0}, Quit(300)});
  w.profile.entries = {{"FEED", "Port", "3180"}};
  w.sockets.hashFailure = SystemFailure("CryptCreateHash", 87);
  FakeSockets::Client* client = nullptr;
  w.sim.pump.handler = [&](const ScriptedMessage& m) {
    if (m.message == FeedClientConnects) client = &ConnectFeedClient(w);
  };
  EXPECT_EQ(w.Run(), 0);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->fromServer.rfind("HTTP/1.1 500 Internal Server Error\r\n", 0), 0u);
  EXPECT_EQ(std::count(w.debug.lines.begin(), w.debug.lines.end(),
                       "velmorastine: a client of the live feed was refused: CryptCreateHash "
                       "returned 87\n"),
            1);
}

TEST(RunUtility, ALiveFeedThatCannotServeIsAProblemAndOneDebugLine) {
  struct Row {
    const char* port;
    Failure failure;
    int listens;
    const char* line;  // "" for none
  } rows[] = {
      {"3180", SystemFailure("bind", SocketAddressInUse), 2,
       "velmorastine: the live feed on port 3180 is off: bind returned 10048\n"},
      {"3180", SystemFailure("WSAAsyncSelect", 10022), 2,
       "velmorastine: the live feed on port 3180 is off: WSAAsyncSelect returned 10022\n"},
      {"80", NoFailure, 0,
       "velmorastine: [FEED] Port=80 is not 0 or a port from 1024 to 65535; the feed is off\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    World w({World::Choose(250, IDM_RELOAD_SETTINGS), Quit(400)});
    w.profile.entries = {{"FEED", "Port", r.port}};
    w.sockets.listenFailure = r.failure;
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.sockets.listens, r.listens) << "tried at the start and again at the reload";
    EXPECT_EQ(std::count(w.debug.lines.begin(), w.debug.lines.end(), r.line), 2);
    ASSERT_FALSE(w.icon.counts.empty());
    EXPECT_EQ(w.icon.counts.back(), 1) << "the reload's balloon counts the problem";
  }
}

}  // namespace

}  // namespace velmorastine
