// The feed's state: the message of each kind of dart, the visits of at
// most three darts, and the board's and the pause's changes.
#include "feed/feed_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/dart_facts.h"
#include "feed/json_text.h"
#include "feed/page.h"

namespace velmorastine {

namespace {

// Each change is written out while Changed runs, so the tests compare the state as it stood at
// that call, whatever the model does afterwards. The length StateMessage returns says where the
// text ends; no terminator is looked for.
struct Recorded final : FeedChanges {
  std::vector<std::string> messages;
  void Changed(const FeedState& state) override {
    char text[MaxStateText];
    const std::size_t n = StateMessage(state, text, sizeof text);
    messages.emplace_back(text, n);
  }
};

// The state is filled by hand, without a FeedModel, so the rows test the writing alone. That makes
// the caller keep count in step with the array: 1 goes with throws[0]. The field running is left
// as FeedState begins it, which the expected text shows to be true.
std::string DartJson(const ThrowFacts& facts) {
  FeedState state;
  state.connected = true;
  state.event = EventThrow;
  state.count = 1;
  state.throws[0] = facts;
  char text[MaxStateText];
  return std::string(text, StateJson(state, text, sizeof text));
}

TEST(FeedState, EachDartsSegmentAndOurFields) {
  struct Row {
    const char* button;
    DartFate fate;
    const char* program;
    const char* dart;  // its entry in throws
  } rows[] = {
      {"SI20", DartFate::Sent, "game.exe",
       R"({"segment":{"name":"S20","number":20,"bed":"SingleInner","multiplier":1},)"
       R"("time":"2024-05-01T20:15:03.042+02:00","button":"SI20","key":"O","sent":true,)"
       R"("program":"game.exe"})"},
      {"SO9", DartFate::Sent, "game.exe",
       R"({"segment":{"name":"S9","number":9,"bed":"SingleOuter","multiplier":1},)"
       R"("time":"2024-05-01T20:15:03.042+02:00","button":"SO9","key":"PgUp","sent":true,)"
       R"("program":"game.exe"})"},
      {"D20", DartFate::Sent, "game.exe",
       R"({"segment":{"name":"D20","number":20,"bed":"Double","multiplier":2},)"
       R"("time":"2024-05-01T20:15:03.042+02:00","button":"D20","key":"L","sent":true,)"
       R"("program":"game.exe"})"},
      {"T20", DartFate::NoKey, "",
       R"({"segment":{"name":"T20","number":20,"bed":"Triple","multiplier":3},)"
       R"("time":"2024-05-01T20:15:03.042+02:00","button":"T20","key":".","sent":false,)"
       R"("program":""})"},
      {"SBULL", DartFate::BoardWindowInFront, "velmorastine.exe",
       R"({"segment":{"name":"25","number":25,"bed":"SingleOuter","multiplier":1},)"
       R"("time":"2024-05-01T20:15:03.042+02:00","button":"SBULL","key":"Num 5","sent":false,)"
       R"("program":"velmorastine.exe"})"},
      {"DBULL", DartFate::Sent, "a \"b\"\\c\x01.exe",
       R"({"segment":{"name":"Bull","number":25,"bed":"Double","multiplier":2},)"
       R"("time":"2024-05-01T20:15:03.042+02:00","button":"DBULL","key":"F8","sent":true,)"
       R"("program":"a \"b\"\\c\u0001.exe"})"},
      // The code page's bytes come as UTF-8 (the fake reads them as Latin-1).
      {"T19", DartFate::Sent, "jeu\xe9.exe",
       R"({"segment":{"name":"T19","number":19,"bed":"Triple","multiplier":3},)"
       R"("time":"2024-05-01T20:15:03.042+02:00","button":"T19","key":"F6","sent":true,)"
       "\"program\":\"jeu\xc3\xa9.exe\"}"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.button);
    const std::string json = DartJson(FactsFor(r.button, r.fate, r.program));
    // The outer part is the same for each row: a dart whose key was not sent, as with NoKey, still
    // counts as a detected throw and differs in its own entry.
    EXPECT_EQ(json, std::string(R"({"connected":true,"running":true,"status":"Throw",)") +
                        R"("event":"Throw detected","numThrows":1,"throws":[)" + r.dart + "]}");
  }
}

TEST(FeedState, TextThatIsNoUtf8BecomesTheReplacementCharacter) {
  char text[64];
  JsonText json(text, sizeof text);
  // The byte FF can begin no sequence, and C3 is followed by "(" instead of its second byte, so
  // each gives one replacement and the "(" is kept. ED A0 80 would be a surrogate, which UTF-8
  // forbids, and gives three, one for each byte. The literal is split after \xff because a hex
  // escape would otherwise take the "b" as a further digit.
  json.String(
      "a\xff"
      "b\xc3(\xed\xa0\x80z");
  EXPECT_EQ(std::string(text, json.length()),
            "\"a\xef\xbf\xbd"
            "b\xef\xbf\xbd(\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdz\"");
  EXPECT_FALSE(json.Cut());
  // With its two quotes "hello" needs seven bytes, so four are too few and Cut must report it.
  char small[4];
  JsonText cut(small, sizeof small);
  cut.String("hello");
  EXPECT_TRUE(cut.Cut());
}

TEST(FeedState, TheTimeWithItsOffset) {
  struct Row {
    // The last two numbers are the milliseconds and the offset from UTC in minutes: 330 is written
    // +05:30, -300 is -05:00, and 0 is +00:00 rather than Z. Milliseconds are padded to three
    // digits, so 6 becomes 006.
    WallTime time;
    const char* text;
  } rows[] = {
      {{2024, 5, 1, 20, 15, 3, 42, 120}, "2024-05-01T20:15:03.042+02:00"},
      {{2027, 12, 31, 23, 59, 59, 999, -300}, "2027-12-31T23:59:59.999-05:00"},
      {{2025, 1, 2, 3, 4, 5, 6, 330}, "2025-01-02T03:04:05.006+05:30"},
      {{2025, 1, 2, 3, 4, 5, 600, 0}, "2025-01-02T03:04:05.600+00:00"},
  };
  for (const Row& r : rows) {
    char text[IsoTimeCapacity];
    IsoTime(r.time, text);
    EXPECT_STREQ(text, r.text);
  }
}

// Each message in short: event, status, the throws' names.
std::string Short(const std::string& message) {
  // Takes the first place the key occurs and reads up to the next quote, without undoing escapes;
  // that is enough for event and status, whose expected values hold no quotes. A key that is
  // absent gives "?", so it shows up in the comparison instead of throwing.
  auto field = [&](const char* name) {
    const std::string key = std::string("\"") + name + "\":\"";
    const std::size_t at = message.find(key);
    if (at == std::string::npos) return std::string("?");
    const std::size_t start = at + key.size();
    return message.substr(start, message.find('"', start) - start);
  };
  std::string names;
  for (std::size_t at = 0; (at = message.find("\"name\":\"", at)) != std::string::npos;) {
    // The searched text, quotes and colon included, is eight characters long. Stepping over it
    // reaches the name's first character and also lets the next search move on.
    at += 8;
    names += " " + message.substr(at, message.find('"', at) - at);
  }
  const bool connected = message.find("\"connected\":true") != std::string::npos;
  const bool running = message.find("\"running\":true") != std::string::npos;
  // Only the unusual is marked: a connected, running feed adds nothing, so "/gone" and "/paused"
  // stand out in the expected list.
  return field("event") + "/" + field("status") + (connected ? "" : "/gone") +
         (running ? "" : "/paused") + names;
}

// The calls outnumber the messages: Start, the press of UP, the dart thrown while paused, and the
// repeated Paused and Board calls add none. The third dart itself turns the status to Takeout, but
// "Takeout finished" waits for SI05, which therefore causes two messages: one with no darts, then
// one with S5 alone. ENTER ends a visit early in the same way. A pause or a lost board keeps D1 in
// the visit.
TEST(FeedState, VisitsOfThreeDartsAndTheirEnds) {
  Recorded recorded;
  FeedModel model(recorded);
  model.Start(true);
  model.Throw(FactsFor("T20"));
  model.Throw(FactsFor("D20"));
  model.Throw(FactsFor("UP"));  // a control button's press is no dart
  model.Throw(FactsFor("SBULL"));
  model.Throw(FactsFor("SI05"));  // the fourth: the visit ends first
  model.Throw(FactsFor("ENTER"));
  model.Throw(FactsFor("D01"));
  model.Paused(true);
  model.Throw(FactsFor("T01", DartFate::Paused));  // in no visit
  model.Paused(true);                              // no change
  model.Paused(false);
  model.Board(false);
  model.Board(false);
  model.Board(true);
  std::vector<std::string> shown;
  for (const std::string& m : recorded.messages) shown.push_back(Short(m));
  const std::vector<std::string> expected = {
      "Throw detected/Throw T20",
      "Throw detected/Throw T20 D20",
      "Throw detected/Takeout T20 D20 25",
      "Takeout finished/Throw",
      "Throw detected/Throw S5",
      "Takeout finished/Throw",
      "Throw detected/Throw D1",
      "Stopped/Stopped/paused D1",
      "Started/Throw D1",
      "Stopped/Stopped/gone D1",
      "Started/Throw D1",
  };
  EXPECT_EQ(shown, expected);
  // Searching backwards from position 0 can match only at the very start, so this checks that each
  // message opens with the envelope StateMessage puts around the state.
  for (const std::string& m : recorded.messages)
    EXPECT_EQ(m.rfind(R"({"type":"state","data":{"connected":)", 0), 0u) << m;
}

TEST(FeedState, AStartWithoutABoard) {
  Recorded recorded;
  FeedModel model(recorded);
  model.Start(false);
  // Nothing is announced at the start, so the state has to be asked for through State(). It reads
  // Stopped for want of a board although running is true.
  EXPECT_TRUE(recorded.messages.empty());
  char text[MaxStateText];
  const std::size_t n = StateJson(model.State(), text, sizeof text);
  EXPECT_EQ(std::string(text, n),
            R"({"connected":false,"running":true,"status":"Stopped","event":"Stopped",)"
            R"("numThrows":0,"throws":[]})");
}

TEST(FeedState, ThreeDartsOfTheLongestProgramsFit) {
  // 259 characters of three bytes each, the most a name of the code page
  // becomes; past the room, the names are left out rather than the darts.
  std::string longest;
  for (int i = 0; i < 259; ++i) longest += "\xe3\x81\x82";
  // 259 times three is 777 bytes. The capacity must be strictly greater, because the terminator
  // written below needs a byte of its own.
  ASSERT_LT(longest.size(), ThrowProgramCapacity);
  FeedState state;
  state.connected = true;
  state.count = 3;
  for (ThrowFacts& t : state.throws) {
    t = FactsFor("DBULL");
    // std::string::copy writes no terminator, so the next line has to add it.
    longest.copy(t.program, longest.size());
    t.program[longest.size()] = '\0';
  }
  char text[MaxStateText];
  std::size_t n = StateMessage(state, text, sizeof text);
  ASSERT_GT(n, 0u);
  EXPECT_NE(std::string(text, n).find(longest), std::string::npos);
  // Three such names take 2331 bytes, so 1200 cannot hold them all, though one alone would fit.
  // The message must still be written, with empty program fields and not with a name cut short.
  char small[1200];
  n = StateMessage(state, small, sizeof small);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::string(small, n).find(longest), std::string::npos);
  EXPECT_NE(std::string(small, n).find(R"("program":"")"), std::string::npos);
}

TEST(FeedPage, NamesTheEndpointsAndTheLastDarts) {
  char text[MaxPageText];
  // A null list goes with a count of 0, and the page then says that there is no dart yet.
  std::size_t n = FeedPage(EnglishFeedPhrases, nullptr, 0, text, sizeof text);
  std::string page(text, n);
  EXPECT_NE(page.find("<a href=\"/api/state\">/api/state</a>"), std::string::npos);
  EXPECT_NE(page.find("/api/events"), std::string::npos);
  EXPECT_NE(page.find("No dart yet."), std::string::npos);

  // The program's name holds markup on purpose: in the page it must appear as text, with "<", ">"
  // and "&" written as entities.
  const ThrowFacts t20 = FactsFor("T20"), bull = FactsFor("DBULL", DartFate::NoKey, "<b>&.exe");
  // The rows come out in the order of this array, so the bull stands above the T20; FeedPage is
  // expected to keep the order it is handed.
  const ThrowFacts* darts[] = {&bull, &t20};
  n = FeedPage(EnglishFeedPhrases, darts, 2, text, sizeof text);
  page.assign(text, n);
  EXPECT_NE(page.find("<tr><th>Time</th><th>Dart</th><th>Key</th><th>Sent</th><th>Program</th>"
                      "</tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td>20:15:03</td><td>Bull</td><td>F8</td><td>not sent</td>"
                      "<td>&lt;b&gt;&amp;.exe</td></tr>\n<tr><td>20:15:03</td><td>T20</td>"),
            std::string::npos)
      << page;
}

}  // namespace

}  // namespace velmorastine
