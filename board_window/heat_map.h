// The heat map's scale: each segment coloured by its share of the
// session's darts, from a pale grey for none through apricot to a coral
// for the segment hit most. Every colour of the scale stays light enough
// for the labels' inks over it: a map's own key in black, a key it takes
// from [KEYCODE] in a dark grey (and italics), each with the contrast
// the checks below ask. The last dart's mark and the selection's outline
// are drawn over it as on the plain board; the control buttons keep their
// own colour.
#pragma once

#include <cstdint>

namespace velmorastine {

struct HeatColour {
  std::uint8_t red, green, blue;
  bool operator==(const HeatColour& o) const {
    return red == o.red && green == o.green && blue == o.blue;
  }
};

// The ends of the scale, and its middle.
constexpr HeatColour HeatCold = {230, 230, 230};
constexpr HeatColour HeatWarm = {250, 205, 150};
constexpr HeatColour HeatHot = {250, 140, 110};

// The labels' inks over the scale.
constexpr HeatColour HeatOwnInk = {0, 0, 0};
constexpr HeatColour HeatInheritedInk = {60, 60, 60};

// The contrast a label keeps over every colour of the scale, as WCAG
// measures it: 7 to 1 for a map's own key, 4.5 to 1 for an inherited one.
constexpr double HeatOwnContrast = 7.0;
constexpr double HeatInheritedContrast = 4.5;

// The colour of a segment hit hits times in a session whose segment hit
// most was hit most times: the cold end for none (and before any dart),
// the hot end for the most, in between by the share hits / most.
HeatColour HeatOf(std::int32_t hits, std::int32_t most);

// WCAG's contrast ratio of two colours, 1 to 21.
double ContrastRatio(const HeatColour& a, const HeatColour& b);

}  // namespace velmorastine
