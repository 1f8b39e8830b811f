// The dartboard button tracker: the board pass and the fired-button query.
#include <cstring>

#include "input/deadline.h"
#include "input/device_read.h"
#include "input/input_manager.h"
#include "platform/clock.h"

namespace velmorastine {

namespace {

constexpr std::uint32_t PressBit = 0x80;

// Signed counts step by unsigned addition, so a count that runs for ever
// wraps instead of overflowing.
std::int32_t Increment(std::int32_t count) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
}

}  // namespace

HResult InputManager::PollBoards() {
  newPresses = 0;
  if (boards[0] == nullptr) return StatusOk;

  for (std::uint32_t i = 0; i < boardCount && i < MaxBoards; ++i) {
    InputDevice* board = boards[i];
    if (board == nullptr) continue;

    // A board that is not acquired is taken again before it is read; one
    // that cannot be leaves every array as it stands.
    if (board->Poll() < 0) {
      if (Reacquire(*board) != StatusOk) {
        boardState = BoardState::Lost;
        return StatusFail;
      }
      boardState = BoardState::Ready;
      board->Poll();
    }

    std::uint32_t count = 0;
    ReadDeviceData(*board, recordBuffer, &count);

    std::memset(fired, 0, sizeof fired);

    // Buttons still held from earlier passes, before this pass's records.
    // The held-repeat buttons report only while they stay held; every
    // other button fires on its press alone.
    for (int b = 0; b < TrackedButtons; ++b) {
      if (held[b] == 0) continue;
      if (!IsHeldRepeat(b)) {
        pressCount[b] = Increment(pressCount[b]);
        continue;
      }
      const Tick now = platform_.clock.Now();
      if (IsPast(now, repeatAt[b])) {
        fired[b] = 1;
        // The deadline moves on from the last one, which keeps the pace
        // exact while the passes come on time. After a stall (a menu held
        // open, a flood) it would still lie behind: the button then fires
        // this once and is scheduled from now, never a burst of late
        // repeats.
        const Tick step = pressCount[b] == 1 ? RepeatDelay : RepeatInterval;
        repeatAt[b] += step;
        if (IsPast(now, repeatAt[b])) repeatAt[b] = now + step;
        pressCount[b] = Increment(pressCount[b]);
      }
    }

    for (std::uint32_t r = 0; r < count; ++r) {
      const BufferedInputRecord& record = recordBuffer[r];
      if (record.dwOfs < FirstButtonOffset ||
          record.dwOfs >= FirstButtonOffset + static_cast<std::uint32_t>(TrackedButtons))
        continue;
      const int b = static_cast<int>(record.dwOfs - FirstButtonOffset);
      if ((record.dwData & PressBit) != 0) {
        fired[b] = 1;
        pressCount[b] = 1;
        held[b] = 1;
        if (IsHeldRepeat(b))
          repeatAt[b] = record.dwTimeStamp + HoldDelay;
        else if (newPresses < RecordCapacity)
          presses[newPresses++] = BoardPress{b, record.dwTimeStamp};
      } else {
        // A release after a fire from being held withdraws that fire; an
        // ordinary button pressed and released in one pass still reports.
        if (pressCount[b] > 1) fired[b] = 0;
        held[b] = 0;
        pressCount[b] = 0;
        repeatAt[b] = 0;
      }
    }
  }
  return StatusOk;
}

bool InputManager::HoldingRepeat() const {
  for (int b = 0; b < TrackedButtons; ++b)
    if (held[b] != 0 && IsHeldRepeat(b)) return true;
  return false;
}

std::int32_t InputManager::GetFiredButton() const {
  // No board, or a lost one whose flags are those of an earlier pass: the
  // same buttons must not be sent again at every poll.
  if (boardState != BoardState::Ready) return -1;
  for (int b = 0; b < TrackedButtons; ++b) {
    if (fired[b] == 0) continue;
    if (!IsHeldRepeat(b) || pressCount[b] > 1) return b;
  }
  return -1;
}

}  // namespace velmorastine
