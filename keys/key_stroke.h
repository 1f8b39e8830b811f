// What a key code sends: the one home of a stroke's rules (the low byte,
// the scan code and extended flag, the bounds of the hold). The settings'
// StrokeForButton (settings/game_maps.h) gives a fired button's stroke
// through it.
#pragma once

#include <cstdint>

#include "platform/key_layout.h"
#include "platform/key_sender.h"

namespace velmorastine {

// The built-in hold, and the longest a key is held, in ms.
constexpr std::int32_t DefaultKeyOnTime = 10;
constexpr std::int32_t MostKeyOnTime = 1000;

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

// The stroke for a code and a KeyOnTime value as the file holds them: the
// low byte of the code, with the place the layout or the key table gives
// that key, held for the bounded KeyOnTime.
PlannedStroke StrokeForCode(std::int32_t code, std::int32_t keyOnTime, KeyLayout& layout);

}  // namespace velmorastine
