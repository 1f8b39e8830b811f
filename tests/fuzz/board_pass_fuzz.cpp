// The board pass and GetFiredButton over any record stream: statuses of
// every call, counts that lie, offsets anywhere and a clock that jumps
// anywhere, across 2^32 included. The arrays keep their meaning and the
// query only ever names a button that counts as fired.
#include "fakes/board_records.h"
#include "fuzz/fuzz_device.h"
#include "fuzz/fuzz_input.h"

using namespace velmorastine;

namespace {

HResult Status(std::uint8_t choice) {
  const HResult statuses[] = {0,          0, 0, StatusFalse, StatusNotAcquired, StatusInputLost,
                              StatusFail, 2};
  return statuses[choice % 8];
}

// Counts a lying read may claim: none, the capacity, past it, anything.
std::uint32_t Claim(FuzzInput& input) {
  switch (input.Byte() % 5) {
    case 0:
      return 0;
    case 1:
      return RecordCapacity;
    case 2:
      return RecordCapacity + 1;
    case 3:
      return 0xFFFFFFFFu;
    default:
      return input.Word();
  }
}

Tick NextClock(FuzzInput& input, Tick now) {
  const std::uint8_t how = input.Byte();
  switch (how % 4) {
    case 0:
      return now + how / 4;
    case 1:
      return now + (input.Word() & 0xFFFF);
    case 2:
      return input.Word();
    default:
      return static_cast<Tick>(0u - how);  // just before the wrap
  }
}

BufferedInputRecord NextRecord(FuzzInput& input, Tick now) {
  const std::uint8_t kind = input.Byte();
  BufferedInputRecord r{};
  r.dwOfs = kind & 1 ? FirstButtonOffset + input.Byte() % 104 : input.Word();
  r.dwData = kind & 2 ? 0x80 : input.Byte();
  r.dwTimeStamp = kind & 4 ? now - input.Byte() : input.Word();
  return r;
}

bool IsHeldRepeat(int b) { return b >= 84 && b <= 86; }

void CheckArrays(const InputManager& in) {
  FUZZ_CHECK(in.boardState == BoardState::Ready || in.boardState == BoardState::Lost);
  for (int b = 0; b < TrackedButtons; ++b) {
    FUZZ_CHECK(in.fired[b] <= 1 && in.held[b] <= 1);
    if (in.held[b] == 0) FUZZ_CHECK(in.pressCount[b] == 0 && in.repeatAt[b] == 0);
    if (in.held[b] != 0) FUZZ_CHECK(in.pressCount[b] >= 1);
    if (!IsHeldRepeat(b)) FUZZ_CHECK(in.repeatAt[b] == 0);
  }
  const std::int32_t button = in.GetFiredButton();
  FUZZ_CHECK(button >= -1 && button < TrackedButtons);
  if (in.boardState != BoardState::Ready) FUZZ_CHECK(button == -1);
  if (button >= 0) {
    FUZZ_CHECK(in.fired[button] == 1);
    FUZZ_CHECK(!IsHeldRepeat(button) || in.pressCount[button] > 1);
    for (int lower = 0; lower < button; ++lower)
      FUZZ_CHECK(in.fired[lower] == 0 || (IsHeldRepeat(lower) && in.pressCount[lower] <= 1));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  FuzzWorld world;
  InputManager& in = *world.input;
  FuzzDevice& board = world.board;
  // A board count that claims more slots than the one board fills.
  if (input.Byte() & 1) in.boardCount = 1 + input.Byte() % 20;
  world.clock.now = input.Word();

  for (int pass = 0; pass < 200 && !input.Empty(); ++pass) {
    world.clock.now = NextClock(input, world.clock.now);
    const std::uint8_t statuses = input.Byte();
    board.pollStatus = Status(statuses);
    board.acquireStatus = Status(statuses >> 3);
    board.readStatus = Status(input.Byte());
    board.lies = (statuses & 0xC0) == 0xC0;
    if (board.lies) board.claimedCount = Claim(input);
    const int records = input.Byte() % 32;
    for (int r = 0; r < records; ++r) board.records.push_back(NextRecord(input, world.clock.now));

    const HResult status = in.PollBoards();
    FUZZ_CHECK(status == StatusOk || status == StatusFail);
    CheckArrays(in);
  }
  return 0;
}
