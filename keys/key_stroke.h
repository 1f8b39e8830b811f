// What one fired button sends: the one place that turns the settings, the
// button and the keyboard layout into the key stroke and its hold.
#pragma once

#include <cstdint>

#include "platform/key_layout.h"
#include "platform/key_sender.h"

struct GameMap;
struct Settings;

// A stroke ready to send: the key (virtual key, scan code, extended flag)
// and how long it stays down, in ms (the key goes up once more than hold
// ms have passed since the key-down).
struct PlannedStroke {
  KeyStroke key;
  std::uint32_t hold;
};

// How long a key is held for a KeyOnTime value: a negative one counts as
// the default 10, one above 1000 as 1000. The record keeps what the file
// holds; only the run bounds it, so a wild value cannot hold a key for days.
std::uint32_t HoldInForce(std::int32_t keyOnTime);

// Whether a code sends a key at all: only its low byte is sent, and a low
// byte of 0 names no key (0, 256, ...), so such a button sends nothing.
inline bool CodeSendsKey(std::int32_t code) { return (code & 0xFF) != 0; }

// The stroke for a button index 0 to 127 under a game map (nullptr: none):
// the low byte of its code in force, with the place the layout or the key
// table gives that key, held for the KeyOnTime in force. The map's own key
// and KeyOnTime come first, [KEYCODE]'s and [CONFIG]'s where it has none.
PlannedStroke StrokeForButton(const Settings& settings, const GameMap* map, int button,
                              KeyLayout& layout);
