// The one object through which the utility reaches DirectInput: the
// devices, the shared record buffer, the dartboard button tracker and the
// keyboard and mouse snapshots.
#pragma once

#include <cstdint>

#include "platform/direct_input.h"
#include "platform/types.h"

class Clock;
class Cursor;

constexpr std::uint32_t MaxBoards = 16;
constexpr int TrackedButtons = 100;
constexpr std::uint32_t FirstButtonOffset = 48;  // rgbButtons in DIJOYSTATE2

// The held-repeat buttons fire first HoldDelay after the press, then
// RepeatDelay after that deadline, then every RepeatInterval.
constexpr Tick HoldDelay = 100;
constexpr Tick RepeatDelay = 1000;
constexpr Tick RepeatInterval = 333;

constexpr Tick KeyRepeatDelay = 1000;
constexpr Tick KeyRepeatInterval = 333;
constexpr std::uint8_t ModifierScanCodes[6] = {0x1D, 0x2A, 0x36, 0x38, 0x9D, 0xB8};

// The set-up call that failed: the device it was made on (null for
// DirectInput itself), the call, and its status.
struct SetupFailure {
  const char* device;
  const char* call;
  HResult status;
};

// The platform services the input manager reaches.
struct InputPlatform {
  DirectInputApi& api;
  Clock& clock;
  Cursor& cursor;
};

class InputManager {
 public:
  explicit InputManager(const InputPlatform& platform);
  ~InputManager();
  InputManager(const InputManager&) = delete;
  InputManager& operator=(const InputManager&) = delete;

  HResult Init(InstanceHandle instance, WindowHandle window);
  HResult Poll();
  HResult Release();

  HResult PollMouse();
  HResult PollKeyboard();
  HResult PollBoards();
  // Lowest button index that fired in the latest board pass, or -1.
  std::int32_t GetFiredButton() const;
  // The call that made Init fail; all null before a failure.
  const SetupFailure& FailedStep() const { return failedStep_; }

  friend int EnumBoardsCallback(const DeviceInstance* instance, void* context);

  // Keyboard snapshot, by scan code.
  std::uint8_t keyDown[256];
  std::uint32_t keyFired[256];
  std::uint32_t keyPressed[256];
  Tick keyRepeatAt[256];
  Tick keyPollTime;
  // Mouse snapshot.
  Point cursorPos;
  std::int32_t mouseDelta[3];  // wheel, X, Y
  std::uint8_t mouseButtons[8];
  std::uint8_t prevMouseButtons[8];
  // Dartboards and the button tracker.
  std::uint32_t boardCount;
  std::uint32_t fired[TrackedButtons];
  std::uint32_t held[TrackedButtons];
  std::int32_t pressCount[TrackedButtons];
  Tick repeatAt[TrackedButtons];
  std::int32_t boardState;  // 0 ready, 1 lost, -1 no board found at set-up
  WindowHandle windowHandle;
  DirectInput* directInput;
  InputDevice* keyboardDevice;
  InputDevice* mouseDevice;
  InputDevice* boards[MaxBoards];
  BufferedInputRecord recordBuffer[RecordCapacity];

 private:
  InputPlatform platform_;
  SetupFailure failedStep_;
};

int EnumBoardsCallback(const DeviceInstance* instance, void* context);
int EnumAxesCallback(const DeviceObjectInstance* object, void* context);
