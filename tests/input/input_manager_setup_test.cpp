#include <cstring>
#include <new>

#include "input/input_fixture.h"

namespace velmorastine {

namespace {

// What a complete set-up with one two-axis board passes to DirectInput.
const std::vector<std::string> FullInitLog = Concat(
    {
        "api.DirectInput8Create(0x1000, 0x800)",
        "di.CreateDevice(keyboard)",
        "keyboard.SetDataFormat(Keyboard)",
        "keyboard.SetCooperativeLevel(0x2000, 6)",
        "keyboard.SetDwordProperty(BufferSize, 0, 0, 4096)",
        "keyboard.Acquire()",
        "di.CreateDevice(mouse)",
        "mouse.SetDataFormat(Mouse2)",
        "mouse.SetCooperativeLevel(0x2000, 6)",
        "mouse.SetDwordProperty(AxisMode, 0, 0, 1)",
        "mouse.SetDwordProperty(BufferSize, 0, 0, 4096)",
        "mouse.Acquire()",
    },
    BoardDiscoveryLog("pad"));

// The log of Release for the named devices, in the order given ("di" is
// the DirectInput object, which is not unacquired).
std::vector<std::string> ReleaseLog(const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  for (const auto& name : names) {
    if (name != "di") lines.push_back(name + ".Unacquire()");
    lines.push_back(name + ".Release()");
  }
  return lines;
}

using InputManagerSetup = InputFixture;

TEST_F(InputManagerSetup, ConstructionClearsEveryField) {
  // Construct over memory full of garbage: every field must be set.
  alignas(InputManager) static unsigned char storage[sizeof(InputManager)];
  std::memset(storage, 0xAB, sizeof storage);
  auto* fresh = new (storage) InputManager(InputPlatform{di, clock, cursor});

  auto allZero = [](const void* field, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(field);
    for (std::size_t i = 0; i < size; ++i)
      if (bytes[i] != 0) return false;
    return true;
  };
#define EXPECT_CLEARED(field) EXPECT_TRUE(allZero(&fresh->field, sizeof fresh->field)) << #field
  EXPECT_CLEARED(keyDown);
  EXPECT_CLEARED(keyFired);
  EXPECT_CLEARED(keyPressed);
  EXPECT_CLEARED(keyRepeatAt);
  EXPECT_CLEARED(keyPollTime);
  EXPECT_CLEARED(cursorPos);
  EXPECT_CLEARED(mouseDelta);
  EXPECT_CLEARED(mouseButtons);
  EXPECT_CLEARED(prevMouseButtons);
  EXPECT_CLEARED(boardCount);
  EXPECT_CLEARED(fired);
  EXPECT_CLEARED(held);
  EXPECT_CLEARED(pressCount);
  EXPECT_CLEARED(repeatAt);
  EXPECT_CLEARED(boardState);
  EXPECT_CLEARED(recordBuffer);
#undef EXPECT_CLEARED
  // What the set-up owns, through its accessors.
  EXPECT_EQ(fresh->window(), nullptr);
  EXPECT_EQ(fresh->directInputObject(), nullptr);
  EXPECT_EQ(fresh->keyboard(), nullptr);
  EXPECT_EQ(fresh->mouse(), nullptr);
  for (std::uint32_t i = 0; i < MaxBoards; ++i) EXPECT_EQ(fresh->board(i), nullptr) << i;

  fresh->~InputManager();  // releases nothing
  EXPECT_TRUE(di.log.empty());
}

TEST_F(InputManagerSetup, InitPassesEveryStepInOrder) {
  AttachBoard();
  EXPECT_EQ(input->Init(instance(), window()), StatusOk);
  EXPECT_EQ(di.log, FullInitLog);
  EXPECT_EQ(input->window(), window());
  EXPECT_EQ(input->boardCount, 1u);
  EXPECT_EQ(input->boardState, BoardState::Ready);
  EXPECT_EQ(input->board(0), di.Device("pad"));
  EXPECT_EQ(input->board(1), nullptr);
}

// One set-up step answering a scripted status, on a set-up of its own.
struct FailingStep {
  const char* name;
  const char* step;                   // the start of the failing step's log line
  HResult status;                     // what that step answers
  HResult expected;                   // what Init then returns
  const char* next;                   // the log line after the failing step, "" for none
  std::vector<std::string> released;  // what a later Release releases
  const char* device;                 // the failed step Init names: device and call,
  const char* call;                   //   null when Init succeeds
};

// A failing row shows its name.
void PrintTo(const FailingStep& row, std::ostream* out) { *out << row.name; }

// Table rows that each need a set-up of their own.
template <typename Row>
class FreshSetup : public ::testing::TestWithParam<Row> {
 protected:
  InstanceHandle instance() const { return reinterpret_cast<InstanceHandle>(0x1000); }
  WindowHandle window() const { return reinterpret_cast<WindowHandle>(0x2000); }

  InputWorld w;
  FakeDirectInput& di = w.di;
};

class EachStepFailingInTurn : public FreshSetup<FailingStep> {};

TEST_P(EachStepFailingInTurn, StopsWhereItShould) {
  const FailingStep& row = GetParam();
  di.Attach("pad", "PC-DARTS", {0x102, 0x202});
  di.Script(row.step, row.status);

  EXPECT_EQ(w.input.Init(instance(), window()), row.expected);

  // The failing step, named as the start-up's report names it.
  const Failure& failed = w.input.FailedStep();
  EXPECT_STREQ(failed.device, row.device);
  EXPECT_STREQ(failed.call, row.call);
  EXPECT_EQ(failed.status, static_cast<std::uint32_t>(row.call != nullptr ? row.status : StatusOk));
  EXPECT_EQ(failed.code, Failure::Code::Status) << "a status that reads in hex";

  // Every step before the failing one ran as in a full set-up.
  std::size_t at = 0;
  while (at < di.log.size() && di.log[at].rfind(row.step, 0) != 0) ++at;
  ASSERT_LT(at, di.log.size());
  EXPECT_EQ(std::vector<std::string>(di.log.begin(), di.log.begin() + at),
            std::vector<std::string>(FullInitLog.begin(), FullInitLog.begin() + at));
  if (*row.next == '\0') {
    EXPECT_EQ(at + 1, di.log.size()) << "steps ran after " << row.step;
  } else {
    ASSERT_LT(at + 1, di.log.size());
    EXPECT_EQ(di.log[at + 1].rfind(row.next, 0), 0u) << di.log[at + 1];
  }

  di.log.clear();
  EXPECT_EQ(w.input.Release(), StatusOk);
  EXPECT_EQ(di.log, ReleaseLog(row.released));
}

const std::vector<std::string> All = {"keyboard", "mouse", "pad", "di"};
const std::vector<std::string> NoMouse = {"keyboard", "pad", "di"};
const std::vector<std::string> NoBoard = {"keyboard", "mouse", "di"};
constexpr const char* Buffer = "SetProperty(DIPROP_BUFFERSIZE)";
constexpr const char* AxisMode = "SetProperty(DIPROP_AXISMODE)";

const FailingStep FailingSteps[] = {
    {"DirectInput8Create",
     "api.DirectInput8Create",
     StatusInvalidArg,
     StatusInvalidArg,
     "",
     {},
     nullptr,
     "DirectInput8Create"},
    {"KeyboardCreate",
     "di.CreateDevice(keyboard)",
     StatusInvalidArg,
     StatusInvalidArg,
     "",
     {"di"},
     "keyboard",
     "CreateDevice"},
    {"KeyboardFormat",
     "keyboard.SetDataFormat",
     StatusInvalidArg,
     StatusInvalidArg,
     "",
     {"keyboard", "di"},
     "keyboard",
     "SetDataFormat"},
    {"KeyboardCooperation",
     "keyboard.SetCooperativeLevel",
     StatusFail,
     StatusFail,
     "",
     {"keyboard", "di"},
     "keyboard",
     "SetCooperativeLevel"},
    {"KeyboardBuffer",
     "keyboard.SetDwordProperty(BufferSize",
     StatusFail,
     StatusFail,
     "",
     {"keyboard", "di"},
     "keyboard",
     Buffer},
    {"KeyboardAcquire", "keyboard.Acquire", StatusFail, StatusOk, "di.CreateDevice(mouse)", All,
     nullptr, nullptr},
    {"MouseCreate",
     "di.CreateDevice(mouse)",
     StatusFail,
     StatusFail,
     "",
     {"keyboard", "di"},
     "mouse",
     "CreateDevice"},
    // The mouse is dropped, and set-up goes on to the board.
    {"MouseFormat", "mouse.SetDataFormat", StatusFail, StatusOk, "mouse.Release()", NoMouse,
     nullptr, nullptr},
    {"MouseCooperation", "mouse.SetCooperativeLevel", StatusFail, StatusOk, "mouse.Release()",
     NoMouse, nullptr, nullptr},
    {"MouseAxisMode", "mouse.SetDwordProperty(AxisMode", StatusFail, StatusOk, "mouse.Release()",
     NoMouse, nullptr, nullptr},
    {"MouseBuffer", "mouse.SetDwordProperty(BufferSize", StatusFail, StatusOk, "mouse.Release()",
     NoMouse, nullptr, nullptr},
    {"MouseAcquire", "mouse.Acquire", StatusFail, StatusOk, "di.EnumDevices(4, 1)", All, nullptr,
     nullptr},
    {"Discovery", "di.EnumDevices", StatusFail, StatusFail, "", NoBoard, nullptr, "EnumDevices"},
    {"BoardCreate", "di.CreateDevice(pad)", StatusFail, StatusOk, "", NoBoard, nullptr, nullptr},
    {"BoardFormat", "pad.SetDataFormat", StatusInvalidArg, StatusInvalidArg, "", All, "board",
     "SetDataFormat"},
    {"BoardCooperation", "pad.SetCooperativeLevel", StatusFail, StatusFail, "", All, "board",
     "SetCooperativeLevel"},
    {"BoardAxisWalk", "pad.EnumObjects", StatusFail, StatusFail, "", All, "board", "EnumObjects"},
    // A failing range ends the axis walk, not the set-up.
    {"BoardRange", "pad.SetRangeProperty(2, 0x102", StatusFail, StatusOk,
     "pad.SetDwordProperty(AxisMode", All, nullptr, nullptr},
    {"BoardAxisMode", "pad.SetDwordProperty(AxisMode", StatusFail, StatusFail, "", All, "board",
     AxisMode},
    {"BoardBuffer", "pad.SetDwordProperty(BufferSize", StatusFail, StatusFail, "", All, "board",
     Buffer},
    {"BoardAcquire", "pad.Acquire", StatusFail, StatusOk, "", All, nullptr, nullptr},
    // Positive statuses are successes.
    {"PositiveKeyboardFormat", "keyboard.SetDataFormat", 1, StatusOk,
     "keyboard.SetCooperativeLevel", All, nullptr, nullptr},
    {"PositiveMouseAxisMode", "mouse.SetDwordProperty(AxisMode", 1, StatusOk,
     "mouse.SetDwordProperty(BufferSize", All, nullptr, nullptr},
    {"PositiveBoardRange", "pad.SetRangeProperty(2, 0x102", 1, StatusOk,
     "pad.SetRangeProperty(2, 0x202", All, nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(InputManagerSetup, EachStepFailingInTurn,
                         ::testing::ValuesIn(FailingSteps),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(InputManagerSetup, MouseConfigurationFailureKeepsTheBoard) {
  AttachBoard();
  di.Script("mouse.SetCooperativeLevel", StatusFail);
  ASSERT_EQ(input->Init(instance(), window()), StatusOk);
  EXPECT_EQ(input->mouse(), nullptr);
  EXPECT_TRUE(di.Device("mouse")->released);
  EXPECT_EQ(input->boardCount, 1u);
  EXPECT_EQ(input->boardState, BoardState::Ready);
  EXPECT_TRUE(di.LogLines("mouse.Acquire").empty());
}

// Which attached controller set-up takes as the board.
struct DiscoveryRow {
  const char* name;
  std::vector<std::string> products;  // attached as "c0", "c1", ... in order
  const char* failingCreate;          // a controller whose CreateDevice fails, or ""
  const char* taken;                  // the controller in slot 0, or "" for none
  int visited;                        // controllers the enumeration reported
};

void PrintTo(const DiscoveryRow& row, std::ostream* out) { *out << row.name; }

class Discovery : public FreshSetup<DiscoveryRow> {};

TEST_P(Discovery, TakesTheFirstMatchThatOpens) {
  const DiscoveryRow& row = GetParam();
  for (std::size_t i = 0; i < row.products.size(); ++i)
    di.Attach("c" + std::to_string(i), row.products[i]);
  if (*row.failingCreate != '\0')
    di.Script(std::string("di.CreateDevice(") + row.failingCreate, StatusFail);
  InputManager& input = w.input;

  EXPECT_EQ(input.Init(instance(), window()), StatusOk);
  EXPECT_EQ(di.controllersVisited, row.visited);
  const bool found = *row.taken != '\0';
  EXPECT_EQ(input.boardCount, found ? 1u : 0u);
  EXPECT_EQ(input.boardState, found ? BoardState::Ready : BoardState::None);
  EXPECT_EQ(input.board(0), found ? di.Device(row.taken) : nullptr);
  EXPECT_EQ(input.board(1), nullptr);
  // A board that was not taken is never configured.
  for (std::size_t i = 0; i < row.products.size(); ++i) {
    const std::string name = "c" + std::to_string(i);
    if (name == row.taken) continue;
    EXPECT_TRUE(di.LogLines(name + ".").empty()) << name;
  }
}

const DiscoveryRow DiscoveryRows[] = {
    {"ExactName", {"PC-DARTS"}, "", "c0", 1},
    {"LongerName", {"PC-DARTS Board v2"}, "", "c0", 1},
    {"DifferentCase", {"pc-darts"}, "", "", 1},
    {"ShorterThan8Characters", {"PC-DART"}, "", "", 1},
    {"OnlyTheFirstMatch", {"Gamepad", "PC-DARTS A", "PC-DARTS B"}, "", "c1", 2},
    {"AMatchThatCannotBeOpened", {"PC-DARTS A", "PC-DARTS B"}, "c0", "c1", 2},
    {"TheOnlyMatchCannotBeOpened", {"PC-DARTS A"}, "c0", "", 1},
    {"NoController", {}, "", "", 0},
};

INSTANTIATE_TEST_SUITE_P(InputManagerSetup, Discovery, ::testing::ValuesIn(DiscoveryRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(InputManagerSetup, WithoutABoardPollReadsMouseAndKeyboard) {
  InitAndClearLog();
  EXPECT_EQ(input->boardState, BoardState::None);
  EXPECT_EQ(input->Poll(), StatusOk);
  EXPECT_EQ(di.log, (std::vector<std::string>{"mouse.GetDeviceData(20, 4096, 0)",
                                              "keyboard.GetDeviceData(20, 4096, 0)"}));
  EXPECT_EQ(input->GetFiredButton(), -1);
}

TEST_F(InputManagerSetup, PollRunsEveryPassAndCombinesTheirStatus) {
  AttachBoard();
  InitAndClearLog();
  for (int failing = 0; failing < 8; ++failing) {
    const bool mouseFails = failing & 1, keyboardFails = failing & 2, boardFails = failing & 4;
    SCOPED_TRACE(testing::Message() << "mouse " << mouseFails << ", keyboard " << keyboardFails
                                    << ", board " << boardFails);
    if (mouseFails) {
      di.Script("mouse.GetDeviceData", StatusNotAcquired);
      di.Script("mouse.Acquire", StatusFail);
    }
    if (keyboardFails) {
      di.Script("keyboard.GetDeviceData", StatusNotAcquired);
      di.Script("keyboard.Acquire", StatusFail);
    }
    if (boardFails) {
      di.Script("pad.Poll", StatusNotAcquired);
      di.Script("pad.Acquire", 1);
    }
    di.log.clear();
    EXPECT_EQ(input->Poll(), failing == 0 ? StatusOk : StatusFail);
    // Each device is reached, mouse first, whatever the passes before it met.
    const auto mouse = di.LogLines("mouse."), keyboard = di.LogLines("keyboard."),
               pad = di.LogLines("pad.");
    ASSERT_FALSE(mouse.empty() || keyboard.empty() || pad.empty());
    EXPECT_EQ(di.log.front(), mouse.front());
    EXPECT_EQ(di.log[mouse.size()], keyboard.front());
    EXPECT_EQ(di.log.back(), pad.back());
  }
}

TEST_F(InputManagerSetup, EveryReadFillsTheOneBuffer) {
  AttachBoard();
  InitAndClearLog();
  input->Poll();
  for (const char* name : {"keyboard", "mouse", "pad"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(di.Device(name)->lastBuffer, input->recordBuffer);
  }
}

TEST_F(InputManagerSetup, ReleaseFreesEverythingOnce) {
  AttachBoard();
  InitAndClearLog();
  EXPECT_EQ(input->Release(), StatusOk);
  EXPECT_EQ(di.log, ReleaseLog({"keyboard", "mouse", "pad", "di"}));
  EXPECT_EQ(input->directInputObject(), nullptr);
  EXPECT_EQ(input->keyboard(), nullptr);
  EXPECT_EQ(input->mouse(), nullptr);
  EXPECT_EQ(input->board(0), nullptr);
  EXPECT_EQ(input->boardCount, 1u);

  di.log.clear();
  EXPECT_EQ(input->Release(), StatusOk);
  EXPECT_EQ(input->Poll(), StatusOk);  // every pass finds its device gone
  input.reset();                       // destruction releases nothing again
  EXPECT_TRUE(di.log.empty()) << Join(di.log);
}

TEST_F(InputManagerSetup, ReleaseBeforeInit) {
  EXPECT_EQ(input->Release(), StatusOk);
  EXPECT_EQ(input->Release(), StatusOk);
  input.reset();
  EXPECT_TRUE(di.log.empty());
}

}  // namespace

}  // namespace velmorastine
