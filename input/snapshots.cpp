// The keyboard and mouse snapshots, renewed at every poll.
#include <cstring>

#include "input/deadline.h"
#include "input/device_read.h"
#include "input/input_manager.h"
#include "platform/clock.h"
#include "platform/cursor.h"

namespace velmorastine {

namespace {

constexpr std::uint32_t DownBit = 0x80;

// Mouse record offsets in the DIMOUSESTATE2 format.
constexpr std::uint32_t MouseX = 0;
constexpr std::uint32_t MouseY = 4;
constexpr std::uint32_t MouseWheel = 8;
constexpr std::uint32_t FirstMouseButton = 12;
constexpr std::uint32_t MouseButtonCount = 8;

// Where each axis is summed in mouseDelta.
constexpr int WheelSum = 0;
constexpr int XSum = 1;
constexpr int YSum = 2;

bool IsModifier(std::uint32_t scanCode) {
  for (const std::uint8_t modifier : ModifierScanCodes)
    if (modifier == scanCode) return true;
  return false;
}

// Signed motion summed with wrap-around rather than overflow.
void AddMotion(std::int32_t& sum, std::uint32_t motion) {
  sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) + motion);
}

// A read that does not come back with 0 (a failure, or a success code such
// as a buffer overflow) counts as a lost device: one re-acquisition, which
// must answer exactly 0 ("already acquired" included as failure), then one
// more read. A second read that does not return 0 delivers nothing, so no
// stale record of the shared buffer is ever consumed.
HResult ReadSnapshotRecords(InputDevice& device, BufferedInputRecord* buffer,
                            std::uint32_t* delivered) {
  if (ReadDeviceData(device, buffer, delivered) == StatusOk) return StatusOk;
  if (device.Acquire() != StatusOk) return StatusFail;
  if (ReadDeviceData(device, buffer, delivered) != StatusOk) *delivered = 0;
  return StatusOk;
}

}  // namespace

HResult InputManager::PollKeyboard() {
  if (keyboardDevice == nullptr) return StatusOk;

  std::uint32_t count = 0;
  if (ReadSnapshotRecords(*keyboardDevice, recordBuffer, &count) != StatusOk) return StatusFail;

  keyPollTime = platform_.clock.Now();
  std::memset(keyFired, 0, sizeof keyFired);
  std::memset(keyPressed, 0, sizeof keyPressed);

  // The repeat scan runs on the states the earlier polls left, so a key
  // released in this poll still fires if its repeat was due.
  for (std::uint32_t s = 0; s < 256; ++s) {
    if (keyDown[s] == 0) continue;
    if (IsPast(platform_.clock.Now(), keyRepeatAt[s])) {
      keyFired[s] = 1;
      keyRepeatAt[s] += KeyboardRepeatInterval;
    }
    if (IsModifier(s)) keyFired[s] = 1;
  }

  for (std::uint32_t r = 0; r < count; ++r) {
    const BufferedInputRecord& record = recordBuffer[r];
    const std::uint32_t s = record.dwOfs;
    if (s >= 256) continue;  // not a scan code
    const std::uint8_t down = (record.dwData & DownBit) != 0 ? 1 : 0;
    if (down != 0 && keyDown[s] == 0) {
      keyPressed[s] = 1;
      keyFired[s] = 1;
      keyRepeatAt[s] = record.dwTimeStamp + KeyboardRepeatDelay;
    } else if (down == 0) {
      keyRepeatAt[s] = 0;
    }
    keyDown[s] = down;
  }
  return StatusOk;
}

HResult InputManager::PollMouse() {
  std::memcpy(prevMouseButtons, mouseButtons, sizeof mouseButtons);
  // Either call may fail; the position is then whatever it leaves.
  platform_.cursor.GetCursorPos(&cursorPos);
  platform_.cursor.ScreenToClient(windowHandle, &cursorPos);
  std::memset(mouseDelta, 0, sizeof mouseDelta);

  if (mouseDevice == nullptr) return StatusOk;

  std::uint32_t count = 0;
  if (ReadSnapshotRecords(*mouseDevice, recordBuffer, &count) != StatusOk) return StatusFail;

  for (std::uint32_t r = 0; r < count; ++r) {
    const BufferedInputRecord& record = recordBuffer[r];
    switch (record.dwOfs) {
      case MouseX:
        AddMotion(mouseDelta[XSum], record.dwData);
        break;
      case MouseY:
        AddMotion(mouseDelta[YSum], record.dwData);
        break;
      case MouseWheel:
        AddMotion(mouseDelta[WheelSum], record.dwData);
        break;
      default:
        if (record.dwOfs >= FirstMouseButton && record.dwOfs < FirstMouseButton + MouseButtonCount)
          mouseButtons[record.dwOfs - FirstMouseButton] = (record.dwData & DownBit) != 0 ? 1 : 0;
        break;
    }
  }
  return StatusOk;
}

}  // namespace velmorastine
