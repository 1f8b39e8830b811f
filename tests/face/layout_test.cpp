#include "face/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "settings/settings.h"

namespace velmorastine {

namespace {

constexpr double Pi = 3.14159265358979323846;

// The settings key a place is written under: two digits for the number,
// but the single outer 9 is "SO9", as files already written carry it.
std::string KeyNameOf(BoardPlace p) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02d", p.number);
  switch (p.ring) {
    case Ring::SingleInner:
      return std::string("SI") + digits;
    case Ring::SingleOuter:
      return p.number == 9 ? "SO9" : std::string("SO") + digits;
    case Ring::Double:
      return std::string("D") + digits;
    case Ring::Treble:
      return std::string("T") + digits;
    case Ring::SingleBull:
      return "SBULL";
    case Ring::DoubleBull:
      return "DBULL";
    case Ring::Up:
      return "UP";
    case Ring::Down:
      return "DOWN";
    case Ring::Enter:
      return "ENTER";
    case Ring::None:
      break;
  }
  return "";
}

// The point at a fraction r of the radius, at degrees clockwise from the
// top, in screen coordinates (y downward).
void PointAt(double r, double degrees, double radius, double* x, double* y) {
  const double a = degrees * Pi / 180.0;
  *x = r * radius * std::sin(a);
  *y = -r * radius * std::cos(a);
}

// The key table's names are the layout's places, written as the file does.
TEST(BoardLayout, KeyTableNamesArePlaces) {
  for (int b = 0; b < KeyCount; ++b) {
    SCOPED_TRACE(b);
    const BoardPlace p = BoardButtons[b].place;
    const std::string want = p.ring == Ring::None ? "Button" + std::to_string(b) : KeyNameOf(p);
    EXPECT_EQ(BoardButtons[b].keyName, want);
  }
}

// Every segment of the board has exactly one button, and ButtonAt finds it.
TEST(BoardLayout, EverySegmentHasOneButton) {
  std::set<std::pair<int, int>> seen;
  int placed = 0;
  for (int b = 0; b < KeyCount; ++b) {
    const BoardPlace p = BoardButtons[b].place;
    if (p.ring == Ring::None) continue;
    ++placed;
    EXPECT_TRUE(seen.insert({static_cast<int>(p.ring), p.number}).second) << "button " << b;
    EXPECT_EQ(ButtonAt(p), b);
  }
  EXPECT_EQ(placed, 20 * 4 + 2 + 3);
  EXPECT_EQ(ButtonAt(NoPlace), -1);
  EXPECT_EQ(ButtonAt(BoardPlace{Ring::Treble, 21}), -1);
  EXPECT_EQ(ButtonAt(BoardPlace{Ring::Treble, 20}), 24);
}

// The middle of each segment hits that segment.
TEST(BoardLayout, SegmentCentresHitTheirSegment) {
  const Ring rings[] = {Ring::SingleInner, Ring::Treble, Ring::SingleOuter, Ring::Double};
  for (int i = 0; i < SectorCount; ++i) {
    EXPECT_EQ(SectorIndexOf(SectorOrder[i]), i);
    for (const Ring ring : rings) {
      const RingBand band = BandOf(ring);
      double x, y;
      PointAt((band.inner + band.outer) / 2, i * SectorDegrees, 300, &x, &y);
      EXPECT_EQ(PlaceAt(x, y, 300), (BoardPlace{ring, SectorOrder[i]}))
          << "sector " << int{SectorOrder[i]} << " ring " << static_cast<int>(ring);
    }
  }
}

struct HitRow {
  const char* note;
  double r;        // fraction of the radius
  double degrees;  // clockwise from the top
  BoardPlace want;
};

class BoardHit : public testing::TestWithParam<HitRow> {};

TEST_P(BoardHit, PlaceUnderThePoint) {
  double x, y;
  PointAt(GetParam().r, GetParam().degrees, 200, &x, &y);
  EXPECT_EQ(PlaceAt(x, y, 200), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    BoardLayout, BoardHit,
    testing::Values(HitRow{"centre", 0, 0, {Ring::DoubleBull, 0}},
                    HitRow{"inside_the_double_bull", 0.03, 123, {Ring::DoubleBull, 0}},
                    HitRow{"single_bull", 0.06, 250, {Ring::SingleBull, 0}},
                    HitRow{"just_past_the_bull", 0.10, 0, {Ring::SingleInner, 20}},
                    HitRow{"twenty_just_inside_its_left_edge", 0.5, -8.99, {Ring::SingleInner, 20}},
                    HitRow{"twenty_just_inside_its_right_edge", 0.5, 8.99, {Ring::SingleInner, 20}},
                    HitRow{"the_right_edge_belongs_to_the_one", 0.5, 9.01, {Ring::SingleInner, 1}},
                    HitRow{"past_the_left_edge_is_the_five", 0.5, -9.01, {Ring::SingleInner, 5}},
                    HitRow{"three_at_the_bottom", 0.6, 180, {Ring::Treble, 3}},
                    HitRow{"six_on_the_right", 0.97, 90, {Ring::Double, 6}},
                    HitRow{"eleven_on_the_left", 0.8, 270, {Ring::SingleOuter, 11}},
                    HitRow{"on_the_double_edge_is_outside", 1.0, 0, NoPlace},
                    HitRow{"outside", 1.2, 45, NoPlace}),
    [](const testing::TestParamInfo<HitRow>& row) { return std::string(row.param.note); });

TEST(BoardLayout, NoRadiusHitsNothing) {
  EXPECT_EQ(PlaceAt(0, 0, 0), NoPlace);
  EXPECT_EQ(PlaceAt(1, 1, -5), NoPlace);
}

}  // namespace

}  // namespace velmorastine
