// The session's figures, as the board window shows them under the board:
// the darts, the points, the three-dart average, the trebles and doubles
// as shares of the darts, the bulls and the segment hit most; and each
// segment's darts, which the heat map colours. A session runs from the
// start to Reset: a reload keeps it, the darts thrown while paused are not
// counted, and every other dart is, whatever window was in front. The
// presses of the control buttons are no darts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/text_kinds.h"
#include "face/buttons.h"
#include "throws/throw_facts.h"

namespace velmorastine {

struct SessionFigures {
  std::int32_t darts;
  std::int32_t points;
  std::int32_t trebles;
  std::int32_t doubles;         // the inner bull too: a Double 25
  std::int32_t bulls;           // outer and inner
  std::int32_t hits[KeyCount];  // each button's darts
  // The button hit most, the first to reach that count; -1 before a dart.
  std::int32_t most;
  // Counts every change, so that the window redraws only then.
  std::uint32_t generation;
};

// A new session: nothing counted.
void ResetFigures(SessionFigures& figures);

// Counts the dart; false for one thrown while paused and for the press of
// a control button, which change nothing.
bool CountDart(SessionFigures& figures, const ThrowFacts& dart);

// The three-dart average in hundredths, rounded: 3 times the points over
// the darts; 0 before a dart.
std::int32_t ThreeDartAverage(const SessionFigures& figures);

// A part of the darts in whole percent, rounded; 0 before a dart.
std::int32_t PercentOfDarts(const SessionFigures& figures, std::int32_t part);

// The words of the figures' line in the window's language (UTF-8): one
// phrase whose seven "%s" stand for the darts, the points, the average,
// the trebles' and the doubles' shares, the bulls and the segment hit
// most, in that order; and what stands for the segment before a dart.
struct FigurePhrases {
  const Utf8Char* line;
  const Utf8Char* noSegment;
};

// "Darts: 12   Points: 345   3-dart average: 86.25" and, on a line of its
// own, "Trebles: 25%   ...": two lines at any width the window may have.
extern const FigurePhrases EnglishFigurePhrases;

// The line, the segment hit most with its darts: "T20 (4)".
constexpr std::size_t FiguresTextCapacity = 512;
void FiguresText(const SessionFigures& figures, const FigurePhrases& phrases, Utf8Char* text,
                 std::size_t capacity);

}  // namespace velmorastine
