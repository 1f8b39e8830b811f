// What the utility knows of each virtual key: the one name a player reads
// and writes it by, and where the key sits on a PC keyboard, so that a stroke
// can carry the scan code that games reading the keyboard by place need.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/key_layout.h"
#include "platform/key_sender.h"

namespace velmorastine {

enum class KeyPlace : std::uint8_t {
  Fixed,   // the same on every PC keyboard: scanCode and extended say where
  Layout,  // a character key: the current layout places it
  None,    // a key with no scan code of its own; sent with scan code 0
};

struct VirtualKeyFacts {
  std::uint8_t virtualKey;
  const char* name;  // the one name of the key everywhere: ".", "O", "Digit 0", "F8", "Num 5"
  KeyPlace place;
  std::uint8_t scanCode = 0;  // set 1 make code, without the E0 prefix (Fixed only)
  bool extended = false;      // the key is sent with the E0 prefix (Fixed only)
};

// Every virtual key the utility knows, in ascending order of code.
extern const VirtualKeyFacts VirtualKeys[];
extern const int VirtualKeyCount;

// The row of a virtual key, or nullptr for a code the table does not know.
const VirtualKeyFacts* FindVirtualKey(std::uint8_t virtualKey);

// The name of a virtual key, or nullptr for a code the table does not know.
// A key has one name, the same in the settings file, in every list of keys,
// on the board and in the debug output, and it reads back as that key
// through KeyOfName. A value that begins as a number (blanks, then a sign
// or a digit) is read as that number, so the keys whose caps show a digit
// or a sign are named "Digit 0" to "Digit 9", "Minus" and "OEM 102".
const char* VirtualKeyName(std::uint8_t virtualKey);

// The longest name of the table, and so the longest text KeyLabel gives.
constexpr std::size_t LongestKeyName = 17;  // "Browser Favorites"

// False for a code no keyboard key sends: the mouse buttons (1, 2, 4, 5,
// 6) and the codes Windows leaves unassigned or reserved. Every other code
// may be a key of some keyboard (the IME keys of a Japanese one, say),
// named in the table or not.
bool IsKeyboardCode(std::uint8_t virtualKey);

// A short form of a long name, for a label with little room ("L Alt" for
// "Left Alt"), or nullptr where the name is short already. No short form
// reads as a number or as another key: copied into the file, it gives its
// own key (KeyOfName), as every label does.
const char* VirtualKeyShortName(std::uint8_t virtualKey);

// The name a virtual key is written under in the settings file: its one
// name (VirtualKeyName).
inline const char* KeyNameForFile(std::uint8_t virtualKey) { return VirtualKeyName(virtualKey); }

// The virtual key a name in the settings file stands for, its letter case
// aside ("A", "num 5", "PgUp", ".", "Digit 0"): a key's name, its short
// form ("L Alt"), the board window's word "Backslash" for "\\", or "key 7",
// the label of a code the table cannot name (1 to 255), so that whatever a
// label shows reads back as its key. 0 for any other text.
std::uint8_t KeyOfName(const char* name);

// The stroke to send for a virtual key. A fixed key takes its place from
// the table and a character key from the layout; code 0, a key of neither
// kind, and a character key the layout does not place go with scan code 0
// and no flag, as a stroke that names only its virtual key.
KeyStroke StrokeFor(std::uint8_t virtualKey, KeyLayout& layout);

}  // namespace velmorastine
