// A key code in words: as the player reads it (the board window, the debug
// output, the settings' problems), and as the settings file holds it; and
// a key press as a window receives it, told apart by side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/text_line.h"

namespace velmorastine {

// Only a code's low byte is sent: 321 sends what 65 does.
inline std::uint8_t KeySent(std::int32_t code) { return static_cast<std::uint8_t>(code & 0xFF); }

// The key a code sends as the player reads it: the key's name, "key N"
// (N its low byte) for a key the table cannot name, empty for a low byte
// of 0, which sends nothing. Either text reads back as the key it names.
void KeyLabel(std::int32_t code, char* text, std::size_t capacity);

// A key code as the debug output and the settings' problems tell it: its
// label (noKey for one that sends nothing), then the value whole in
// brackets: ". (190)", "A (321)", "key 7 (7)", "no key (0)".
template <std::size_t Capacity>
void AppendKeyCode(TextLine<Capacity>& line, std::int32_t code, const char* noKey = "no key") {
  char label[24];
  KeyLabel(code, label, sizeof label);
  line << (label[0] != '\0' ? label : noKey) << " (" << code << ")";
}

// A key's text in the settings file: its name where the file can hold one,
// otherwise its code in decimal.
void FileTextForKey(std::int32_t code, char* text, std::size_t capacity);

// The virtual key of a key press as a window receives it: Shift, Ctrl and
// Alt come as one code for both sides, told apart here by the scan code
// (right Shift is 0x36) and the extended bit (right Ctrl and Alt).
std::uint8_t KeyOfPress(std::uint8_t virtualKey, std::uint8_t scanCode, bool extended);

}  // namespace velmorastine
