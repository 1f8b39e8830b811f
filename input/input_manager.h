// The one object through which the utility reaches DirectInput: the
// devices, the shared record buffer, the dartboard button tracker and the
// keyboard and mouse snapshots.
#pragma once

#include <cstdint>

#include "face/buttons.h"
#include "platform/direct_input.h"
#include "platform/failure.h"
#include "platform/types.h"

namespace velmorastine {

class Clock;
class Cursor;
class DebugOutput;

constexpr std::uint32_t MaxBoards = 16;
// The buttons the tracker follows: those the board's records report.
constexpr int TrackedButtons = DartBoard.trackedButtons;
static_assert(TrackedButtons <= KeyCount, "every tracked button has a row");

// The held-repeat buttons (FireRule::HeldRepeat) fire first HoldDelay
// after the press, then RepeatDelay after that deadline, then every
// RepeatInterval.
constexpr Tick HoldDelay = 100;
constexpr Tick RepeatDelay = 1000;
constexpr Tick RepeatInterval = 333;

// The keyboard snapshot's own repeat of a held key.
constexpr Tick KeyboardRepeatDelay = 1000;
constexpr Tick KeyboardRepeatInterval = 333;
constexpr std::uint8_t ModifierScanCodes[6] = {0x1D, 0x2A, 0x36, 0x38, 0x9D, 0xB8};

// The devices a set-up failure names (Failure::device).
constexpr char KeyboardDevice[] = "keyboard";
constexpr char MouseDevice[] = "mouse";
constexpr char BoardDevice[] = "board";

// The platform services the input manager reaches. With boardEvent, each
// board is asked to set that event when its records arrive; debug, when
// given, hears of a board that cannot.
struct InputPlatform {
  DirectInputApi& api;
  Clock& clock;
  Cursor& cursor;
  EventHandle boardEvent = nullptr;
  DebugOutput* debug = nullptr;
};

// A press of a button that fires on its press, as a board pass read it.
struct BoardPress {
  std::int32_t button;
  Tick stamp;  // the record's time stamp
};

// 0 ready, 1 lost, -1 no board found.
enum class BoardState : std::int32_t { Ready = 0, Lost = 1, None = -1 };

class InputManager {
 public:
  explicit InputManager(const InputPlatform& platform);
  ~InputManager();
  InputManager(const InputManager&) = delete;
  InputManager& operator=(const InputManager&) = delete;

  HResult Init(InstanceHandle instance, WindowHandle window);
  HResult Poll();
  HResult Release();
  // A device arrived or went. While no board is ready (none was found, or
  // the one held is lost and cannot be acquired again) drops what is held
  // of it and looks for a board again as Init does. A ready board is left
  // alone, but the change stays pending until the next poll: the board
  // that went may be this one, and the system's notice can come before a
  // read finds it gone; if that poll finds it lost, the search runs then.
  // Whatever fails, the utility goes on without a board.
  HResult DevicesChanged();

  HResult PollMouse();
  HResult PollKeyboard();
  HResult PollBoards();
  // Lowest button index that fired in the latest board pass, or -1.
  std::int32_t GetFiredButton() const;
  // The loop may wait for the board's event: a ready board sets it when
  // its records arrive (it took the event, and is no polled device), or
  // no board is there at all (one plugged in is looked for at the system's
  // device change, not by a poll). A lost board sets none.
  bool BoardSignals() const {
    if (platform_.boardEvent == nullptr) return false;
    return boardState == BoardState::None || (boardSignals_ && boardState == BoardState::Ready);
  }
  // A held-repeat button is down.
  bool HoldingRepeat() const;
  // The presses of buttons that fire on their press (FireRule::Once) that
  // the latest poll read, in the order of their records; a lost board's
  // count is 0.
  std::uint32_t NewPressCount() const { return boardState == BoardState::Ready ? newPresses : 0; }
  const BoardPress& NewPress(std::uint32_t i) const { return presses[i]; }
  // The time stamp of the oldest record a ready board holds, left in its
  // buffer (DIGDD_PEEK); false when it holds none or cannot be read.
  bool FirstUnreadStamp(Tick* stamp);
  // The set-up call that failed last (in Init, or in a later search for a
  // board), with the device it was made on (none for DirectInput itself);
  // NoFailure before a failure.
  const Failure& FailedStep() const { return failedStep_; }

  // What the set-up holds, for reading only.
  WindowHandle window() const { return windowHandle; }
  DirectInput* directInputObject() const { return directInput; }
  InputDevice* keyboard() const { return keyboardDevice; }
  InputDevice* mouse() const { return mouseDevice; }
  InputDevice* board(std::uint32_t index) const { return boards[index]; }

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
  BoardState boardState;

 private:
  // Owned by the set-up; read through the accessors above. Declared in
  // this place so the object keeps its layout.
  WindowHandle windowHandle;
  DirectInput* directInput;
  InputDevice* keyboardDevice;
  InputDevice* mouseDevice;
  InputDevice* boards[MaxBoards];

 public:
  BufferedInputRecord recordBuffer[RecordCapacity];
  // The latest poll's presses (NewPress), at most one per record read.
  BoardPress presses[RecordCapacity];
  std::uint32_t newPresses = 0;

 private:
  static int EnumBoardsCallback(const DeviceInstance* instance, void* context);
  // EnumDevices for the first controller of the board's name, then its
  // set-up.
  HResult FindBoard();
  // Releases every board and forgets what the tracker held of them.
  void DropBoards();
  // DropBoards, then FindBoard; a board half set up is dropped too.
  HResult SearchAgain();
  // Hands the board the event, before it is acquired (an acquired device
  // refuses it). A board that will not take it is read at the fixed pace;
  // at its set-up the debug output says so.
  void GiveEvent(InputDevice& board, bool setUp);
  // Gives the board the event again, then Acquire, as after a loss.
  HResult Reacquire(InputDevice& board);
  // Unacquire, take the event back, Release; the pointer is forgotten.
  void ReleaseBoard(InputDevice*& board);

  InputPlatform platform_;
  Failure failedStep_;
  bool changePending_;  // a device change seen while the board was ready
  bool boardSignals_;   // the board took the event last time it was given
};

int EnumAxesCallback(const DeviceObjectInstance* object, void* context);

}  // namespace velmorastine
