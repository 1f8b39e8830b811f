/*
 * Checks how mistakes in a settings file are recorded, counted and put into words for the player.
 * Some tests fill a record by hand with AddProblem and AddKeyProblem and turn its items into text
 * with ProblemLine. The others go through Read, which puts a file's text into a fake profile
 * store, runs the start-up loaders over it with one shared record, and hands the kept items back
 * as comparable Found values. Problems add up in that record, so it is cleared before a read whose
 * problems are to be counted alone. The start also writes numbers back into the fake store, so a
 * reload in these tests sees the file as the start left it.
 */
#include "settings/settings_problems.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_debug_output.h"
#include "fakes/fake_file_shell.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "settings/game_maps.h"
#include "settings/settings.h"

namespace velmorastine {

namespace {

// Words one problem in English. The 512 bytes must hold the longest line a test compares, since
// ProblemLine cuts what does not fit.
std::string LineOf(const SettingsProblem& problem) {
  char text[512];
  ProblemLine(problem, EnglishProblemPhrases, text, sizeof text);
  return text;
}

TEST(SettingsProblems, LinesNameWhereWhatAndWhatIsUsed) {
  // Being static, the record keeps its items if the test is run again in the same process, so it
  // is cleared before the first problem is added.
  static SettingsProblems problems;
  ClearProblems(problems);
  // AddKeyProblem takes the code in force and makes the "used" text itself, 79 becoming "O (79)";
  // AddProblem below is given that text ready made, or null where a part does not apply.
  AddKeyProblem(&problems, ProblemKind::NoSuchKey, "KEYCODE", "SI20", "Foo", 79);
  AddProblem(&problems, ProblemKind::SectionTwice, "a.exe", nullptr, nullptr, nullptr);
  AddProblem(&problems, ProblemKind::PathTooLong, nullptr, nullptr, "C:\\long\\velmorastine.ini",
             nullptr);
  // Code 0 sends no key. The words for that are chosen when the line is made, not when the problem
  // is added: this same item gives "no key (0)" in English and "nothing (0)" with the other
  // phrases below.
  AddKeyProblem(&problems, ProblemKind::TextAfterNumber, "KEYCODE", "T20", "0 ; none", 0);
  ASSERT_EQ(problems.count, 4);
  EXPECT_STREQ(problems.items[0].used, "O (79)");
  EXPECT_EQ(LineOf(problems.items[0]),
            "[KEYCODE] SI20=Foo: no such key; the built-in O (79) is used.");
  // A problem without key, value and used text leaves out those parts of the line: no "=" and no
  // "is used" appear.
  EXPECT_EQ(LineOf(problems.items[1]), "[a.exe]: named twice; the first one counts.");
  EXPECT_EQ(LineOf(problems.items[2]),
            "C:\\long\\velmorastine.ini: the path is 260 characters or more; the built-in keys "
            "are used.");
  EXPECT_EQ(LineOf(problems.items[3]),
            "[KEYCODE] T20=0 ; none: text after the number; no key (0) "
            "is used.");
  // In another language's words: what stands between, and a code that
  // sends nothing.
  ProblemPhrases other = EnglishProblemPhrases;
  // Only the mark between the value and the problem changes; the "; " before the used value stays,
  // as the expected line shows.
  other.separator = " | ";
  other.noKey = "nothing";
  char line[256];
  ProblemLine(problems.items[3], other, line, sizeof line);
  EXPECT_STREQ(line, "[KEYCODE] T20=0 ; none | text after the number; nothing (0) is used.");
}

TEST(SettingsProblems, PastTheRoomOnlyTheCountGrowsAndTextsAreCut) {
  static SettingsProblems problems;
  ClearProblems(problems);
  const std::string longText(1000, 'x');
  // Five more than the record has room for. Each is counted, but only the first
  // MaxSettingsProblems are stored, so code that walks the items must stop at ProblemsKept, not at
  // count.
  for (int i = 0; i < MaxSettingsProblems + 5; ++i)
    AddProblem(&problems, ProblemKind::NoSuchKey, longText.c_str(), "T20", longText.c_str(), "O");
  EXPECT_EQ(problems.count, MaxSettingsProblems + 5);
  EXPECT_EQ(ProblemsKept(problems), MaxSettingsProblems);
  // The capacities include the ending zero, so a text of 1000 characters is cut to one less than
  // its field holds.
  EXPECT_EQ(std::string(problems.items[0].section).size(), ProblemSectionCapacity - 1);
  EXPECT_EQ(std::string(problems.items[0].found).size(), ProblemFoundCapacity - 1);
  // Eight bytes hold seven characters and the zero: "[" and six of the x's.
  char small[8];
  ProblemLine(problems.items[0], EnglishProblemPhrases, small, sizeof small);
  EXPECT_EQ(std::string(small), "[xxxxxx");
  AddProblem(nullptr, ProblemKind::NoSuchKey, "KEYCODE", "T20", "x", "y");  // no record: nothing
}

// One problem as a test reads it.
struct Found {
  ProblemKind kind;
  std::string section, key, found, used;
  // Needed to compare whole vectors of Found with EXPECT_EQ. A member added to the struct must be
  // added here too, or a difference in it goes unseen.
  bool operator==(const Found& o) const {
    return kind == o.kind && section == o.section && key == o.key && found == o.found &&
           used == o.used;
  }
};

// GoogleTest finds this by the argument's type and uses it when a comparison fails, so it must
// stay in the namespace of Found. The kind is printed as its number in the enum.
void PrintTo(const Found& f, std::ostream* out) {
  *out << static_cast<int>(f.kind) << " [" << f.section << "] " << f.key << "=" << f.found << " -> "
       << f.used;
}

// A settings file read as start-up reads it: the values, then the maps.
struct Read {
  // The order matters: the path and the text are set before anything reads them, and the record is
  // cleared once, before both loaders. Problems of the settings therefore stand ahead of those of
  // the maps, whatever the order of the sections in the file.
  explicit Read(const std::string& file, const std::string& exePath = "") {
    if (!exePath.empty()) module.path = exePath;
    profile.LoadText(file);
    ClearProblems(*problems);
    LoadSettings(settings, profile, module, &debug, problems.get());
    LoadGameMaps(*maps, *text, profile, module, debug, problems.get());
  }
  // Copies only the items that were stored; problems past the room show in count alone.
  std::vector<Found> Problems() const {
    std::vector<Found> out;
    for (int i = 0; i < ProblemsKept(*problems); ++i) {
      const SettingsProblem& p = problems->items[i];
      out.push_back({p.kind, p.section, p.key, p.found, p.used});
    }
    return out;
  }

  FakeProfileStore profile;
  FakeModulePath module;
  FakeDebugOutput debug;
  Settings settings = DefaultSettings();
  // These three live on the heap, so a Read on a test's stack holds only pointers to them.
  std::unique_ptr<SettingsProblems> problems = std::make_unique<SettingsProblems>();
  std::unique_ptr<GameMaps> maps = std::make_unique<GameMaps>();
  std::unique_ptr<GameMapsText> text = std::make_unique<GameMapsText>();
};

// Gives each map a name of its own and one sound key, so that too many maps is the only mistake
// such a file can hold. ManyMaps(2) gives [game0.exe] and [game1.exe].
std::string ManyMaps(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "[game" + std::to_string(i) + ".exe]\nSI20=65\n";
  return text;
}

constexpr ProblemKind NoSuchKey = ProblemKind::NoSuchKey, NotANumber = ProblemKind::NotANumber,
                      NoKeyboardKey = ProblemKind::NoKeyboardKey,
                      TextAfterNumber = ProblemKind::TextAfterNumber,
                      SectionTwice = ProblemKind::SectionTwice,
                      TooManyMaps = ProblemKind::TooManyMaps,
                      PathTooLong = ProblemKind::PathTooLong,
                      ControlCharacters = ProblemKind::ControlCharacters,
                      OutOfRange = ProblemKind::OutOfRange,
                      MapNoSuchKey = ProblemKind::MapNoSuchKey,
                      MapEmptyValue = ProblemKind::MapEmptyValue,
                      MapNotANumber = ProblemKind::MapNotANumber;

// One row per kind of mistake, each where it can stand.
TEST(SettingsProblems, EachKindOfMistakeIsFoundWhereItStands) {
  const std::string b40(40, '\b');
  // 3 + 240 + 1 = 244 characters, and "velmorastine.ini" adds 16: a path of exactly 260, the
  // shortest that is refused.
  const std::string longDir = "C:\\" + std::string(240, 'a') + "\\";
  // Problems are listed in the order they are found: [CONFIG], then [KEYCODE] in the order of its
  // keys, then the maps, not in the file's order. One value can give two, as "5000 ms" does. The
  // timing 4294967336 is 2^32 + 40: wrapped to 32 bits it would pass as a sound 40, so the row
  // holds that it is refused instead. An empty last text means that no value is named as used.
  const struct {
    const char* note;
    std::string exePath;  // empty: the fake's own
    std::string file;
    std::vector<Found> problems;
  } rows[] = {
      {"a file without mistakes",
       "",
       "[CONFIG]\nLoopTime=20\n[KEYCODE]\nSI20=A\nT20=num 5\n[g.exe]\nSI20=66\n",
       {}},
      {"no file at all", "", "", {}},
      {"a name no key has",
       "",
       "[KEYCODE]\nSI20=Foo\n",
       {{NoSuchKey, "KEYCODE", "SI20", "Foo", "O (79)"}}},
      {"a name no key has in a map: the key passes on",
       "",
       "[g.exe]\nSI20=Foo\n",
       {{MapNoSuchKey, "g.exe", "SI20", "Foo", ""}}},
      {"empty values in a map",
       "",
       "[g.exe]\nSO20=\nKeyOnTime=\"\"\nT20=\n",
       {{MapEmptyValue, "g.exe", "SO20", "", ""},
        {MapEmptyValue, "g.exe", "KeyOnTime", "", ""},
        {MapEmptyValue, "g.exe", "T20", "", ""}}},
      {"an empty value in [KEYCODE] is the built-in key, as ever", "", "[KEYCODE]\nSO20=\n", {}},
      {"a timing that is no number",
       "",
       "[CONFIG]\nKeyOnTime=abc\n",
       {{NotANumber, "CONFIG", "KeyOnTime", "abc", "10"}}},
      {"timings outside their range, or past 32 bits",
       "",
       "[CONFIG]\nLoopTime=-1\nKeyOnTime=5000 ms\n",
       {{OutOfRange, "CONFIG", "LoopTime", "-1", "100"},
        {OutOfRange, "CONFIG", "KeyOnTime", "5000 ms", "10"},
        {TextAfterNumber, "CONFIG", "KeyOnTime", "5000 ms", "10"}}},
      {"a timing past 32 bits gives its default",
       "",
       "[CONFIG]\nKeyOnTime=4294967336\n",
       {{OutOfRange, "CONFIG", "KeyOnTime", "4294967336", "10"}}},
      {"a key's code past 32 bits: the built-in key, not the wrapped number",
       "",
       "[KEYCODE]\nT20=99999999999\nSI20=-2147483649\n",
       {{OutOfRange, "KEYCODE", "SI20", "-2147483649", "O (79)"},  // in the keys' order
        {OutOfRange, "KEYCODE", "T20", "99999999999", ". (190)"}}},
      {"a map's code past 32 bits: the key passes on",
       "",
       "[g.exe]\nT20=4294967296\n",
       {{MapNoSuchKey, "g.exe", "T20", "4294967296", ""}}},
      {"a map's timing that is no number: it passes on",
       "",
       "[g.exe]\nKeyOnTime=abc\n",
       {{MapNotANumber, "g.exe", "KeyOnTime", "abc", ""}}},
      {"a map's timing with text after its number",
       "",
       "[g.exe]\nKeyOnTime=40 ms\n",
       {{TextAfterNumber, "g.exe", "KeyOnTime", "40 ms", "40"}}},
      {"a map's code no keyboard key has, and text after a number",
       "",
       "[g.exe]\nSI18=5\nT20=65 ; treble\n",
       {{NoKeyboardKey, "g.exe", "SI18", "5", "key 5 (5)"},
        {TextAfterNumber, "g.exe", "T20", "65 ; treble", "A (65)"}}},
      {"a code no keyboard key has",
       "",
       "[KEYCODE]\nSI18=5\n",
       {{NoKeyboardKey, "KEYCODE", "SI18", "5", "key 5 (5)"}}},
      {"text after a number",
       "",
       "[KEYCODE]\nT20=65 ; treble\n[CONFIG]\nLoopTime=20ms\n",
       {{TextAfterNumber, "CONFIG", "LoopTime", "20ms", "20"},
        {TextAfterNumber, "KEYCODE", "T20", "65 ; treble", "A (65)"}}},
      {"pacing values out of their range",
       "",
       "[CONFIG]\nSettleTime=1001\nReadOnArrival=yes\n",
       {{OutOfRange, "CONFIG", "SettleTime", "1001", "10"},
        {OutOfRange, "CONFIG", "ReadOnArrival", "yes", "1"}}},
      {"a section named twice",
       "",
       "[KEYCODE]\nSI20=65\n[g.exe]\n[keycode]\nT20=66\n[G.EXE]\n",
       {{SectionTwice, "keycode", "", "", ""}, {SectionTwice, "G.EXE", "", "", ""}}},
      {"more maps than are read",
       "",
       ManyMaps(MaxGameMaps + 2),
       {{TooManyMaps, "game64.exe", "", "", ""}}},
      {"a settings path of 260 characters",
       longDir + "velmorastine.exe",
       "",
       {{PathTooLong, "", "", longDir + "velmorastine.ini", ""}}},
      {"a name behind control characters",
       "",
       "[KEYCODE]\nD11=" + b40 + "F8\n",
       {{ControlCharacters, "KEYCODE", "D11", b40 + "F8", "F8 (119)"}}},
      {"a number past the integer reading's reach",
       "",
       "[g.exe]\nD11=" + b40 + "12\n",
       {{MapNoSuchKey, "g.exe", "D11", b40 + "12", ""}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    // A new Read for each row, so neither a value written back nor a problem of one row reaches
    // the next.
    const Read read(r.file, r.exePath);
    EXPECT_EQ(read.Problems(), r.problems);
    // The comparison above sees only stored items; the count also catches problems beyond the
    // room.
    EXPECT_EQ(read.problems->count, static_cast<int>(r.problems.size()));
  }
}

// A timing that is no number stays as written, its default in force; a
// code with no key is still sent as written; a value that is neither stays.
TEST(SettingsProblems, WhatIsToldIsWhatThePlayerWroteAndWhatIsUsed) {
  // The items come out as KeyOnTime, SI20, SI18: [CONFIG] goes first, and SI20 stands before SI18
  // in the table of keys although the file has them the other way round.
  Read read("[CONFIG]\nKeyOnTime=abc\n[KEYCODE]\nSI18=5\nSI20=Foo\n");
  EXPECT_EQ(read.profile.Find("CONFIG", "KeyOnTime")->text, "abc") << "not rewritten";
  EXPECT_EQ(read.problems->items[0].found, std::string("abc"));
  EXPECT_EQ(read.settings.KeyOnTime, DefaultKeyOnTime);
  // Here 79 is the row of SI18 in the table of keys. That it is also the code of O, seen in other
  // lines of these tests, is chance.
  EXPECT_EQ(read.settings.keyCodes[79 /* SI18 */], 5);
  EXPECT_EQ(read.profile.Find("KEYCODE", "SI20")->text, "Foo");
  // Three problems are recorded but just one debug line is written, for the name no key has.
  EXPECT_EQ(read.debug.lines,
            std::vector<std::string>{
                "velmorastine: SI20=Foo names no key; SI20 keeps its built-in O (79)\n"})
      << "the debug line stays";
  char line[512];
  ProblemLine(read.problems->items[2], EnglishProblemPhrases, line, sizeof line);  // in row order
  EXPECT_STREQ(line, "[KEYCODE] SI18=5: no keyboard key has this code; it is sent as written.");
}

// A timing the start cannot read well stays as the player wrote it, with
// the value in force its default, and is told at the start
// and at every reload until mended; one read well is written back plain.
TEST(SettingsProblems, ATimingThatCannotBeReadStaysAndIsToldAtEveryRead) {
  // The text after the start decides what the reload finds. "abc" is left in the file and is told
  // again; "20ms" is replaced by "20", so the reload finds nothing. "0x28" is 2 * 16 + 8 = 40, a
  // sound number, told by neither read.
  const struct {
    const char* line;  // in [CONFIG]
    const char* key;
    std::int32_t value;  // the field after each read
    const char* after;   // the file's text after the start
    int problems;        // found by the start
    int reloaded;        // found by a reload after it
  } rows[] = {
      {"KeyOnTime=abc", "KeyOnTime", DefaultKeyOnTime, "abc", 1, 1},
      {"KeyOnTime=99999999999", "KeyOnTime", DefaultKeyOnTime, "99999999999", 1, 1},
      {"KeyOnTime=-05", "KeyOnTime", DefaultKeyOnTime, "-05", 1, 1},
      {"KeyOnTime=5000", "KeyOnTime", DefaultKeyOnTime, "5000", 1, 1},
      {"LoopTime=4294967296", "LoopTime", DefaultLoopTime, "4294967296", 1, 1},
      {"LoopTime=-01", "LoopTime", DefaultLoopTime, "-01", 1, 1},
      {"KeyOnTime=0x28", "KeyOnTime", 40, "40", 0, 0},
      // Read well, and told for its text once: the start writes back 20.
      {"LoopTime=20ms", "LoopTime", 20, "20", 1, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.line);
    Read read(std::string("[CONFIG]\n") + r.line + "\n");
    const bool loop = std::string(r.key) == "LoopTime";
    EXPECT_EQ(loop ? read.settings.LoopTime : read.settings.KeyOnTime, r.value);
    // Looked at before the reload, so this is what the start alone left in the file.
    EXPECT_EQ(read.profile.Find("CONFIG", r.key)->text, r.after);
    EXPECT_EQ(read.problems->count, r.problems);
    FakeFileShell files(read.profile);
    // Leaves the record to the reload, so that the count below does not take in the start's
    // problems.
    ClearProblems(*read.problems);
    ReloadSettings(read.settings, read.profile, read.module, files, &read.debug,
                   read.problems.get());
    EXPECT_EQ(loop ? read.settings.LoopTime : read.settings.KeyOnTime, r.value) << "reloaded";
    EXPECT_EQ(read.problems->count, r.reloaded) << "told again";
  }
}

// Problems are counted in the file they stand in: the settings file's
// first, then each file of the maps folder by its name.
TEST(SettingsProblems, EachFileCountsItsOwn) {
  static SettingsProblems problems;
  ClearProblems(problems);
  AddProblem(&problems, ProblemKind::NoSuchKey, "KEYCODE", "SI20", "Foo", "");
  // Sets the file that the following problems are counted for, until the next call changes it.
  ReadingProblemsOf(&problems, "maps\\game2.ini");
  AddProblem(&problems, ProblemKind::MapNoSuchKey, "game2.exe", "T20", "Bar", "");
  // Null goes back to the settings file, whose name is kept as an empty text. The next problem
  // joins the entry that file already has: its count becomes 2 and no third entry is made.
  ReadingProblemsOf(&problems, nullptr);
  AddProblem(&problems, ProblemKind::SectionTwice, "keycode", "", "", "");
  ASSERT_EQ(problems.fileCount, 2);
  EXPECT_STREQ(problems.files[0].name, "");
  EXPECT_EQ(problems.files[0].count, 2);
  EXPECT_STREQ(problems.files[1].name, "maps\\game2.ini");
  EXPECT_EQ(problems.files[1].count, 1);
  EXPECT_EQ(problems.otherFiles, 0);
  ClearProblems(problems);
  EXPECT_EQ(problems.fileCount, 0);
  EXPECT_STREQ(problems.reading, "") << "a read begins in the settings file";
}

// A read begins afresh: a reload of a mended file finds nothing.
TEST(SettingsProblems, AReadAfterTheFileWasMendedFindsNone) {
  Read read("[KEYCODE]\nSI20=Foo\n");
  ASSERT_EQ(read.problems->count, 1);
  // Stands for the player's edit. The entry still holds "Foo" at this point, because a name is not
  // written back by the start.
  read.profile.Find("KEYCODE", "SI20")->text = "A";
  FakeFileShell files(read.profile);
  ClearProblems(*read.problems);
  ReloadSettings(read.settings, read.profile, read.module, files, &read.debug, read.problems.get());
  EXPECT_EQ(read.problems->count, 0);
}

// Control characters show in a line as '?', so the line stays readable.
TEST(SettingsProblems, ControlCharactersShowAsMarks) {
  static SettingsProblems problems;
  ClearProblems(problems);
  AddProblem(&problems, ProblemKind::ControlCharacters, "KEYCODE", "D11", "\b\bF8\t!", "F8 (119)");
  EXPECT_EQ(LineOf(problems.items[0]),
            "[KEYCODE] D11=??F8 !: control characters, read as blanks; F8 (119) is used.");
}

}  // namespace

}  // namespace velmorastine
