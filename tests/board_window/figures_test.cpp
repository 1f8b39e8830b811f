/*
 * Checks the running totals of a session's darts, the text they are shown as, and the redraws that
 * follow when the heat map is on. Dart turns a segment's name into the facts of a throw, CountDart
 * adds them to the SessionFigures, and Text and Line make the shown text comparable with a plain
 * literal. The fixture resets the figures before each test. The last test shares them with a
 * BoardView by pointer, so a dart is first counted in the figures and the view is told afterwards.
 */
#include "board_window/figures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/handover.h"
#include "board_window/view.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "settings/settings.h"

namespace velmorastine {

namespace {

// Goes through DartToReport and FactsOf, so the points and the ring come from the segment itself
// and not from the test. A failing FactsOf is reported by an EXPECT, and the test then goes on
// with whatever the zeroed facts hold.
ThrowFacts Dart(const char* segment, DartFate fate = DartFate::Sent) {
  DartReport dart{ButtonNamed(segment), BoardButtons[ButtonNamed(segment)].defaultCode, nullptr,
                  fate};
  FakeModulePath codePage;
  ThrowFacts facts{};
  EXPECT_TRUE(FactsOf(DartToReport(dart, BoardState::Ready), codePage, &facts));
  return facts;
}

std::string Text(const SessionFigures& figures) {
  char text[FiguresTextCapacity];
  FiguresText(figures, EnglishFigurePhrases, text, sizeof text);
  return text;
}

// A line as written here, with the no-break spaces the phrase keeps each
// figure with its name by.
std::string Line(std::string text) {
  // The no-break space U+00A0 as UTF-8, two bytes in place of one, so each kept phrase is a byte
  // longer than the words it replaces.
  const std::string nbsp = "\xC2\xA0";
  for (const char* words : {": ", "3-dart average", "Most hit"}) {
    std::string kept = words;
    // Just the first space of each phrase is replaced. The three spaces between two figures are
    // therefore left as ordinary spaces, except that the one after a colon is kept.
    kept.replace(kept.find(' '), 1, nbsp);
    // The search goes on behind the text just put in, by its new length, so it never looks at a
    // replacement again.
    for (std::size_t at = 0; (at = text.find(words, at)) != std::string::npos; at += kept.size())
      text.replace(at, std::string(words).size(), kept);
  }
  return text;
}

class FiguresTest : public testing::Test {
 protected:
  // The figures are made by their member initialiser before this body runs. The reset is still
  // needed: an empty session has -1 as its leading segment, since 0 is a button's index.
  FiguresTest() { ResetFigures(*figures); }
  std::unique_ptr<SessionFigures> figures = std::make_unique<SessionFigures>();
};

TEST_F(FiguresTest, BeforeADartEverythingIsNought) {
  // With no darts there is nothing to divide by; the average and the shares are expected as 0 and
  // not as a failed division.
  EXPECT_EQ(Text(*figures),
            Line("Darts: 0   Points: 0   3-dart average: 0.00\nTrebles: 0%   Doubles: 0%   "
                 "Bulls: 0   Most hit: none"));
  EXPECT_EQ(figures->most, -1);
}

// Every dart counts whatever window was in front and whether its key was
// sent; a dart of the pause and a control button's press do not.
TEST_F(FiguresTest, OverAKnownListOfDarts) {
  struct Thrown {
    const char* segment;
    DartFate fate;
    bool counted;
  };
  // T20 with NoKey counts while UP with NoKey does not, so it is the button and not the missing
  // key that leaves UP out. T19 is left out because of the pause alone.
  const Thrown darts[] = {
      {"T20", DartFate::Sent, true},    {"T20", DartFate::BoardWindowInFront, true},
      {"SI20", DartFate::Sent, true},   {"D16", DartFate::OwnWindowInFront, true},
      {"SBULL", DartFate::Sent, true},  {"DBULL", DartFate::SettingsFileInFront, true},
      {"T19", DartFate::Paused, false}, {"UP", DartFate::NoKey, false},
      {"SO05", DartFate::Sent, true},   {"T20", DartFate::NoKey, true},
  };
  for (const Thrown& d : darts) {
    SCOPED_TRACE(d.segment);
    // Read before the call, so that the check below sees whether this one dart moved the
    // generation on.
    const std::uint32_t generation = figures->generation;
    EXPECT_EQ(CountDart(*figures, Dart(d.segment, d.fate)), d.counted);
    EXPECT_EQ(figures->generation != generation, d.counted) << "a change only when counted";
  }
  EXPECT_EQ(figures->darts, 8);
  EXPECT_EQ(figures->points, 60 + 60 + 20 + 32 + 25 + 50 + 5 + 60);
  // The average is held in hundredths: 3 * 312 / 8 is 117.00, so 11700.
  EXPECT_EQ(ThreeDartAverage(*figures), 11700);
  EXPECT_EQ(figures->trebles, 3);
  EXPECT_EQ(figures->doubles, 2) << "the inner bull is a double";
  EXPECT_EQ(figures->bulls, 2);
  EXPECT_EQ(figures->hits[ButtonNamed("T20")], 3);
  EXPECT_EQ(figures->hits[ButtonNamed("T19")], 0);
  // 3 trebles of 8 darts are 37.5 %, shown as 38, and 2 doubles of 8 are 25 %.
  EXPECT_EQ(Text(*figures),
            Line("Darts: 8   Points: 312   3-dart average: 117.00\nTrebles: 38%   Doubles: 25%   "
                 "Bulls: 2   Most hit: T20 (3)"));

  ResetFigures(*figures);
  EXPECT_EQ(figures->darts, 0);
  EXPECT_EQ(figures->hits[ButtonNamed("T20")], 0);
  EXPECT_EQ(figures->most, -1);
}

TEST_F(FiguresTest, TheAverageAndSharesRoundAndTheFirstToReachTheMostLeads) {
  // The fourth dart brings T19 to two hits, the fifth SI20 and the seventh SO01. A tie must not
  // take the lead away, so the leader changes only on more hits than it has.
  for (const char* segment : {"SI20", "T19", "SO9", "T19", "SI20", "SO01", "SO01"})
    CountDart(*figures, Dart(segment));
  EXPECT_EQ(figures->points, 20 + 57 + 9 + 57 + 20 + 1 + 1);
  EXPECT_EQ(ThreeDartAverage(*figures), 7071) << "3 * 165 / 7 = 70.714...";
  EXPECT_EQ(PercentOfDarts(*figures, figures->trebles), 29) << "2 of 7";
  EXPECT_EQ(BoardButtons[figures->most].keyName, std::string("T19"))
      << "T19 reached 2 first; SI20 and SO01 only tie it";
}

// The window's model: the heat map redraws the face for each dart counted
// and for a reset only while it is on; neither touches the selector's rows
// or the keys the run hands over.
TEST_F(FiguresTest, TheHeatMapFollowsTheDartsAndResetClearsThem) {
  Settings settings = DefaultSettings();
  FakeProfileStore profile;
  FakeModulePath module;
  FakeClock clock;
  BoardView view(settings, nullptr, profile, module, clock);
  view.SetFigures(figures.get());
  // Two counters are watched: Generation covers the selector's rows and the keys, FaceGeneration
  // the drawing of the board. A dart must move the second alone.
  const std::uint32_t keys = view.Generation();
  std::uint32_t face = view.FaceGeneration();
  CountDart(*figures, Dart("T20"));
  view.DartCounted();
  EXPECT_EQ(view.FaceGeneration(), face) << "off: the face shows no heat";
  view.SetHeatMap(true);
  EXPECT_TRUE(view.HeatMap());
  EXPECT_NE(view.FaceGeneration(), face);
  face = view.FaceGeneration();
  CountDart(*figures, Dart("T20"));
  view.DartCounted();
  EXPECT_NE(view.FaceGeneration(), face) << "on: each dart";
  face = view.FaceGeneration();
  view.ResetSession();
  EXPECT_NE(view.FaceGeneration(), face);
  EXPECT_EQ(figures->darts, 0);
  EXPECT_EQ(figures->hits[ButtonNamed("T20")], 0) << "the heat map cleared";
  EXPECT_TRUE(view.HeatMap()) << "the box stays as the player left it";
  EXPECT_EQ(view.Generation(), keys) << "no key or row changed";
}

}  // namespace

}  // namespace velmorastine
