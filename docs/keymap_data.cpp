// Prints the board layout, the key table and the virtual-key names, one
// tab-separated line a row, for docs/make_keymap.py: the key map is drawn
// from the tables the utility itself uses, never copied from them.
//   sector <position clockwise from the top> <number>
//   ring <ring> <words for it>
//   tracked <buttons the board's records can report>
//   held-repeat <first button> <last button>
//   button <index> <ini key> <default code> <name of the default's key>
//          <ring> <number, 0 for none>
#include <cstdint>
#include <cstdio>

#include "face/buttons.h"
#include "face/layout.h"
#include "input/input_manager.h"
#include "keys/virtual_keys.h"
#include "settings/settings.h"

using namespace velmorastine;

namespace {

struct RingName {
  Ring ring;
  const char* id;     // what the other lines name the ring by
  const char* words;  // what a player reads for it
};

// From the bull outward, then the control buttons and no place.
constexpr RingName RingNames[] = {
    {Ring::DoubleBull, "double-bull", "double bull"},
    {Ring::SingleBull, "single-bull", "single bull"},
    {Ring::SingleInner, "single-inner", "single inner"},
    {Ring::Treble, "treble", "triple"},
    {Ring::SingleOuter, "single-outer", "single outer"},
    {Ring::Double, "double", "double"},
    {Ring::Up, "up", "UP button"},
    {Ring::Down, "down", "DOWN button"},
    {Ring::Enter, "enter", "ENTER button"},
    {Ring::None, "none", "no segment"},
};

const char* RingId(Ring ring) {
  for (const RingName& name : RingNames)
    if (name.ring == ring) return name.id;
  return "none";
}

}  // namespace

int main() {
  for (int i = 0; i < SectorCount; ++i) std::printf("sector\t%d\t%d\n", i, SectorOrder[i]);
  for (const RingName& name : RingNames) std::printf("ring\t%s\t%s\n", name.id, name.words);
  std::printf("tracked\t%d\n", TrackedButtons);
  int firstRepeat = -1, lastRepeat = -1;
  for (int b = 0; b < TrackedButtons; ++b) {
    if (!IsHeldRepeat(b)) continue;
    if (firstRepeat < 0) firstRepeat = b;
    lastRepeat = b;
  }
  std::printf("held-repeat\t%d\t%d\n", firstRepeat, lastRepeat);
  for (int row = 0; row < KeyCount; ++row) {
    const char* name = VirtualKeyName(static_cast<std::uint8_t>(BoardButtons[row].defaultCode));
    std::printf("button\t%d\t%s\t%d\t%s\t%s\t%d\n", row, BoardButtons[row].keyName,
                static_cast<int>(BoardButtons[row].defaultCode), name != nullptr ? name : "",
                RingId(BoardButtons[row].place.ring), BoardButtons[row].place.number);
  }
  for (int i = 0; i < VirtualKeyCount; ++i)
    std::printf("key\t%d\t%s\n", VirtualKeys[i].virtualKey, VirtualKeys[i].name);
  return 0;
}
