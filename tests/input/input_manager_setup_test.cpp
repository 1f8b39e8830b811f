#include <cstring>
#include <new>

#include "input/input_fixture.h"

namespace {

// What a complete set-up with one two-axis board passes to DirectInput.
const std::vector<std::string> FullInitLog = {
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
    "di.EnumDevices(4, 1)",
    "di.CreateDevice(pad)",
    "pad.SetDataFormat(Joystick2)",
    "pad.SetCooperativeLevel(0x2000, 10)",
    "pad.EnumObjects(3)",
    "pad.SetRangeProperty(2, 0x102, -1000, 1000)",
    "pad.SetRangeProperty(2, 0x202, -1000, 1000)",
    "pad.SetDwordProperty(AxisMode, 0, 0, 0)",
    "pad.SetDwordProperty(BufferSize, 0, 0, 4096)",
    "pad.Acquire()",
};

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

TEST_F(InputManagerSetup, EachStepFailingInTurn) {
  struct Row {
    const char* step;                   // the start of the failing step's log line
    HResult status;                     // what that step answers
    HResult expected;                   // what Init then returns
    const char* next;                   // the log line after the failing step, "" for none
    std::vector<std::string> released;  // what a later Release releases
  };
  const std::vector<std::string> all = {"keyboard", "mouse", "pad", "di"};
  const std::vector<std::string> noMouse = {"keyboard", "pad", "di"};
  const std::vector<std::string> noBoard = {"keyboard", "mouse", "di"};
  const Row rows[] = {
      {"api.DirectInput8Create", StatusInvalidArg, StatusInvalidArg, "", {}},
      {"di.CreateDevice(keyboard)", StatusInvalidArg, StatusInvalidArg, "", {"di"}},
      {"keyboard.SetDataFormat", StatusInvalidArg, StatusInvalidArg, "", {"keyboard", "di"}},
      {"keyboard.SetCooperativeLevel", StatusFail, StatusFail, "", {"keyboard", "di"}},
      {"keyboard.SetDwordProperty(BufferSize", StatusFail, StatusFail, "", {"keyboard", "di"}},
      {"keyboard.Acquire", StatusFail, StatusOk, "di.CreateDevice(mouse)", all},
      {"di.CreateDevice(mouse)", StatusFail, StatusFail, "", {"keyboard", "di"}},
      // The mouse is dropped, and set-up goes on to the board.
      {"mouse.SetDataFormat", StatusFail, StatusOk, "mouse.Release()", noMouse},
      {"mouse.SetCooperativeLevel", StatusFail, StatusOk, "mouse.Release()", noMouse},
      {"mouse.SetDwordProperty(AxisMode", StatusFail, StatusOk, "mouse.Release()", noMouse},
      {"mouse.SetDwordProperty(BufferSize", StatusFail, StatusOk, "mouse.Release()", noMouse},
      {"mouse.Acquire", StatusFail, StatusOk, "di.EnumDevices(4, 1)", all},
      {"di.EnumDevices", StatusFail, StatusFail, "", noBoard},
      {"di.CreateDevice(pad)", StatusFail, StatusOk, "", noBoard},
      {"pad.SetDataFormat", StatusInvalidArg, StatusInvalidArg, "", all},
      {"pad.SetCooperativeLevel", StatusFail, StatusFail, "", all},
      {"pad.EnumObjects", StatusFail, StatusFail, "", all},
      // A failing range ends the axis walk, not the set-up.
      {"pad.SetRangeProperty(2, 0x102", StatusFail, StatusOk, "pad.SetDwordProperty(AxisMode", all},
      {"pad.SetDwordProperty(AxisMode", StatusFail, StatusFail, "", all},
      {"pad.SetDwordProperty(BufferSize", StatusFail, StatusFail, "", all},
      {"pad.Acquire", StatusFail, StatusOk, "", all},
      // Positive statuses are successes.
      {"keyboard.SetDataFormat", 1, StatusOk, "keyboard.SetCooperativeLevel", all},
      {"mouse.SetDwordProperty(AxisMode", 1, StatusOk, "mouse.SetDwordProperty(BufferSize", all},
      {"pad.SetRangeProperty(2, 0x102", 1, StatusOk, "pad.SetRangeProperty(2, 0x202", all},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.step) + " answering " + std::to_string(row.status));
    FakeDirectInput di;
    FakeClock clock;
    FakeCursor cursor;
    di.Attach("pad", "PC-DARTS", {0x102, 0x202});
    di.Script(row.step, row.status);
    InputManager input(InputPlatform{di, clock, cursor});

    EXPECT_EQ(input.Init(instance(), window()), row.expected);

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
    EXPECT_EQ(input.Release(), StatusOk);
    EXPECT_EQ(di.log, ReleaseLog(row.released));
  }
}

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

TEST_F(InputManagerSetup, Discovery) {
  struct Row {
    std::vector<std::string> products;  // attached as "c0", "c1", ... in order
    const char* failingCreate;          // a controller whose CreateDevice fails, or ""
    const char* taken;                  // the controller in slot 0, or "" for none
    int visited;                        // controllers the enumeration reported
    const char* note;
  };
  const Row rows[] = {
      {{"PC-DARTS"}, "", "c0", 1, "exact name"},
      {{"PC-DARTS Board v2"}, "", "c0", 1, "longer name"},
      {{"pc-darts"}, "", "", 1, "different case"},
      {{"PC-DART"}, "", "", 1, "shorter than 8 characters"},
      {{"Gamepad", "PC-DARTS A", "PC-DARTS B"}, "", "c1", 2, "only the first match"},
      {{"PC-DARTS A", "PC-DARTS B"}, "c0", "c1", 2, "a match that cannot be opened"},
      {{"PC-DARTS A"}, "c0", "", 1, "the only match cannot be opened"},
      {{}, "", "", 0, "no controller"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    FakeDirectInput di;
    FakeClock clock;
    FakeCursor cursor;
    for (std::size_t i = 0; i < row.products.size(); ++i)
      di.Attach("c" + std::to_string(i), row.products[i]);
    if (*row.failingCreate != '\0')
      di.Script(std::string("di.CreateDevice(") + row.failingCreate, StatusFail);
    InputManager input(InputPlatform{di, clock, cursor});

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
}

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
