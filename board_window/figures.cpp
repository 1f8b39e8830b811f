/*
 * Keeps a session's running counts and turns them into the line of text under the board. CountDart
 * updates the counts dart by dart, the average and the shares are worked out from them on demand,
 * and FiguresText fills a phrase with the results. ResetFigures must come before the first dart,
 * since it sets the marker for no segment hit.
 */
#include "board_window/figures.h"

#include "base/text_line.h"

namespace velmorastine {

namespace {

// n / d rounded half up, for n and d not negative and d above 0.
std::int32_t Rounded(std::int64_t n, std::int64_t d) {
  // Adding half of d before dividing rounds in whole numbers: 5 / 2 gives (10 + 2) / 4 = 3.
  return static_cast<std::int32_t>((2 * n + d) / (2 * d));
}

using FiguresLine = TextLine<FiguresTextCapacity>;

// The figure a phrase's which-th "%s" stands for.
void AppendFigure(FiguresLine& line, const SessionFigures& f, const FigurePhrases& phrases,
                  int which) {
  switch (which) {
    case 0:
      line << f.darts;
      return;
    case 1:
      line << f.points;
      return;
    case 2: {
      const std::int32_t hundredths = ThreeDartAverage(f);
      // The two decimals are written one by one to keep a leading zero: 8605 gives 86.05.
      line << hundredths / 100 << '.' << static_cast<char>('0' + hundredths / 10 % 10)
           << static_cast<char>('0' + hundredths % 10);
      return;
    }
    case 3:
      line << PercentOfDarts(f, f.trebles) << '%';
      return;
    case 4:
      line << PercentOfDarts(f, f.doubles) << '%';
      return;
    case 5:
      line << f.bulls;
      return;
    case 6:
      if (f.most >= 0)
        line << BoardButtons[f.most].keyName << " (" << f.hits[f.most] << ")";
      else
        line << phrases.noSegment;
      return;
    default:
      return;
  }
}

}  // namespace

// No-break spaces (C2 A0) keep each figure with its name when the line
// wraps.
const FigurePhrases EnglishFigurePhrases = {
    "Darts:\xC2\xA0%s   Points:\xC2\xA0%s   3-dart\xC2\xA0"
    "average:\xC2\xA0%s\n"
    "Trebles:\xC2\xA0%s   Doubles:\xC2\xA0%s   Bulls:\xC2\xA0%s   Most\xC2\xA0hit:\xC2\xA0%s",
    "none",
};

void ResetFigures(SessionFigures& figures) {
  // The count goes on across a reset, so the new session does not repeat a generation already
  // drawn.
  const std::uint32_t generation = figures.generation;
  figures = SessionFigures{};
  // Zero would name button 0 as the one hit most.
  figures.most = -1;
  figures.generation = generation + 1;
}

bool CountDart(SessionFigures& f, const ThrowFacts& dart) {
  if (!IsDart(dart) || dart.paused || !IsButton(dart.button)) return false;
  ++f.darts;
  f.points += dart.points;
  if (dart.bed == Bed::Triple) ++f.trebles;
  if (dart.bed == Bed::Double) ++f.doubles;
  if (dart.number == 25) ++f.bulls;
  const std::int32_t hits = ++f.hits[dart.button];
  // Only a higher count takes over, so on a tie the earlier button stays.
  if (f.most < 0 || hits > f.hits[f.most]) f.most = dart.button;
  ++f.generation;
  return true;
}

std::int32_t ThreeDartAverage(const SessionFigures& f) {
  // 300 is three darts times a hundred: 345 points in 12 darts give 103500 / 12 = 8625.
  return f.darts == 0 ? 0 : Rounded(300 * static_cast<std::int64_t>(f.points), f.darts);
}

std::int32_t PercentOfDarts(const SessionFigures& f, std::int32_t part) {
  return f.darts == 0 ? 0 : Rounded(100 * static_cast<std::int64_t>(part), f.darts);
}

void FiguresText(const SessionFigures& f, const FigurePhrases& phrases, Utf8Char* text,
                 std::size_t capacity) {
  FiguresLine line;
  int next = 0;
  // Figures are handed out by position, so a phrase in any language must keep their order; a '%'
  // without an 's' is copied as it stands.
  for (const char* p = phrases.line; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      AppendFigure(line, f, phrases, next++);
      ++p;
      continue;
    }
    line << *p;
  }
  CopyText(text, capacity, line.text());
}

}  // namespace velmorastine
