// What the utility knows of each virtual key: the name a player reads on
// its key cap, and where the key sits on a PC keyboard, so that a stroke
// can carry the scan code that games reading the keyboard by place need.
#pragma once

#include <cstdint>

#include "platform/key_layout.h"
#include "platform/key_sender.h"

enum class KeyPlace : std::uint8_t {
  Fixed,   // the same on every PC keyboard: scanCode and extended say where
  Layout,  // a character key: the current layout places it
  None,    // a key with no scan code of its own; sent with scan code 0
};

struct VirtualKeyFacts {
  std::uint8_t virtualKey;
  const char* name;  // as a player reads it: ".", "O", "F8", "Num 5", "PgUp"
  KeyPlace place;
  std::uint8_t scanCode = 0;  // set 1 make code, without the E0 prefix (Fixed only)
  bool extended = false;      // the key is sent with the E0 prefix (Fixed only)
};

// Every virtual key the utility knows, in ascending order of code.
extern const VirtualKeyFacts VirtualKeys[];
extern const int VirtualKeyCount;

// The row of a virtual key, or nullptr for a code the table does not know.
const VirtualKeyFacts* FindVirtualKey(std::uint8_t virtualKey);

// The name of a virtual key as a player reads it, or nullptr.
const char* VirtualKeyName(std::uint8_t virtualKey);

// False for a code no keyboard key sends: the mouse buttons (1, 2, 4, 5,
// 6) and the codes Windows leaves unassigned or reserved. Every other code
// may be a key of some keyboard (the IME keys of a Japanese one, say),
// named in the table or not.
bool IsKeyboardCode(std::uint8_t virtualKey);

// A short form of a long name, for a label with little room ("L Alt" for
// "Left Alt", "102nd" for "102nd key"), or nullptr where the name is short
// already. No short form is another key's name, file name or a number.
const char* VirtualKeyShortName(std::uint8_t virtualKey);

// The name a virtual key is written under in the settings file, or nullptr
// for a code the table does not know. A value that begins as a number
// (blanks, then a sign or a digit) is read as that number, so the keys
// whose names begin so have names of their own for the file: "Digit 0" to
// "Digit 9", "Minus" for "-" and "OEM 102" for the 102nd key. Every other
// key is written as it is named. Each name reads back as its key through
// KeyOfName.
const char* KeyNameForFile(std::uint8_t virtualKey);

// The virtual key a name in the settings file stands for, its letter case
// aside: a name as a player reads it ("A", "Num 5", "PgUp", ".") or one of
// the file's own names ("Digit 0", "Minus"). 0 for a name the table does not
// know.
std::uint8_t KeyOfName(const char* name);

// The stroke to send for a virtual key. A fixed key takes its place from
// the table and a character key from the layout; code 0, a key of neither
// kind, and a character key the layout does not place go with scan code 0
// and no flag, as a stroke that names only its virtual key.
KeyStroke StrokeFor(std::uint8_t virtualKey, KeyLayout& layout);
