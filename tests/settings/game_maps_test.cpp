#include "settings/game_maps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fakes/fake_debug_output.h"
#include "fakes/fake_file_shell.h"
#include "fakes/fake_key_layout.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "settings/settings.h"

namespace velmorastine {

namespace {

// The maps of a settings file's text, read as start-up reads them; the
// record is large, so it lives on the heap.
struct MapsOf {
  explicit MapsOf(const std::string& file) {
    profile.LoadText(file);
    LoadGameMaps(*maps, *text, profile, module, debug);
  }
  const GameMap* Select(const char* exeName, const char* title) const {
    return SelectGameMap(*maps, ForegroundProgram{exeName, title});
  }
  // [CONFIG] and [KEYCODE] as a reload reads them: a key the file does not
  // list is the built-in key's.
  Settings ReadKeycode() {
    Settings settings = DefaultSettings();
    FakeFileShell files(profile);
    ReloadSettings(settings, profile, module, files);
    return settings;
  }
  std::string SectionOf(const char* exeName, const char* title) const {
    const GameMap* map = Select(exeName, title);
    return map ? map->section : "KEYCODE";
  }

  FakeProfileStore profile;
  FakeModulePath module;
  FakeDebugOutput debug;
  FakeKeyLayout layout;
  std::unique_ptr<GameMaps> maps = std::make_unique<GameMaps>();
  std::unique_ptr<GameMapsText> text = std::make_unique<GameMapsText>();
};

const char* const TwoGamesFile =
    "[CONFIG]\nKeyOnTime=30\n"
    "[KEYCODE]\nSI20=79\nT20=190\n"
    "[dartsgame.exe]\nSI20=65\nKeyOnTime=50\n"
    "[OtherDarts.EXE]\nT20=0x42\n"
    "[title:Darts Online]\nSI20=67\n"
    "[title:online]\nSI20=68\n"
    "[Notes]\nSI20=69\n";

struct SelectRow {
  const char* note;
  const char* exeName;
  const char* title;
  const char* section;  // "KEYCODE": no map
};

const SelectRow SelectRows[] = {
    {"program map by file name", "dartsgame.exe", "Darts", "dartsgame.exe"},
    {"file name in any case", "DARTSGAME.Exe", "", "dartsgame.exe"},
    {"the file spells the name in its own case", "otherdarts.exe", "", "OtherDarts.EXE"},
    {"title map by part of the title", "browser.exe", "My Darts Online - Browser",
     "title:Darts Online"},
    {"title in any case", "browser.exe", "DARTS ONLINE", "title:Darts Online"},
    {"title map over the program's own map", "dartsgame.exe", "Darts Online", "title:Darts Online"},
    {"first title map in the file among several", "x.exe", "darts online", "title:Darts Online"},
    {"a later title map where the first does not match", "x.exe", "Play online", "title:online"},
    {"neither: [KEYCODE]", "notepad.exe", "Untitled", "KEYCODE"},
    {"a file name only ends the path: no part match", "mydartsgame.exe", "", "KEYCODE"},
    {"a section that is no map is left alone", "Notes", "Notes", "KEYCODE"},
    {"nothing known of the window in front", "", "", "KEYCODE"},
};

TEST(GameMaps, TheWindowInFrontSelectsItsMap) {
  const MapsOf file(TwoGamesFile);
  ASSERT_EQ(file.maps->count, 4);
  for (const SelectRow& r : SelectRows) {
    SCOPED_TRACE(r.note);
    EXPECT_EQ(file.SectionOf(r.exeName, r.title), r.section);
  }
}

// A map's own values come first; what it does not list is [KEYCODE]'s and
// [CONFIG]'s, as loaded.
TEST(GameMaps, KeysAndHoldTheMapDoesNotListFallThrough) {
  const MapsOf file(TwoGamesFile);
  Settings settings = DefaultSettings();
  settings.KeyOnTime = 30;
  settings.keyCodes[24] = 190;
  const GameMap* darts = file.Select("dartsgame.exe", "");
  const GameMap* other = file.Select("otherdarts.exe", "");

  EXPECT_EQ(KeyCodeFor(settings, darts, 0), 65);
  EXPECT_EQ(KeyCodeFor(settings, darts, 24), 190) << "T20 from [KEYCODE]";
  EXPECT_EQ(KeyCodeFor(settings, other, 24), 0x42);
  EXPECT_EQ(KeyCodeFor(settings, other, 0), settings.keyCodes[0]);
  EXPECT_EQ(KeyCodeFor(settings, nullptr, 0), settings.keyCodes[0]);
  EXPECT_EQ(KeyOnTimeFor(settings, darts), 50);
  EXPECT_EQ(KeyOnTimeFor(settings, other), 30) << "from [CONFIG]";
  EXPECT_EQ(KeyOnTimeFor(settings, nullptr), 30);
  EXPECT_TRUE(darts->hasKey[0]);
  EXPECT_FALSE(darts->hasKey[24]) << "an inherited key is not the map's own";
}

// Each key is looked up in a chain: the first title map that matches, the
// program's map, [KEYCODE], the built-in key; the first that gives the key
// serves it, and a value that gives none passes it on. KeyOnTime follows
// the same chain, with [CONFIG] under the maps.
const char* const ChainFile =
    "[CONFIG]\nKeyOnTime=30\n"
    "[KEYCODE]\nSI20=79\nSO20=79\nSI10=X\nT19=Foo\nD20=\n"
    "[notepad.exe]\nSI20=A\nSI10=Foo\nD20=\nKeyOnTime=50\n"
    "[title:untitled]\nSO20=Z\nSI10=\nT19=abc\n"
    "[title:Untitled - Notepad]\nSI20=B\nD14=C\n"
    "[title:online]\nT20=D\nKeyOnTime=abc\n"
    "[title:stats]\nKeyOnTime=70\n"
    "[darts.exe]\nT20=E\n";

struct ChainRow {
  const char* note;
  const char* exeName;
  const char* title;
  const char* key;
  std::int32_t code;
  const char* section;  // nullptr: the built-in key
  std::int32_t hold;
};

const ChainRow ChainRows[] = {
    {"the program's map where the title's has no such key", "notepad.exe", "Untitled - Notepad",
     "SI20", 'A', "notepad.exe", 50},
    {"the title's map over the program's", "notepad.exe", "Untitled - Notepad", "SO20", 'Z',
     "title:untitled", 50},
    {"a name no key has passes on to [KEYCODE]", "notepad.exe", "Untitled - Notepad", "SI10", 'X',
     "KEYCODE", 50},
    {"an empty value passes on too", "notepad.exe", "Untitled - Notepad", "D20", 76, nullptr, 50},
    {"[KEYCODE]'s name no key has: the built-in key", "notepad.exe", "Untitled - Notepad", "T19",
     117, nullptr, 50},
    {"only the first title map that matches is in the chain", "notepad.exe", "Untitled - Notepad",
     "D14", 191, nullptr, 50},
    {"a key [KEYCODE] does not list: the built-in key", "notepad.exe", "Untitled - Notepad", "T20",
     190, nullptr, 50},
    {"the program's map alone", "notepad.exe", "notes.txt - Notepad", "SI10", 'X', "KEYCODE", 50},
    {"a title map over a program without one", "browser.exe", "Darts online", "T20", 'D',
     "title:online", 30},
    {"a title map's KeyOnTime that is no number passes on", "darts.exe", "play online", "T20", 'D',
     "title:online", 30},
    {"a title map's KeyOnTime over nothing else of it", "darts.exe", "stats", "T20", 'E',
     "darts.exe", 70},
    {"no map: [KEYCODE] and [CONFIG]", "other.exe", "", "SI20", 79, "KEYCODE", 30},
};

TEST(GameMaps, EachKeyIsServedByTheFirstInTheChainThatGivesIt) {
  MapsOf file(ChainFile);
  const Settings settings = file.ReadKeycode();
  for (const ChainRow& r : ChainRows) {
    SCOPED_TRACE(r.note);
    int button = 0;
    while (std::string(BoardButtons[button].keyName) != r.key) ++button;
    const MapChain chain = SelectMapChain(*file.maps, ForegroundProgram{r.exeName, r.title});
    const ServedKey served = ServeKey(settings, chain, button);
    EXPECT_EQ(served.code, r.code);
    EXPECT_EQ(served.hold, r.hold);
    const char* section = ServingSection(served);
    EXPECT_EQ(section != nullptr ? std::string(section) : "(built-in)",
              r.section != nullptr ? std::string(r.section) : "(built-in)");
    EXPECT_EQ(served.source == KeySource::TitleMap, served.map == chain.title && chain.title);
    EXPECT_EQ(StrokeForKey(served, file.layout).key.virtualKey, r.code & 0xFF);
  }
}

// The board window shows one map over [KEYCODE]: a key is drawn as
// inherited where that map does not give it, and in [KEYCODE] where the
// built-in key serves.
TEST(GameMaps, AKeyIsInheritedWhereALowerPlaceServesIt) {
  MapsOf file(ChainFile);
  const Settings settings = file.ReadKeycode();
  const GameMap* notepad = file.Select("notepad.exe", "");
  const GameMap* untitled = file.Select("x.exe", "untitled");
  ASSERT_TRUE(notepad && untitled);
  const struct {
    const GameMap* shown;
    int button;
    bool inherited;
    std::int32_t code;  // KeyCodeFor the map shown
  } rows[] = {
      {notepad, 0 /* SI20 */, false, 'A'},
      {notepad, 63 /* SI10 */, true, 'X'},
      {notepad, 8 /* SO20 */, true, 79},
      {untitled, 8, false, 'Z'},
      {untitled, 0, true, 79},
      {untitled, 63, true, 'X'},
      {nullptr, 63, false, 'X'},
      {nullptr, 29 /* T19=Foo */, true, 117},
      {nullptr, 24 /* not listed */, true, 190},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.button);
    EXPECT_EQ(KeyInherited(settings, r.shown, r.button), r.inherited);
    EXPECT_EQ(KeyCodeFor(settings, r.shown, r.button), r.code);
  }
  EXPECT_EQ(KeyOnTimeFor(settings, untitled), 30) << "over [CONFIG] alone";
  EXPECT_EQ(KeyOnTimeFor(settings, notepad), 50);
}

// The lines of a map are read as the profile API reads a key's value.
TEST(GameMaps, MapLinesAreReadAsTheKeyValuesAre) {
  const MapsOf file(
      "[game.exe]\n"
      "D11=" +
      std::string(40, '\b') +
      "F8\n"           // the whole value decides
      "si20 = 0x41\n"  // any case, blanks and hexadecimal
      "SI12=\"66\"\n"  // quotes dropped
      "T20=321\n"      // kept whole: the stroke takes the low byte
      "T20=99\n"       // the first line of a key wins
      "D20=\n"         // an empty value lists nothing,
      "D20=9\n"        // nor does a later line of that key
      "D14=\"\"\n"     // nor a value of quotes alone
      "D12=abc\n"      // a name no key has: no key of the map's, it passes on
      "T12=num 5\n"    // a key's name, in any case
      "LoopTime=5\n"   // one poll pace for all: not a map's
      "Fire=7\n"       // no such key
      "; SI14=70\n"    // a comment
      "KEYONTIME=-3\n");
  ASSERT_EQ(file.maps->count, 1);
  const GameMap& map = file.maps->maps[0];
  EXPECT_EQ(map.kind, GameMapKind::Program);
  EXPECT_EQ(map.keyCodes[0], 0x41);
  EXPECT_EQ(map.keyCodes[1], 66);
  EXPECT_EQ(map.keyCodes[24], 321);
  EXPECT_FALSE(map.hasKey[16]);
  EXPECT_FALSE(map.hasKey[17]) << "D12 passes on down the chain";
  EXPECT_EQ(map.keyCodes[25], 0x65);
  EXPECT_FALSE(map.hasKey[2]);
  EXPECT_TRUE(map.hasKeyOnTime);
  EXPECT_EQ(map.KeyOnTime, -3) << "kept as read; the stroke bounds it";
  EXPECT_EQ(map.keyCodes[23 /* D11 */], 119) << "a name behind 40 control characters";
  int listed = 0;
  for (bool has : map.hasKey) listed += has;
  EXPECT_EQ(listed, 5);
}

TEST(GameMaps, MalformedAndForeignSectionsAreNoMaps) {
  const std::string longest = std::string(MaxMapSectionName - 4, 'g') + ".exe";
  const std::string tooLong = "x" + longest;
  const MapsOf file(
      "[CONFIG]\nLoopTime=10\n[KEYCODE]\nSI20=65\n[.exe]\nSI20=1\n[title:]\nSI20=2\n"
      "[" +
      tooLong + "]\nSI20=3\n[" + longest +
      "]\nSI20=4\n"
      "[exe]\nSI20=5\n[TITLE:Darts]\nSI20=6\n[Game.exe]\nSI20=7\n[GAME.EXE]\nSI20=8\n");
  ASSERT_EQ(file.maps->count, 3);
  EXPECT_EQ(file.maps->maps[0].section, longest) << "260 characters is still a name";
  EXPECT_EQ(file.maps->maps[1].kind, GameMapKind::Title) << "the mark in any case";
  EXPECT_EQ(file.maps->maps[2].section, std::string("Game.exe"));
  EXPECT_EQ(file.maps->maps[2].keyCodes[0], 7) << "a section named again adds no map";
  EXPECT_EQ(file.SectionOf(tooLong.c_str(), ""), "KEYCODE");

  GameMapKind kind;
  EXPECT_FALSE(GameMapKindOf("KEYCODE", &kind));
  EXPECT_TRUE(GameMapKindOf("title:a.exe", &kind));
  EXPECT_EQ(kind, GameMapKind::Title) << "a title that ends in .exe is still a title";
}

// The line for a map value that names no key keeps its end and its
// newline, however long the section's name and the value are: they are
// shortened with "...".
TEST(GameMaps, ALongSectionsLineKeepsItsEnd) {
  const std::string longest = std::string(MaxMapSectionName - 4, 'g') + ".exe";
  const MapsOf file("[" + longest + "]\nSI20=" + std::string(300, 'q') + "\n");
  ASSERT_EQ(file.debug.lines.size(), 1u);
  const std::string& line = file.debug.lines[0];
  EXPECT_EQ(line.substr(0, 15), "velmorastine: [");
  EXPECT_NE(line.find("ggg...] SI20=qqq"), std::string::npos) << line;
  EXPECT_NE(line.find("qqq... names no key; SI20 passes on down the chain\n"), std::string::npos)
      << line;
}

// Maps beyond the limit are ignored with one line that names the first of
// them; junk sections around them do not count.
TEST(GameMaps, MapsBeyondTheLimitAreIgnoredWithOneLine) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "[junk" + std::to_string(i) + "]\nSI20=1\n";
  for (int i = 0; i < MaxGameMaps + 6; ++i)
    text += "[game" + std::to_string(i) + ".exe]\nSI20=" + std::to_string(i) + "\n";
  const MapsOf file(text);
  ASSERT_EQ(file.maps->count, MaxGameMaps);
  EXPECT_EQ(file.maps->maps[MaxGameMaps - 1].keyCodes[0], MaxGameMaps - 1);
  EXPECT_EQ(file.SectionOf("game64.exe", ""), "KEYCODE");
  ASSERT_EQ(file.debug.lines.size(), 1u);
  EXPECT_EQ(file.debug.lines[0],
            "velmorastine: more than 64 game maps; [game64.exe] and the maps after it are "
            "ignored\n");
}

// A list of names longer than its buffer: the profile API cuts it, and the
// name cut short is left out, never read as the shorter name it shows.
TEST(GameMaps, ANameListCutShortLeavesOutTheNameItCut) {
  std::string text;
  std::size_t before = 0;  // the list's bytes before the padding name
  for (int i = 0; i < 300; ++i) {
    const std::string name = std::string(200, 'j') + std::to_string(i);
    text += "[" + name + "]\n";
    before += name.size() + 1;
  }
  text += "[early.exe]\nSI20=65\n[whole.exe]\nSI20=1\n";
  before += sizeof "early.exe" + sizeof "whole.exe";
  // The list is cut to SectionNamesCapacity - 2 bytes: inside the last
  // name, right after "short.exe".
  const std::string fragment = "short.exe";
  const std::string pad(SectionNamesCapacity - 2 - fragment.size() - before - 1, 'p');
  text += "[" + pad + "]\n[" + fragment + "_and_more.exe]\nSI20=66\n";
  const MapsOf file(text);
  EXPECT_EQ(file.SectionOf("early.exe", ""), "early.exe");
  EXPECT_EQ(file.SectionOf("whole.exe", ""), "whole.exe");
  EXPECT_EQ(file.maps->count, 2);
  EXPECT_EQ(file.SectionOf("short.exe", ""), "KEYCODE") << "the name cut short";
  EXPECT_EQ(file.SectionOf("short.exe_and_more.exe", ""), "KEYCODE") << "past the cut";
}

TEST(GameMaps, ReadingWritesNothingAndAReloadStartsAfresh) {
  MapsOf file(TwoGamesFile);
  EXPECT_TRUE(file.profile.calls.empty()) << "no write, no key read";
  EXPECT_EQ(file.profile.sectionReads, 1 + 4) << "the names, then one read per map";

  file.profile.entries.clear();
  file.profile.sections.clear();
  file.profile.LoadText("[dartsgame.exe]\nT20=66\n");
  LoadGameMaps(*file.maps, *file.text, file.profile, file.module, file.debug);
  ASSERT_EQ(file.maps->count, 1);
  EXPECT_FALSE(file.maps->maps[0].hasKey[0]) << "nothing of the map before";
  EXPECT_FALSE(file.maps->maps[0].hasKeyOnTime);

  file.module.path = std::string(600, 'd');  // cut short: no file at all
  LoadGameMaps(*file.maps, *file.text, file.profile, file.module, file.debug);
  EXPECT_EQ(file.maps->count, 0);
}

}  // namespace

}  // namespace velmorastine
