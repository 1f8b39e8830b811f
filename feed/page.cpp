/*
 * Writes the feed's HTML page into the caller's buffer in one pass from top to bottom. Fixed
 * markup goes through Raw, while phrases and the darts' texts go through Text, which escapes them.
 * FeedPage reads the darts through pointers and changes none of them.
 */
#include "feed/page.h"

#include "feed/feed_state.h"
#include "feed/json_text.h"

namespace velmorastine {

// Read by index, so the order must be that of FeedPhrase. PhraseOr falls back on this table, so no
// entry may be null.
const FeedPhrases EnglishFeedPhrases = {{
    "velmorastine: the live feed of the darts",
    "Programs on this computer read each dart here as it lands: lights, callers, overlays.",
    "the state now, as JSON",
    "a WebSocket: the state at once, then one message after every change",
    "The last darts",
    "No dart yet.",
    "Time",
    "Dart",
    "Key",
    "Sent",
    "Program",
    "sent",
    "not sent",
}};

namespace {

// Appends to a buffer it does not own. What does not fit is dropped without a sign, unlike
// JsonText, so the buffer must be large enough beforehand.
class HtmlText {
 public:
  HtmlText(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}

  HtmlText& Raw(const char* text) {
    for (; *text != '\0'; ++text) Put(*text);
    return *this;
  }
  // UTF-8 text, escaped, cut after most bytes at a character's end; a byte
  // that is no UTF-8 shows as U+FFFD.
  HtmlText& Text(const char* text, std::size_t most = ~std::size_t{0}) {
    std::size_t taken = 0;
    while (text != nullptr && *text != '\0') {
      const std::size_t n = Utf8SequenceAt(text);
      // Counts the bytes of the source, not of the escaped output: '&' counts as 1 though it
      // writes five. With most 64 and 63 taken, a two-byte character is left out whole.
      if (taken + (n == 0 ? 1 : n) > most) break;
      taken += n == 0 ? 1 : n;
      if (n == 0) {
        Raw("\xEF\xBF\xBD");
        ++text;
        continue;
      }
      switch (*text) {
        case '&':
          Raw("&amp;");
          break;
        case '<':
          Raw("&lt;");
          break;
        case '>':
          Raw("&gt;");
          break;
        case '"':
          Raw("&quot;");
          break;
        default:
          for (std::size_t i = 0; i < n; ++i) Put(text[i]);
      }
      text += n;
    }
    return *this;
  }
  std::size_t length() const { return length_; }

 private:
  void Put(char c) {
    // The last byte of the buffer stays unused. Adding to length_ rather than subtracting from
    // capacity_ keeps a capacity of 0 from wrapping.
    if (length_ + 1 < capacity_) buffer_[length_++] = c;
  }

  char* buffer_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

const char* PhraseOr(const FeedPhrases& phrases, FeedPhrase phrase) {
  const char* text = phrases[phrase];
  return text != nullptr ? text : EnglishFeedPhrases[phrase];
}

}  // namespace

std::size_t FeedPage(const FeedPhrases& phrases, const ThrowFacts* const* darts, int count,
                     char* text, std::size_t capacity) {
  HtmlText page(text, capacity);
  // Returns the page, so that the markup after a phrase can be chained to it.
  auto phrase = [&](FeedPhrase p) -> HtmlText& { return page.Text(PhraseOr(phrases, p)); };
  page.Raw("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>");
  phrase(FeedPhrase::Title).Raw("</title></head>\n<body>\n<h1>");
  phrase(FeedPhrase::Title).Raw("</h1>\n<p>");
  phrase(FeedPhrase::Intro).Raw("</p>\n<ul>\n<li><a href=\"/api/state\">/api/state</a>: ");
  phrase(FeedPhrase::StateLink).Raw("</li>\n<li><code>/api/events</code>: ");
  phrase(FeedPhrase::EventsLink).Raw("</li>\n</ul>\n<h2>");
  phrase(FeedPhrase::LastDarts).Raw("</h2>\n");
  if (count == 0) {
    page.Raw("<p>");
    phrase(FeedPhrase::NoDartYet).Raw("</p>\n");
  } else {
    // The order must match the cells written for each dart below.
    static constexpr FeedPhrase Columns[] = {FeedPhrase::TimeColumn, FeedPhrase::DartColumn,
                                             FeedPhrase::KeyColumn, FeedPhrase::SentColumn,
                                             FeedPhrase::ProgramColumn};
    page.Raw("<table>\n<tr>");
    for (const FeedPhrase column : Columns) {
      page.Raw("<th>");
      phrase(column).Raw("</th>");
    }
    page.Raw("</tr>\n");
    for (int i = 0; i < count; ++i) {
      const ThrowFacts& dart = *darts[i];
      char time[IsoTimeCapacity];
      IsoTime(dart.time, time);
      // In "2024-05-01T20:15:03.123+02:00" index 19 is the '.' and index 11 the first digit of the
      // hour, so time + 11 reads "20:15:03". Both hold for a year of four digits.
      time[19] = '\0';  // to the second; the page shows the time of day alone
      char name[8];
      SegmentName(dart, name);
      page.Raw("<tr><td>").Text(time + 11).Raw("</td><td>").Text(name).Raw("</td><td>");
      page.Text(dart.key).Raw("</td><td>");
      phrase(dart.fate == DartFate::Sent ? FeedPhrase::Sent : FeedPhrase::NotSent);
      // The limit bounds a row's size, which keeps the whole page within MaxPageText.
      page.Raw("</td><td>").Text(dart.program, PageProgramLength).Raw("</td></tr>\n");
    }
    page.Raw("</table>\n");
  }
  page.Raw("</body></html>\n");
  return page.length();
}

}  // namespace velmorastine
