/*
 * Fills a phrase table from consecutive string ids, falling back to English for each phrase on its
 * own.
 */
#include "ui/win32/phrases.h"

#include "res/resource.h"
#include "ui/win32/encoding.h"

namespace velmorastine {

void LoadPhraseSet(HINSTANCE instance, UINT first, int count, const char* const* english,
                   char (*text)[PhraseCapacity], const char** phrases) {
  for (int i = 0; i < count; ++i) {
    wchar_t wide[PhraseCapacity];
    if (LoadStringW(instance, first + static_cast<UINT>(i), wide, PhraseCapacity) == 0)
      wide[0] = L'\0';
    // A phrase may fit as UTF-16 but not as UTF-8: 100 characters of three bytes need 301 with the
    // null, over 256.
    if (wide[0] == L'\0' || FromWide(Encoding::Utf8, wide, text[i], PhraseCapacity) == 0)
      lstrcpynA(text[i], english[i], PhraseCapacity);
    phrases[i] = text[i];
  }
}

LoadedFeedPhrases::LoadedFeedPhrases(HINSTANCE instance) {
  LoadPhraseSet(instance, IDS_FEED_FIRST, FeedPhraseCount, EnglishFeedPhrases.text, text,
                phrases.text);
}

}  // namespace velmorastine
