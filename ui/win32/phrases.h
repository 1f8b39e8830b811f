// The phrases of a string table in the language LoadStringW picks, kept as
// UTF-8 for the core's models: the board window's and the live feed's
// page. English where a phrase is missing.
#pragma once

#include <windows.h>

#include "feed/page.h"

namespace velmorastine {

// UTF-8 bytes of one phrase, with the zero.
constexpr int PhraseCapacity = 256;

// count phrases from the string table's first id on, into text (count
// rooms of PhraseCapacity), each phrases[i] pointing at its own.
void LoadPhraseSet(HINSTANCE instance, UINT first, int count, const char* const* english,
                   char (*text)[PhraseCapacity], const char** phrases);

// The live feed's page in the player's language (IDS_FEED_FIRST on).
struct LoadedFeedPhrases {
  explicit LoadedFeedPhrases(HINSTANCE instance);
  FeedPhrases phrases = {};
  char text[FeedPhraseCount][PhraseCapacity] = {};
};

}  // namespace velmorastine
