/*
 * Checks the CSV line written for one dart, byte for byte. A table sets each dart's inputs beside
 * the text expected, and a helper turns a case into facts by way of a dart report. The tests give
 * those facts to ThrowRow with a buffer and look at the text and the length returned. The two
 * buffer-size tests build on the table's first entry, so changing it changes them too.
 */
#include "throws/throw_row.h"

#include <gtest/gtest.h>

#include <string>

#include "app/handover.h"
#include "face/buttons.h"
#include "fakes/fake_module_path.h"

namespace velmorastine {

namespace {

// The number, bed, multiplier and points are not inputs: they must follow from the segment, as D16
// gives 16, Double, 2 and 32.
struct RowCase {
  const char* name;
  const char* segment;
  // Zero stands for no key: the row then has an empty key column and a 0 for the code.
  std::int32_t code;
  const char* program;  // ANSI; null: unknown
  const char* section;  // null: the built-in key
  DartFate fate;
  // Minutes east of UTC, negative to the west: 345 is written +05:45 and -210 is written -03:30.
  std::int16_t utcOffset;
  const char* row;
};

// 2024-05-01 20:15:03.042 local time unless a row says otherwise.
const RowCase RowCases[] = {
    {"SingleInner", "SI20", 79, "dartsgame.exe", "dartsgame.exe", DartFate::Sent, 120,
     "2024-05-01T20:15:03.042+02:00,SI20,20,SingleInner,1,20,O,79,dartsgame.exe,dartsgame.exe,"
     "sent\r\n"},
    {"SingleOuter", "SO9", 33, "dartsgame.exe", "KEYCODE", DartFate::Sent, 0,
     "2024-05-01T20:15:03.042+00:00,SO9,9,SingleOuter,1,9,PgUp,33,dartsgame.exe,KEYCODE,sent\r\n"},
    {"Double, and the key = in front of an apostrophe", "D16", 187, "dartsgame.exe", nullptr,
     DartFate::Sent, -300,
     "2024-05-01T20:15:03.042-05:00,D16,16,Double,2,32,'=,187,dartsgame.exe,,sent\r\n"},
    {"Triple", "T20", 190, "dartsgame.exe", nullptr, DartFate::Sent, 345,
     "2024-05-01T20:15:03.042+05:45,T20,20,Triple,3,60,.,190,dartsgame.exe,,sent\r\n"},
    {"the outer bull", "SBULL", 101, "dartsgame.exe", nullptr, DartFate::Sent, -210,
     "2024-05-01T20:15:03.042-03:30,SBULL,25,SingleOuter,1,25,Num 5,101,dartsgame.exe,,sent\r\n"},
    {"the inner bull, paused", "DBULL", 119, "dartsgame.exe", nullptr, DartFate::Paused, 60,
     "2024-05-01T20:15:03.042+01:00,DBULL,25,Double,2,50,F8,119,dartsgame.exe,,"
     "not sent: paused\r\n"},
    {"a control button with no key", "UP", 0, nullptr, "KEYCODE", DartFate::NoKey, 60,
     "2024-05-01T20:15:03.042+01:00,UP,0,Button,0,0,,0,,KEYCODE,not sent: no key\r\n"},
    {"a comma in the program's name", "T20", 190, "darts, pro.exe", "darts, pro.exe",
     DartFate::Sent, 60,
     "2024-05-01T20:15:03.042+01:00,T20,20,Triple,3,60,.,190,\"darts, pro.exe\","
     "\"darts, pro.exe\",sent\r\n"},
    {"a quote in the program's name", "T20", 190, "my \"darts\".exe", nullptr, DartFate::Sent, 60,
     "2024-05-01T20:15:03.042+01:00,T20,20,Triple,3,60,.,190,\"my \"\"darts\"\".exe\",,sent\r\n"},
    {"a line break and a formula's sign in a section", "T20", 190, "game.exe", "-\r\nx",
     DartFate::Sent, 60,
     "2024-05-01T20:15:03.042+01:00,T20,20,Triple,3,60,.,190,game.exe,\"'-\r\nx\",sent\r\n"},
    {"an ANSI name in UTF-8, the board window in front", "SI20", 79, "caf\xE9.exe", nullptr,
     DartFate::BoardWindowInFront, 60,
     "2024-05-01T20:15:03.042+01:00,SI20,20,SingleInner,1,20,O,79,caf\xC3\xA9.exe,,"
     "not sent: the board window is in front\r\n"},
};

ThrowFacts FactsFor(const RowCase& c) {
  DartReport dart{ButtonNamed(c.segment), c.code, c.section, c.fate};
  dart.program = c.program;
  dart.time = WallTime{2024, 5, 1, 20, 15, 3, 42, c.utcOffset};
  // Passed to FactsOf for the program's name, which arrives in ANSI: the byte E9 in the last case
  // must come out as C3 A9.
  FakeModulePath codePage;
  ThrowFacts facts{};
  // The ASSERT macros cannot be used in a function that returns a value, so a failure here still
  // returns facts.
  EXPECT_TRUE(FactsOf(DartToReport(dart, BoardState::Ready), codePage, &facts));
  return facts;
}

TEST(ThrowRow, EachDartAsALineOfCsv) {
  for (const RowCase& c : RowCases) {
    SCOPED_TRACE(c.name);
    char text[ThrowRowCapacity];
    const std::size_t length = ThrowRow(FactsFor(c), text, sizeof text);
    EXPECT_EQ(std::string(text), c.row);
    EXPECT_EQ(length, std::string(c.row).size());
  }
}

TEST(ThrowRow, TheFileBeginsWithTheMarkAndTheColumnsNames) {
  // Built from the pointer and the length, so a wrong length constant fails even when the
  // characters are right.
  EXPECT_EQ(std::string(ThrowFileStart, ThrowFileStartLength),
            "\xEF\xBB\xBFtime,segment,number,bed,multiplier,points,key,code,program,section,fate"
            "\r\n");
}

TEST(ThrowRow, ARowThatDoesNotFitIsNotWrittenAtAll) {
  const ThrowFacts facts = FactsFor(RowCases[0]);
  const std::size_t whole = std::string(RowCases[0].row).size();
  char text[200];
  // A known filler shows whether a refused call touched the buffer's start.
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(ThrowRow(facts, text, whole), 0u) << "no room for the zero";
  EXPECT_EQ(text[0], 'x');
  EXPECT_EQ(ThrowRow(facts, text, whole + 1), whole);
}

TEST(ThrowRow, TheLongestNamesFitTheRoom) {
  ThrowFacts facts = FactsFor(RowCases[0]);
  // A quote takes the most room, since each one is doubled inside a quoted field.
  std::memset(facts.program, '"', sizeof facts.program - 1);
  facts.program[sizeof facts.program - 1] = '\0';
  std::memset(facts.section, '"', sizeof facts.section - 1);
  facts.section[sizeof facts.section - 1] = '\0';
  char text[ThrowRowCapacity];
  const std::size_t length = ThrowRow(facts, text, sizeof text);
  // A field of size n holds n - 1 quotes, doubled to 2n - 2, and its two enclosing quotes make 2n;
  // the other columns push the total past the sum.
  EXPECT_GT(length, 2 * (sizeof facts.program + sizeof facts.section));
  EXPECT_EQ(std::string(text + length - 6), "sent\r\n");
}

}  // namespace

}  // namespace velmorastine
