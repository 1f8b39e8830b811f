// The dartboard as the utility knows it: one row per button (its settings
// key, its place on the face, its built-in key and how it fires) and one
// record of the board itself (how its controller is named, how many of its
// buttons report). The tracker, the key table of the settings, the board
// window and the key map all read these; a second kind of board would be
// one more table and record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorastine {

// Button indices 0 to 127: one row each, and one key under [KEYCODE].
constexpr int KeyCount = 128;

enum class Ring : std::uint8_t {
  None,         // a button with no place on the board
  SingleInner,  // between the bull and the treble ring
  Treble,
  SingleOuter,  // between the treble and the double ring
  Double,
  SingleBull,  // the outer bull, 25
  DoubleBull,  // the inner bull, 50
  Up,          // the board's control buttons
  Down,
  Enter,
};

// A ring and, for the four rings of a sector, its number 1 to 20 (0 for
// the bulls, the control buttons and no place).
struct BoardPlace {
  Ring ring;
  std::uint8_t number;

  bool operator==(const BoardPlace& o) const { return ring == o.ring && number == o.number; }
  bool operator!=(const BoardPlace& o) const { return !(*this == o); }
};

constexpr BoardPlace NoPlace = {Ring::None, 0};

// How a button's records make it fire.
enum class FireRule : std::uint8_t {
  OnPress,     // once, at its press
  HeldRepeat,  // first HoldDelay after the press, then again while it stays held
};

struct BoardButton {
  const char* keyName;       // its key under [KEYCODE] and in the game maps
  BoardPlace place;          // NoPlace for a button off the face
  std::int32_t defaultCode;  // the built-in virtual-key code
  FireRule fire;
};

// Every button, in index order.
extern const BoardButton BoardButtons[KeyCount];

// The board itself. Its controller is the first game controller whose
// product name begins with productPrefix (letter case and all); its
// records report buttons 0 to trackedButtons - 1, the rest of the rows
// being loaded and written all the same.
struct BoardModel {
  char productPrefix[8];  // no terminating zero: the bytes compared
  int trackedButtons;
};
constexpr BoardModel DartBoard = {{'P', 'C', '-', 'D', 'A', 'R', 'T', 'S'}, 100};

// Whether a button index names a row, and whether it fires held-repeat.
inline bool IsButton(int button) { return button >= 0 && button < KeyCount; }
inline bool IsHeldRepeat(int button) {
  return IsButton(button) && BoardButtons[button].fire == FireRule::HeldRepeat;
}
// A button with a place on the face (a segment or a control button).
inline bool IsOnFace(int button) {
  return IsButton(button) && BoardButtons[button].place.ring != Ring::None;
}

// The button whose key is keyName, letter case aside; -1 for none.
int ButtonNamed(const char* keyName);

// The button of a place, or -1 when no button sits there.
int ButtonAt(BoardPlace place);

}  // namespace velmorastine
