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

// The name a virtual key is written under in the settings file, where it
// has one that reads back as that key; nullptr where the file takes its
// code. A name that begins as a number ("0" to "9") would read back as
// that number, so the digit keys are written by code.
const char* KeyNameForFile(std::uint8_t virtualKey);

// The stroke to send for a virtual key. A fixed key takes its place from
// the table and a character key from the layout; code 0, a key of neither
// kind, and a character key the layout does not place go with scan code 0
// and no flag, as a stroke that names only its virtual key.
KeyStroke StrokeFor(std::uint8_t virtualKey, KeyLayout& layout);
