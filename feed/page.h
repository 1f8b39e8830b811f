// The feed's own page, GET /: what it serves and where, and the last darts
// it was told, in the words of the string tables (UTF-8). It shows; it
// controls nothing.
#pragma once

#include <cstddef>

#include "throws/throw_facts.h"

namespace velmorastine {

enum class FeedPhrase : int {
  Title,       // the page's heading
  Intro,       // who reads it, from where
  StateLink,   // what /api/state gives
  EventsLink,  // what /api/events gives
  LastDarts,   // the heading of the last darts
  NoDartYet,   // instead of the list
  TimeColumn,
  DartColumn,
  KeyColumn,
  SentColumn,
  ProgramColumn,
  Sent,     // a dart's key went
  NotSent,  // it did not
  Count
};
constexpr int FeedPhraseCount = static_cast<int>(FeedPhrase::Count);

struct FeedPhrases {
  const char* text[FeedPhraseCount];
  const char* operator[](FeedPhrase phrase) const { return text[static_cast<int>(phrase)]; }
};

extern const FeedPhrases EnglishFeedPhrases;

// The darts the page lists, newest first.
constexpr int PageDarts = 10;

// The page into text (capacity bytes): darts[0..count), the newest first.
// A program's name longer than PageProgramLength bytes is cut, so the
// page always fits in MaxPageText. Returns the length written.
constexpr std::size_t PageProgramLength = 64;
constexpr std::size_t MaxPageText = 12288;
std::size_t FeedPage(const FeedPhrases& phrases, const ThrowFacts* const* darts, int count,
                     char* text, std::size_t capacity);

}  // namespace velmorastine
