#include "input/input_manager.h"

#include <cstring>

#include "base/text_line.h"
#include "platform/debug_output.h"

namespace velmorastine {

namespace {

// How each kind of device is configured, in the order of the calls: data
// format, cooperative level, then (boards) the axis ranges, the axis mode,
// and the buffer size.
struct DeviceSetup {
  DataFormat format;
  std::uint32_t cooperativeLevel;
  bool setAxisRanges;
  bool setAxisMode;
  std::uint32_t axisMode;
};

constexpr DeviceSetup KeyboardSetup = {DataFormat::Keyboard, CoopForeground, false, false, 0};
constexpr DeviceSetup MouseSetup = {DataFormat::Mouse2, CoopForeground, false, true,
                                    AxisModeRelative};
constexpr DeviceSetup BoardSetup = {DataFormat::Joystick2, CoopBackground, true, true,
                                    AxisModeAbsolute};

constexpr std::int32_t AxisMin = -1000;
constexpr std::int32_t AxisMax = 1000;

// The configuration steps before acquisition; the first negative status
// ends them, and *call names the step that answered it.
HResult Configure(InputDevice& device, const DeviceSetup& setup, WindowHandle window,
                  const char** call) {
  *call = "SetDataFormat";
  HResult status = device.SetDataFormat(setup.format);
  if (status < 0) return status;
  *call = "SetCooperativeLevel";
  status = device.SetCooperativeLevel(window, setup.cooperativeLevel);
  if (status < 0) return status;
  if (setup.setAxisRanges) {
    // A failing range stops the walk but not the set-up; only the walk's own
    // status counts.
    *call = "EnumObjects";
    status = device.EnumObjects(EnumAxesCallback, &device, ObjectTypeAxis);
    if (status < 0) return status;
  }
  if (setup.setAxisMode) {
    *call = "SetProperty(DIPROP_AXISMODE)";
    status = device.SetDwordProperty(DwordProperty::AxisMode, PropHowDevice, 0, setup.axisMode);
    if (status < 0) return status;
  }
  *call = "SetProperty(DIPROP_BUFFERSIZE)";
  return device.SetDwordProperty(DwordProperty::BufferSize, PropHowDevice, 0, RecordCapacity);
}

// Creates a device; the pointer is stored only when the call succeeded.
HResult Create(DirectInput& directInput, const Guid& guid, InputDevice** device) {
  InputDevice* created = nullptr;
  const HResult status = directInput.CreateDevice(guid, &created);
  if (status < 0) return status;
  if (created == nullptr) return StatusFail;
  *device = created;
  return status;
}

// Notes the failing call for the start-up's report and hands its status on.
HResult Failed(Failure* failure, const char* device, const char* call, HResult status) {
  *failure = HResultFailure(call, status, device);
  return status;
}

// Unacquire (devices only) and Release, then forget the pointer.
void ReleaseDevice(InputDevice*& device) {
  if (device == nullptr) return;
  device->Unacquire();
  device->Release();
  device = nullptr;
}

}  // namespace

InputManager::InputManager(const InputPlatform& platform)
    : keyDown{},
      keyFired{},
      keyPressed{},
      keyRepeatAt{},
      keyPollTime{},
      cursorPos{},
      mouseDelta{},
      mouseButtons{},
      prevMouseButtons{},
      boardCount{},
      fired{},
      held{},
      pressCount{},
      repeatAt{},
      boardState{},
      windowHandle{},
      directInput{},
      keyboardDevice{},
      mouseDevice{},
      boards{},
      recordBuffer{},
      platform_(platform),
      failedStep_(NoFailure),
      changePending_{},
      boardSignals_{} {}

InputManager::~InputManager() { Release(); }

HResult InputManager::Init(InstanceHandle instance, WindowHandle window) {
  windowHandle = window;
  const char* call = nullptr;

  DirectInput* created = nullptr;
  HResult status = platform_.api.DirectInput8Create(instance, DirectInputVersion, &created);
  if (status < 0) return Failed(&failedStep_, nullptr, "DirectInput8Create", status);
  if (created == nullptr) return Failed(&failedStep_, nullptr, "DirectInput8Create", StatusFail);
  directInput = created;

  status = Create(*directInput, SysKeyboardGuid, &keyboardDevice);
  if (status < 0) return Failed(&failedStep_, KeyboardDevice, "CreateDevice", status);
  status = Configure(*keyboardDevice, KeyboardSetup, windowHandle, &call);
  if (status < 0) return Failed(&failedStep_, KeyboardDevice, call, status);
  keyboardDevice->Acquire();  // a foreground device may not be acquirable yet

  status = Create(*directInput, SysMouseGuid, &mouseDevice);
  if (status < 0) return Failed(&failedStep_, MouseDevice, "CreateDevice", status);
  if (Configure(*mouseDevice, MouseSetup, windowHandle, &call) < 0) {
    // Nothing reads the mouse snapshot, while the board is the utility's
    // whole job: go on without a mouse.
    mouseDevice->Release();
    mouseDevice = nullptr;
  } else {
    mouseDevice->Acquire();
  }

  return FindBoard();
}

HResult InputManager::FindBoard() {
  const char* call = nullptr;
  HResult status =
      directInput->EnumDevices(DevClassGameCtrl, EnumBoardsCallback, this, EnumAttachedOnly);
  if (status < 0) return Failed(&failedStep_, nullptr, "EnumDevices", status);
  boardState = boardCount == 0 ? BoardState::None : BoardState::Ready;

  for (std::uint32_t i = 0; i < boardCount; ++i) {
    status = Configure(*boards[i], BoardSetup, windowHandle, &call);
    if (status < 0) return Failed(&failedStep_, BoardDevice, call, status);
    GiveEvent(*boards[i], true);
    // Only an acquired board is ready: one that another program holds
    // exclusively is lost until a poll takes it again.
    if (boards[i]->Acquire() < 0) boardState = BoardState::Lost;
  }
  return StatusOk;
}

HResult InputManager::SearchAgain() {
  changePending_ = false;
  DropBoards();
  const HResult status = FindBoard();
  if (status < 0) {
    // A board half set up is no board: the next change tries again.
    DropBoards();
    boardState = BoardState::None;
  }
  return status;
}

HResult InputManager::DevicesChanged() {
  if (directInput == nullptr) return StatusOk;
  if (boardState == BoardState::Ready) {
    changePending_ = true;
    return StatusOk;
  }
  // A lost board that can be taken again is kept, as a poll would keep it.
  if (boardState == BoardState::Lost && boards[0] != nullptr && Reacquire(*boards[0]) == StatusOk) {
    boardState = BoardState::Ready;
    changePending_ = false;
    return StatusOk;
  }
  return SearchAgain();
}

void InputManager::GiveEvent(InputDevice& board, bool setUp) {
  if (platform_.boardEvent == nullptr) return;
  const HResult status = board.SetEventNotification(platform_.boardEvent);
  const bool signals = status == StatusOk;  // DI_POLLEDDEVICE: set only by Poll()
  if (!signals && setUp && platform_.debug != nullptr) {
    // "velmorastine: the dartboard does not signal its records
    // (SetEventNotification returned 0x00000002); it is read every LoopTime"
    TextLine<160> line;
    line << "velmorastine: the dartboard does not signal its records (SetEventNotification "
            "returned "
         << Hex32{static_cast<std::uint32_t>(status)} << "); it is read every LoopTime\n";
    platform_.debug->Write(line.text());
  }
  boardSignals_ = signals;
}

HResult InputManager::Reacquire(InputDevice& board) {
  GiveEvent(board, false);
  return board.Acquire();
}

void InputManager::ReleaseBoard(InputDevice*& board) {
  if (board == nullptr) return;
  board->Unacquire();
  // Before the device goes, and the event with it later.
  if (platform_.boardEvent != nullptr) board->SetEventNotification(nullptr);
  board->Release();
  board = nullptr;
}

bool InputManager::FirstUnreadStamp(Tick* stamp) {
  if (boardState != BoardState::Ready || boards[0] == nullptr) return false;
  BufferedInputRecord first{};
  std::uint32_t count = 1;
  const HResult status = boards[0]->GetDeviceData(sizeof first, &first, &count, ReadPeek);
  if (status < 0 || count == 0) return false;  // DI_BUFFEROVERFLOW still delivers
  *stamp = first.dwTimeStamp;
  return true;
}

void InputManager::DropBoards() {
  for (std::uint32_t i = 0; i < boardCount && i < MaxBoards; ++i) ReleaseBoard(boards[i]);
  boardCount = 0;
  // A button held on a board that went must neither repeat nor fire later,
  // nor count against the next board's first press.
  std::memset(fired, 0, sizeof fired);
  std::memset(held, 0, sizeof held);
  std::memset(pressCount, 0, sizeof pressCount);
  std::memset(repeatAt, 0, sizeof repeatAt);
}

HResult InputManager::Poll() {
  // Every pass runs, whatever the ones before it answered.
  const HResult mouse = PollMouse();
  const HResult keyboard = PollKeyboard();
  HResult board = PollBoards();
  if (changePending_) {
    // The change seen while the board was ready: a board that still
    // answers was not the one that went; a lost one is looked for anew.
    changePending_ = false;
    if (boardState != BoardState::Ready && directInput != nullptr && SearchAgain() < 0)
      board = StatusFail;
  }
  return mouse == StatusOk && keyboard == StatusOk && board == StatusOk ? StatusOk : StatusFail;
}

HResult InputManager::Release() {
  ReleaseDevice(keyboardDevice);
  ReleaseDevice(mouseDevice);
  // boardCount stays: its slots are simply empty from now on.
  for (std::uint32_t i = 0; i < boardCount && i < MaxBoards; ++i) ReleaseBoard(boards[i]);
  if (directInput != nullptr) {
    directInput->Release();
    directInput = nullptr;
  }
  return StatusOk;
}

int InputManager::EnumBoardsCallback(const DeviceInstance* instance, void* context) {
  auto& input = *static_cast<InputManager*>(context);
  // The prefix's bytes only, case and all: any name that begins so.
  const char(&prefix)[sizeof DartBoard.productPrefix] = DartBoard.productPrefix;
  if (std::memcmp(instance->tszProductName, prefix, sizeof prefix) != 0) return EnumContinue;
  if (input.boardCount >= MaxBoards) return EnumStop;
  // A board that cannot be opened is not counted; a later one may still be.
  if (Create(*input.directInput, instance->guidInstance, &input.boards[input.boardCount]) < 0)
    return EnumContinue;
  ++input.boardCount;
  return EnumStop;
}

int EnumAxesCallback(const DeviceObjectInstance* object, void* context) {
  auto& board = *static_cast<InputDevice*>(context);
  const HResult status = board.SetRangeProperty(PropHowById, object->dwType, AxisMin, AxisMax);
  return status >= 0 ? EnumContinue : EnumStop;
}

}  // namespace velmorastine
