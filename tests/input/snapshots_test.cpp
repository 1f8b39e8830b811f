#include <climits>
#include <tuple>

#include "input/input_fixture.h"

namespace velmorastine {

namespace {

BufferedInputRecord Down(std::uint32_t scanCode, Tick stamp = 0) {
  return Record(scanCode, 0x80, stamp);
}
BufferedInputRecord Up(std::uint32_t scanCode, Tick stamp = 0) {
  return Record(scanCode, 0x00, stamp);
}
BufferedInputRecord Motion(std::uint32_t offset, std::int32_t amount) {
  return Record(offset, static_cast<std::uint32_t>(amount));
}

constexpr std::uint32_t MouseX = 0, MouseY = 4, MouseWheel = 8;
constexpr int WheelSum = 0, XSum = 1, YSum = 2;

class KeyboardSnapshot : public InputFixture {
 protected:
  void SetUp() override { InitAndClearLog(); }

  HResult PollAt(Tick now, std::vector<BufferedInputRecord> records = {}) {
    clock.now = now;
    di.QueueRead("keyboard", std::move(records));
    return input->PollKeyboard();
  }
};

class MouseSnapshot : public InputFixture {
 protected:
  void SetUp() override { InitAndClearLog(); }

  HResult PollWith(std::vector<BufferedInputRecord> records = {}) {
    di.QueueRead("mouse", std::move(records));
    return input->PollMouse();
  }
};

// The shared device read: what each status sequence makes of the two
// batches the device holds (A for the first read, B for a second) and of
// the stale records the shared buffer holds from an earlier pass.
enum class Used { None, First, Second };
struct ReadRow {
  const char* name;
  HResult first;
  HResult acquire;
  HResult second;
  HResult expected;
  Used used;
  int reads;
};
const ReadRow ReadRows[] = {
    {"PlainRead", StatusOk, 0, 0, StatusOk, Used::First, 1},
    {"LostAndRegained", StatusNotAcquired, StatusOk, StatusOk, StatusOk, Used::Second, 2},
    // records read with an overflow are dropped
    {"OverflowDropsTheRecords", StatusBufferOverflow, StatusOk, StatusOk, StatusOk, Used::Second,
     2},
    {"ReacquisitionFails", StatusNotAcquired, StatusFail, 0, StatusFail, Used::None, 1},
    {"OverflowAnsweredByAlreadyAcquired", StatusBufferOverflow, StatusFalse, 0, StatusFail,
     Used::None, 1},
    // the second read's count is not trusted
    {"SecondReadFails", StatusNotAcquired, StatusOk, StatusNotAcquired, StatusOk, Used::None, 2},
    {"SecondReadOverflows", StatusNotAcquired, StatusOk, StatusBufferOverflow, StatusOk, Used::None,
     2},
};

// A failing row shows its name.
void PrintTo(const ReadRow& row, std::ostream* out) { *out << row.name; }

// A device whose pass reads through the shared read: its batches a and b,
// the stale record, its pass, and whether a record reached its snapshot.
struct ReadDevice {
  const char* name;
  BufferedInputRecord a, b, stale;
  HResult (*poll)(InputManager& input);
  bool (*seen)(InputManager& input, BufferedInputRecord record);
};
const ReadDevice ReadDevices[] = {
    {"keyboard", Down(0x10), Down(0x11), Down(0x12),
     [](InputManager& input) { return input.PollKeyboard(); },
     [](InputManager& input, BufferedInputRecord r) { return input.keyDown[r.dwOfs] != 0; }},
    {"mouse", Motion(MouseX, 3), Motion(MouseY, 4), Motion(MouseWheel, 1),
     [](InputManager& input) { return input.PollMouse(); },
     [](InputManager& input, BufferedInputRecord r) {
       const int sum = r.dwOfs == MouseX ? XSum : r.dwOfs == MouseY ? YSum : WheelSum;
       return input.mouseDelta[sum] != 0;
     }},
};

void PrintTo(const ReadDevice& device, std::ostream* out) { *out << device.name; }

// Every row on a set-up of its own, for each device.
class DeviceRead : public ::testing::TestWithParam<std::tuple<ReadDevice, ReadRow>> {};

TEST_P(DeviceRead, UsesOnlyTrustedRecords) {
  const ReadDevice& device = std::get<0>(GetParam());
  const ReadRow& row = std::get<1>(GetParam());
  const std::string name = device.name;
  auto world = std::make_unique<InputWorld>();
  ASSERT_EQ(world->input.Init(nullptr, nullptr), StatusOk);
  for (auto& record : world->input.recordBuffer) record = device.stale;
  world->di.Script(name + ".GetDeviceData", row.first);
  world->di.Script(name + ".Acquire", row.acquire);
  world->di.Script(name + ".GetDeviceData", row.second);
  world->di.QueueRead(name, {device.a});
  world->di.QueueRead(name, {device.b});
  world->di.log.clear();

  EXPECT_EQ(device.poll(world->input), row.expected);
  EXPECT_EQ(device.seen(world->input, device.a), row.used == Used::First);
  EXPECT_EQ(device.seen(world->input, device.b), row.used == Used::Second);
  EXPECT_FALSE(device.seen(world->input, device.stale)) << "a stale record was consumed";
  EXPECT_EQ(static_cast<int>(world->di.LogLines(name + ".GetDeviceData").size()), row.reads);
  EXPECT_EQ(world->di.LogLines(name + ".Acquire").size(), row.first == StatusOk ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Snapshots, DeviceRead,
                         ::testing::Combine(::testing::ValuesIn(ReadDevices),
                                            ::testing::ValuesIn(ReadRows)),
                         [](const auto& row) {
                           return std::string(std::get<0>(row.param).name) + "_" +
                                  std::get<1>(row.param).name;
                         });

// ---- keyboard ----

TEST_F(KeyboardSnapshot, PressAndReleaseBetweenTwoPolls) {
  EXPECT_EQ(PollAt(100, {Down(0x1E, 90), Up(0x1E, 95)}), StatusOk);
  EXPECT_EQ(input->keyPressed[0x1E], 1u);
  EXPECT_EQ(input->keyFired[0x1E], 1u);
  EXPECT_EQ(input->keyDown[0x1E], 0);
  EXPECT_EQ(input->keyRepeatAt[0x1E], 0u);
  EXPECT_EQ(input->keyPollTime, 100u);
}

TEST_F(KeyboardSnapshot, HeldKeyFireTimes) {
  PollAt(1010, {Down(0x1E, 1000)});
  EXPECT_EQ(input->keyFired[0x1E], 1u);
  EXPECT_EQ(input->keyPressed[0x1E], 1u);
  const struct {
    Tick now;
    std::uint32_t fired;
  } polls[] = {{1500, 0}, {2000, 0}, {2001, 1}, {2100, 0}, {2333, 0},
               {2334, 1}, {2666, 0}, {2667, 1}, {2700, 0}};
  for (const auto& poll : polls) {
    SCOPED_TRACE(poll.now);
    PollAt(poll.now);
    EXPECT_EQ(input->keyFired[0x1E], poll.fired);
    EXPECT_EQ(input->keyPressed[0x1E], 0u);
  }
  EXPECT_EQ(input->keyRepeatAt[0x1E], 1000u + 1000 + 3 * 333);
}

TEST_F(KeyboardSnapshot, LaggingRepeatFiresOncePerPoll) {
  PollAt(10, {Down(0x1E, 0)});
  // Due at 1000, 1333, 1666, 1999, then 2332.
  for (Tick now = 2000; now <= 2003; ++now) {
    SCOPED_TRACE(now);
    PollAt(now);
    EXPECT_EQ(input->keyFired[0x1E], 1u);
  }
  PollAt(2004);
  EXPECT_EQ(input->keyFired[0x1E], 0u);
  EXPECT_EQ(input->keyRepeatAt[0x1E], 2332u);
}

TEST_F(KeyboardSnapshot, RepeatDeadlinesAcrossTheClockWrap) {
  const struct {
    Tick press;  // the press's time stamp, some ms before the wrap
    std::vector<std::pair<Tick, std::uint32_t>> polls;  // (tick, fired)
    const char* note;
  } rows[] = {
      {static_cast<Tick>(0u - 500),
       {{static_cast<Tick>(0u - 400), 0}, {static_cast<Tick>(0u - 1), 0}, {500, 0}, {501, 1}},
       "first repeat due after the wrap"},
      {static_cast<Tick>(0u - 1100),
       {{static_cast<Tick>(0u - 100), 0}, {10, 1}, {232, 0}, {234, 1}},
       "first repeat due before the wrap, read after it"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.note);
    PollAt(row.press, {Down(0x1E, row.press)});
    for (const auto& poll : row.polls) {
      SCOPED_TRACE(poll.first);
      PollAt(poll.first);
      EXPECT_EQ(input->keyFired[0x1E], poll.second);
    }
    PollAt(row.polls.back().first, {Up(0x1E)});
  }
}

TEST_F(KeyboardSnapshot, ModifiersFireOnEveryPollWhileHeld) {
  const struct {
    std::uint32_t scanCode;
    bool modifier;
  } keys[] = {{0x1D, true}, {0x2A, true}, {0x36, true},  {0x38, true},
              {0x9D, true}, {0xB8, true}, {0x1E, false}, {0x9C, false}};
  for (const auto& key : keys) {
    SCOPED_TRACE(testing::Message() << "scan code " << key.scanCode);
    PollAt(0, {Down(key.scanCode, 0)});
    for (Tick now : {10u, 20u, 30u}) {
      PollAt(now);
      EXPECT_EQ(input->keyFired[key.scanCode], key.modifier ? 1u : 0u);
    }
    PollAt(40, {Up(key.scanCode, 35)});
  }
}

TEST_F(KeyboardSnapshot, ScanRunsBeforeTheRecords) {
  PollAt(600, {Down(0x1E, 0), Down(0x2A, 0), Down(0x30, 600)});
  // All three are released in this poll: 0x1E was due, 0x2A is a modifier,
  // 0x30 is neither.
  PollAt(1001, {Up(0x1E, 995), Up(0x2A, 995), Up(0x30, 995)});
  EXPECT_EQ(input->keyFired[0x1E], 1u);
  EXPECT_EQ(input->keyFired[0x2A], 1u);
  EXPECT_EQ(input->keyFired[0x30], 0u);
  for (std::uint32_t key : {0x1Eu, 0x2Au, 0x30u}) {
    EXPECT_EQ(input->keyDown[key], 0);
    EXPECT_EQ(input->keyRepeatAt[key], 0u);
    EXPECT_EQ(input->keyPressed[key], 0u);
  }
}

TEST_F(KeyboardSnapshot, PressOfAKeyDownAndReleaseOfAKeyUp) {
  PollAt(10, {Down(0x1E, 0)});
  PollAt(20, {Down(0x1E, 15), Up(0x30, 15)});
  EXPECT_EQ(input->keyFired[0x1E], 0u);
  EXPECT_EQ(input->keyPressed[0x1E], 0u);
  EXPECT_EQ(input->keyRepeatAt[0x1E], 1000u) << "the first press's schedule stands";
  EXPECT_EQ(input->keyDown[0x1E], 1);
  EXPECT_EQ(input->keyFired[0x30], 0u);
  EXPECT_EQ(input->keyDown[0x30], 0);
  EXPECT_EQ(input->keyRepeatAt[0x30], 0u);
}

TEST_F(KeyboardSnapshot, FailedPassKeepsTheLastSnapshot) {
  PollAt(10, {Down(0x1E, 5)});
  di.Script("keyboard.GetDeviceData", StatusBufferOverflow);
  di.Script("keyboard.Acquire", StatusFalse);
  di.log.clear();
  EXPECT_EQ(PollAt(2000, {Down(0x20, 1990)}), StatusFail);
  EXPECT_EQ(di.log, (std::vector<std::string>{"keyboard.GetDeviceData(20, 4096, 0)",
                                              "keyboard.Acquire()"}));
  EXPECT_EQ(input->keyDown[0x20], 0) << "records read with the overflow are dropped";
  EXPECT_EQ(input->keyFired[0x1E], 1u);
  EXPECT_EQ(input->keyPressed[0x1E], 1u);
  EXPECT_EQ(input->keyRepeatAt[0x1E], 1005u) << "no repeat scan ran";
  EXPECT_EQ(input->keyPollTime, 10u);
}

TEST_F(KeyboardSnapshot, TheRepeatScanReachesTheFirstAndTheLastScanCode) {
  PollAt(10, {Down(0x00, 0), Down(0xFF, 0)});
  PollAt(1001);  // past the first repeat, due at 1000
  EXPECT_EQ(input->keyFired[0x00], 1u);
  EXPECT_EQ(input->keyFired[0xFF], 1u);
}

TEST_F(KeyboardSnapshot, OffsetsBeyondTheScanCodesAreIgnored) {
  EXPECT_EQ(PollAt(10, {Down(256), Down(0xFFFFFFFFu), Down(0xFF)}), StatusOk);
  EXPECT_EQ(input->keyDown[0xFF], 1);
  // Offset 256, just past the last scan code, touches nothing either: not
  // the snapshot of another key, nor the poll's time.
  for (int s = 0; s < 0xFF; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(input->keyDown[s], 0);
    EXPECT_EQ(input->keyFired[s], 0u);
    EXPECT_EQ(input->keyPressed[s], 0u);
    EXPECT_EQ(input->keyRepeatAt[s], 0u);
  }
  EXPECT_EQ(input->keyPollTime, 10u);
}

// ---- mouse ----

TEST_F(MouseSnapshot, MotionIsSummedOverOnePoll) {
  const struct {
    std::vector<BufferedInputRecord> records;
    std::int32_t wheel, x, y;
    const char* note;
  } rows[] = {
      {{Motion(MouseX, 3), Motion(MouseX, -5), Motion(MouseWheel, 120)}, 120, -2, 0, "sums"},
      {{}, 0, 0, 0, "a poll without records clears them"},
      {{Motion(MouseY, INT_MAX), Motion(MouseY, 1)}, 0, 0, INT_MIN, "sums wrap"},
      {{Motion(2, 7), Motion(20, 0x80), Motion(MouseY, 1)}, 0, 0, 1, "other offsets are ignored"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.note);
    EXPECT_EQ(PollWith(row.records), StatusOk);
    EXPECT_EQ(input->mouseDelta[WheelSum], row.wheel);
    EXPECT_EQ(input->mouseDelta[XSum], row.x);
    EXPECT_EQ(input->mouseDelta[YSum], row.y);
  }
}

TEST_F(MouseSnapshot, ButtonsNowAndOnePollEarlier) {
  PollWith({Record(14, 0x80), Record(19, 0xFF), Record(12, 0x80), Record(12, 0x7F)});
  EXPECT_EQ(input->mouseButtons[2], 1);
  EXPECT_EQ(input->mouseButtons[7], 1);
  EXPECT_EQ(input->mouseButtons[0], 0);
  EXPECT_EQ(input->prevMouseButtons[2], 0);
  PollWith({Record(19, 0x00)});
  EXPECT_EQ(input->prevMouseButtons[2], 1);
  EXPECT_EQ(input->prevMouseButtons[7], 1);
  EXPECT_EQ(input->mouseButtons[2], 1);
  EXPECT_EQ(input->mouseButtons[7], 0);
}

TEST_F(MouseSnapshot, OnlyTheEightButtonOffsetsAreButtons) {
  // 12 is the first button; 11 is none, and 20, just past the eighth,
  // touches neither this poll's buttons nor the last poll's.
  PollWith({Record(12, 0x80), Record(11, 0x80), Record(20, 0x80)});
  EXPECT_EQ(input->mouseButtons[0], 1);
  for (int b = 1; b < 8; ++b) EXPECT_EQ(input->mouseButtons[b], 0) << b;
  for (int b = 0; b < 8; ++b) EXPECT_EQ(input->prevMouseButtons[b], 0) << b;
}

TEST_F(MouseSnapshot, CursorInTheTrayWindowsClientCoordinates) {
  cursor.screen = {500, 300};
  cursor.clientOrigin = {100, 50};
  PollWith();
  EXPECT_EQ(input->cursorPos.x, 400);
  EXPECT_EQ(input->cursorPos.y, 250);
  EXPECT_EQ(cursor.lastWindow, window());
}

TEST_F(MouseSnapshot, FailedPassStillRenewsCursorSumsAndPreviousButtons) {
  PollWith({Record(13, 0x80), Motion(MouseX, 9)});
  di.Script("mouse.GetDeviceData", StatusNotAcquired);
  di.Script("mouse.Acquire", StatusFail);
  cursor.screen = {7, 8};
  EXPECT_EQ(PollWith({Record(13, 0x00)}), StatusFail);
  EXPECT_EQ(input->cursorPos.x, 7);
  EXPECT_EQ(input->mouseDelta[XSum], 0);
  EXPECT_EQ(input->prevMouseButtons[1], 1);
  EXPECT_EQ(input->mouseButtons[1], 1);
}

TEST_F(MouseSnapshot, WithoutADeviceStillRenewsCursorSumsAndPreviousButtons) {
  InputWorld world;
  world.di.Script("mouse.SetDataFormat", StatusFail);
  ASSERT_EQ(world.input.Init(nullptr, nullptr), StatusOk);
  ASSERT_EQ(world.input.mouse(), nullptr);
  world.input.mouseButtons[3] = 1;
  world.input.mouseDelta[XSum] = 5;
  world.cursor.screen = {11, 12};
  world.di.log.clear();
  EXPECT_EQ(world.input.PollMouse(), StatusOk);
  EXPECT_EQ(world.input.cursorPos.x, 11);
  EXPECT_EQ(world.input.cursorPos.y, 12);
  EXPECT_EQ(world.input.mouseDelta[XSum], 0);
  EXPECT_EQ(world.input.prevMouseButtons[3], 1);
  EXPECT_TRUE(world.di.log.empty());
}

// ---- both, once the devices are gone ----

TEST_F(KeyboardSnapshot, PassesAfterReleaseTouchNoDevice) {
  PollAt(10, {Down(0x1E, 5)});
  input->Release();
  di.log.clear();
  clock.reads = 0;
  cursor.screen = {3, 4};
  EXPECT_EQ(PollAt(3000), StatusOk);
  EXPECT_EQ(input->PollMouse(), StatusOk);
  EXPECT_TRUE(di.log.empty());
  EXPECT_EQ(clock.reads, 0);
  EXPECT_EQ(input->keyFired[0x1E], 1u) << "the keyboard snapshot stays as it was";
  EXPECT_EQ(input->keyPollTime, 10u);
  EXPECT_EQ(input->cursorPos.x, 3) << "the cursor is still followed";
}

}  // namespace

}  // namespace velmorastine
