// The held-repeat schedule of button 84 and the key repeat of one key,
// run against a plain model of the same rules on an unwrapped 64-bit
// clock, so the model is wrap-safe by construction. The real clock starts
// anywhere, most often close below 2^32; passes move it on by up to about
// 17 minutes, and records carry stamps up to 63 ms old.
#include "fakes/board_records.h"
#include "fuzz/fuzz_device.h"
#include "fuzz/fuzz_input.h"

using namespace velmorastine;

namespace {

constexpr int Button = 84;
constexpr std::uint32_t Key = 0x1E;

struct ButtonModel {
  bool held = false;
  int fires = 0;  // fires from being held since the press
  std::uint64_t due = 0;
  bool fired = false;

  // The pass at now, with press (true) and release (false) records.
  void Pass(std::uint64_t now, const std::vector<std::pair<bool, std::uint64_t>>& records) {
    fired = false;
    if (held && now > due) {
      fired = true;
      const std::uint64_t step = fires == 0 ? RepeatDelay : RepeatInterval;
      due += step;
      if (now > due) due = now + step;  // after a stall: from now, no burst
      ++fires;
    }
    for (const auto& [press, stamp] : records) {
      if (press) {
        fired = true;
        held = true;
        fires = 0;
        due = stamp + HoldDelay;
      } else {
        if (fires > 0) fired = false;
        held = false;
        fires = 0;
      }
    }
  }
  bool Reported() const { return fired && fires > 0; }
};

struct KeyModel {
  bool down = false;
  std::uint64_t due = 0;
  bool fired = false;

  void Poll(std::uint64_t now, const std::vector<std::pair<bool, std::uint64_t>>& records) {
    fired = false;
    if (down && now > due) {
      fired = true;
      due += KeyboardRepeatInterval;
    }
    for (const auto& [press, stamp] : records) {
      if (press && !down) {
        fired = true;
        due = stamp + KeyboardRepeatDelay;
      }
      down = press;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  FuzzWorld world;
  InputManager& in = *world.input;
  FuzzDevice& board = world.board;
  FuzzDevice& keyboard = world.keyboard;

  // Start close below the wrap unless the first byte says otherwise.
  const std::uint8_t start = input.Byte();
  std::uint64_t now =
      start & 0x80 ? input.Word()
                   : (std::uint64_t{1} << 32) - 1 - static_cast<std::uint64_t>(start & 0x7F) * 32;
  ButtonModel buttonModel;
  KeyModel keyModel;

  for (int pass = 0; pass < 400 && !input.Empty(); ++pass) {
    const std::uint8_t op = input.Byte();
    now += op & 0x80 ? (input.Word() & 0xFFFFF) : input.Byte();
    world.clock.now = static_cast<Tick>(now);

    // Up to two records each for the button and the key, in this pass.
    std::vector<std::pair<bool, std::uint64_t>> buttonRecords, keyRecords;
    for (int r = 0; r < (op & 3); ++r) {
      const std::uint8_t what = input.Byte();
      const std::uint64_t stamp = now - what / 4;
      auto& list = what & 1 ? keyRecords : buttonRecords;
      list.push_back({(what & 2) != 0, stamp});
    }
    for (const auto& [press, stamp] : buttonRecords)
      board.records.push_back(press ? Press(Button, static_cast<Tick>(stamp))
                                    : Lift(Button, static_cast<Tick>(stamp)));
    for (const auto& [press, stamp] : keyRecords)
      keyboard.records.push_back({Key, press ? 0x80u : 0u, static_cast<Tick>(stamp), 0, 0});

    if (op & 4) {
      FUZZ_CHECK(in.PollKeyboard() == StatusOk);
      keyModel.Poll(now, keyRecords);
      FUZZ_CHECK((in.keyFired[Key] != 0) == keyModel.fired);
    } else {
      keyboard.records.clear();
    }
    FUZZ_CHECK(in.PollBoards() == StatusOk);
    buttonModel.Pass(now, buttonRecords);
    FUZZ_CHECK((in.GetFiredButton() == Button) == buttonModel.Reported());
  }
  return 0;
}
