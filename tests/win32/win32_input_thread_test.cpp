// The input thread against the real calls: where Begin, the turns and End
// run, what ends each wait, the report message it posts, and Join's bound.
#include <gtest/gtest.h>
#include <windows.h>
// timeGetTime, left out of <windows.h> by WIN32_LEAN_AND_MEAN.
#include <mmsystem.h>

#include <cstddef>
#include <vector>

#include "platform/win32/win32_platform.h"
#include "test_window.h"
#include "testboard/locked.h"

namespace velmorastine {

namespace {

constexpr UINT ReportMessage = WM_APP + 7;
// How long a test waits for what must come at once: generous, for a busy
// machine that runs several Wine cases side by side.
constexpr DWORD Bound = 20000;
// A wait that only something other than its timeout can end within Bound.
constexpr std::uint32_t LongWait = 60000;
constexpr InputWait Stop = {0, false, true};

// One turn as the work saw it.
struct SeenTurn {
  WaitEnd ended;
  DWORD thread;
  DWORD at;  // timeGetTime
};

// A work that answers Begin with the status it is given and each turn with
// the next of its waits, then stop; it notes the thread and the time of
// each call. The test reads what it noted from its own thread.
class ScriptedWork final : public InputWork {
 public:
  ScriptedWork(HResult begin, std::vector<InputWait> waits)
      : begin_(begin), waits_(waits), turned_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
    InitializeCriticalSection(&lock_);
  }
  ~ScriptedWork() {
    CloseHandle(turned_);
    DeleteCriticalSection(&lock_);
  }
  ScriptedWork(const ScriptedWork&) = delete;
  ScriptedWork& operator=(const ScriptedWork&) = delete;

  HResult Begin() override {
    const Locked locked(lock_);
    beganOn_ = GetCurrentThreadId();
    priority_ = GetThreadPriority(GetCurrentThread());
    // Long enough for a Start that did not wait to be caught returning.
    Sleep(30);
    begun_ = true;
    return begin_;
  }
  InputWait Turn(WaitEnd ended) override {
    InputWait next = Stop;
    InputThread* wakes = nullptr;
    {
      const Locked locked(lock_);
      turns_.push_back(SeenTurn{ended, GetCurrentThreadId(), timeGetTime()});
      if (!stopNow_ && turns_.size() <= waits_.size()) next = waits_[turns_.size() - 1];
      wakes = wakesWindow_;
    }
    if (wakes != nullptr) wakes->WakeWindow();
    SetEvent(turned_);
    return next;
  }
  void End() override {
    const Locked locked(lock_);
    endedOn_ = GetCurrentThreadId();
  }

  // Each turn also wakes the window side through thread.
  void WakeWindowFrom(InputThread& thread) {
    const Locked locked(lock_);
    wakesWindow_ = &thread;
  }
  // The next turn says stop, whatever the script holds.
  void StopNow() {
    const Locked locked(lock_);
    stopNow_ = true;
  }
  // Waits up to Bound for the thread's count-th turn.
  bool WaitForTurns(std::size_t count) {
    const DWORD start = GetTickCount();
    while (Turns().size() < count) {
      const DWORD spent = GetTickCount() - start;
      if (spent >= Bound) return false;
      WaitForSingleObject(turned_, Bound - spent);
    }
    return true;
  }

  std::vector<SeenTurn> Turns() {
    const Locked locked(lock_);
    return turns_;
  }
  bool Begun() {
    const Locked locked(lock_);
    return begun_;
  }
  DWORD BeganOn() {
    const Locked locked(lock_);
    return beganOn_;
  }
  int Priority() {
    const Locked locked(lock_);
    return priority_;
  }
  DWORD EndedOn() {
    const Locked locked(lock_);
    return endedOn_;
  }

 private:
  const HResult begin_;
  const std::vector<InputWait> waits_;
  HANDLE turned_;
  CRITICAL_SECTION lock_;
  std::vector<SeenTurn> turns_;
  bool begun_ = false;
  DWORD beganOn_ = 0;
  int priority_ = THREAD_PRIORITY_ERROR_RETURN;
  DWORD endedOn_ = 0;
  bool stopNow_ = false;
  InputThread* wakesWindow_ = nullptr;
};

// The thread and its work: ended before either goes, also when a test
// failed half-way.
struct ScriptedRun {
  explicit ScriptedRun(std::vector<InputWait> waits, HResult begin = StatusOk)
      : work(begin, waits) {}
  ~ScriptedRun() {
    work.StopNow();
    thread.WakeInput();
    thread.Join(Bound);
  }
  ScriptedRun(const ScriptedRun&) = delete;
  ScriptedRun& operator=(const ScriptedRun&) = delete;

  ScriptedWork work;
  Win32InputThread thread{ReportMessage};
};

TEST(InputThreadTest, BeginRunsOnANewThreadBeforeStartReturnsItsStatus) {
  struct Row {
    HResult begin;
    const char* note;
  };
  const Row rows[] = {
      {StatusOk, "set up: the turns follow"},
      {S_FALSE, "a positive status is a success too"},
      {E_FAIL, "a failure: the thread ends at once, with no turn and no End"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    ScriptedRun run({}, row.begin);
    EXPECT_EQ(run.thread.Start(run.work, nullptr, nullptr), row.begin);
    EXPECT_TRUE(run.work.Begun()) << "Begin returned before Start did";
    const DWORD thread = run.work.BeganOn();
    EXPECT_NE(thread, GetCurrentThreadId());
    EXPECT_EQ(thread, run.thread.ThreadId());
    EXPECT_EQ(run.work.Priority(), THREAD_PRIORITY_ABOVE_NORMAL);
    ASSERT_TRUE(run.thread.Join(Bound));
    const std::vector<SeenTurn> turns = run.work.Turns();
    if (row.begin < 0) {
      EXPECT_TRUE(turns.empty());
      EXPECT_EQ(run.work.EndedOn(), 0u) << "no End";
    } else {
      ASSERT_EQ(turns.size(), 1u) << "the first turn said stop";
      EXPECT_EQ(turns[0].ended, WaitEnd::Woken);
      EXPECT_EQ(turns[0].thread, thread);
      EXPECT_EQ(run.work.EndedOn(), thread) << "End on Begin's thread";
    }
  }
}

// The first turn comes as after a wake; the second tells what ended the
// wait the first asked for, and says stop. A board's event that the wait
// did not ask for, or that came with the wake, is left set for the next
// wait on the board: no dart is lost to it.
TEST(InputThreadTest, EachWaitEndsByItsTimeoutTheWakeOrTheBoardsEventWhenAsked) {
  enum class Act { Nothing, Wake, SetBoard, Both };
  struct Row {
    InputWait wait;
    bool boardEvent;  // Start is given the board's event
    Act act;
    WaitEnd ended;
    bool boardStillSet;  // the board's event is left set for a later wait
    const char* note;
  };
  const Row rows[] = {
      {{50, false, false}, true, Act::Nothing, WaitEnd::Timeout, false, "the timeout"},
      {{50, true, false}, true, Act::Nothing, WaitEnd::Timeout, false, "the timeout, on the board"},
      {{50, true, false}, false, Act::Nothing, WaitEnd::Timeout, false, "no board's event"},
      {{LongWait, false, false}, true, Act::Wake, WaitEnd::Woken, false, "the wake, at once"},
      {{LongWait, true, false}, true, Act::Wake, WaitEnd::Woken, false, "the wake, on the board"},
      {{LongWait, true, false}, true, Act::SetBoard, WaitEnd::Board, false, "the board's event"},
      {{150, false, false}, true, Act::SetBoard, WaitEnd::Timeout, true, "not asked for"},
      {{LongWait, true, false}, true, Act::Both, WaitEnd::Woken, true, "both: the wake first"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    Win32BoardSignal board;
    ASSERT_NE(board.Event(), nullptr);
    ScriptedRun run({row.wait});
    // Both are set before the thread first waits, so that both wait when
    // it does.
    if (row.act == Act::Both) {
      SetEvent(static_cast<HANDLE>(board.Event()));
      run.thread.WakeInput();
    }
    ASSERT_EQ(run.thread.Start(run.work, row.boardEvent ? board.Event() : nullptr, nullptr),
              StatusOk);
    ASSERT_TRUE(run.work.WaitForTurns(1));
    if (row.act == Act::SetBoard) SetEvent(static_cast<HANDLE>(board.Event()));
    if (row.act == Act::Wake) run.thread.WakeInput();
    ASSERT_TRUE(run.work.WaitForTurns(2));
    ASSERT_TRUE(run.thread.Join(Bound));

    const std::vector<SeenTurn> turns = run.work.Turns();
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_EQ(turns[0].ended, WaitEnd::Woken) << "the first turn";
    EXPECT_EQ(turns[1].ended, row.ended);
    if (row.ended == WaitEnd::Timeout) {
      EXPECT_GE(turns[1].at - turns[0].at, row.wait.timeoutMs * 3 / 4) << "about its timeout";
    }
    EXPECT_EQ(WaitForSingleObject(static_cast<HANDLE>(board.Event()), 0) == WAIT_OBJECT_0,
              row.boardStillSet);
    const DWORD thread = run.work.BeganOn();
    EXPECT_EQ(turns[1].thread, thread);
    EXPECT_EQ(run.work.EndedOn(), thread) << "End on Begin's thread";
  }
}

// Posted, not sent: the thread ends before the window's thread looks at
// its queue, where the message then waits for the window.
TEST(InputThreadTest, WakeWindowPostsTheReportMessageToTheWindowItWasGiven) {
  TestWindow window;
  ASSERT_NE(window.handle(), nullptr);
  TestWindow::seen() = TestWindow::Seen{};
  ScriptedRun run({});
  run.work.WakeWindowFrom(run.thread);
  ASSERT_EQ(run.thread.Start(run.work, nullptr, window.handle()), StatusOk);
  ASSERT_TRUE(run.thread.Join(Bound)) << "the post never waited for this thread";

  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, ReportMessage, ReportMessage, PM_REMOVE));
  EXPECT_EQ(message.hwnd, window.handle());
  EXPECT_EQ(message.message, ReportMessage);
  EXPECT_EQ(message.wParam, 0u);
  EXPECT_EQ(message.lParam, 0);
  DispatchMessageA(&message);
  EXPECT_EQ(TestWindow::seen().message, ReportMessage);
  EXPECT_FALSE(PeekMessageA(&message, nullptr, ReportMessage, ReportMessage, PM_REMOVE))
      << "one turn, one message";
}

TEST(InputThreadTest, JoinGivesUpAfterItsBoundWhileTheThreadRuns) {
  Win32InputThread unstarted(ReportMessage);
  EXPECT_TRUE(unstarted.Join(0)) << "never started";

  ScriptedRun run({{INFINITE, false, false}});
  ASSERT_EQ(run.thread.Start(run.work, nullptr, nullptr), StatusOk);
  ASSERT_TRUE(run.work.WaitForTurns(1));
  const DWORD start = timeGetTime();
  EXPECT_FALSE(run.thread.Join(100));
  const DWORD spent = timeGetTime() - start;
  EXPECT_GE(spent, 80u);
  EXPECT_LT(spent, Bound) << "about its bound";
  EXPECT_EQ(run.work.EndedOn(), 0u) << "still waiting";

  run.thread.WakeInput();
  ASSERT_TRUE(run.thread.Join(Bound));
  EXPECT_EQ(run.work.Turns().size(), 2u);
  EXPECT_EQ(run.work.EndedOn(), run.work.BeganOn());
}

}  // namespace

}  // namespace velmorastine
