/*
 * Checks the colour scale that shades each segment by its share of the hits of the segment hit
 * most. The fixed points of the scale come first, then one dart counted through the session's
 * figures, then the contrast of both label inks against each colour along the scale.
 */
#include "board_window/heat_map.h"

#include <gtest/gtest.h>

#include "app/handover.h"
#include "board_window/figures.h"
#include "fakes/fake_module_path.h"

namespace velmorastine {

namespace {

TEST(HeatMap, TheScalesEnds) {
  EXPECT_EQ(HeatOf(0, 0), HeatCold) << "before any dart";
  EXPECT_EQ(HeatOf(0, 12), HeatCold) << "a segment never hit";
  EXPECT_EQ(HeatOf(12, 12), HeatHot) << "the segment hit most";
  EXPECT_EQ(HeatOf(6, 12), HeatWarm) << "half the most";
  // A share of 3 in 12 is a quarter, half way between cold at nought and warm at a half.
  const HeatColour quarter = HeatOf(3, 12);
  EXPECT_EQ(quarter, (HeatColour{240, 217, 190})) << "half way from cold to warm";
}

// One dart: its segment is the hottest, every other one cold.
TEST(HeatMap, OneDart) {
  SessionFigures figures{};
  ResetFigures(figures);
  DartReport dart{ButtonNamed("T20"), 190, nullptr, DartFate::Sent};
  FakeModulePath codePage;
  ThrowFacts facts{};
  ASSERT_TRUE(FactsOf(DartToReport(dart, BoardState::Ready), codePage, &facts));
  ASSERT_TRUE(CountDart(figures, facts));
  // After one dart the most is 1, so T20 has the share 1 of 1 and the others 0 of 1.
  const std::int32_t most = figures.hits[figures.most];
  EXPECT_EQ(HeatOf(figures.hits[ButtonNamed("T20")], most), HeatHot);
  EXPECT_EQ(HeatOf(figures.hits[ButtonNamed("D20")], most), HeatCold);
  EXPECT_EQ(HeatOf(figures.hits[ButtonNamed("DBULL")], most), HeatCold);
}

// Every colour of the scale, at every share, keeps the labels readable.
TEST(HeatMap, TheLabelsKeepTheirContrastAllAlongTheScale) {
  // Steps of half a percent, with both ends and the middle colour (100 of 200) among them.
  constexpr int Most = 200;
  for (int hits = 0; hits <= Most; ++hits) {
    SCOPED_TRACE(hits);
    const HeatColour face = HeatOf(hits, Most);
    EXPECT_GE(ContrastRatio(face, HeatOwnInk), HeatOwnContrast);
    EXPECT_GE(ContrastRatio(face, HeatInheritedInk), HeatInheritedContrast);
  }
  // Checks the measure itself: black on white is (1 + 0.05) / (0 + 0.05) = 21, the largest ratio
  // there is.
  EXPECT_DOUBLE_EQ(ContrastRatio(HeatColour{0, 0, 0}, HeatColour{255, 255, 255}), 21.0);
}

}  // namespace

}  // namespace velmorastine
