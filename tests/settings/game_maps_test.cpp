#include "settings/game_maps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fakes/fake_debug_output.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "settings/settings.h"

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
  std::string SectionOf(const char* exeName, const char* title) const {
    const GameMap* map = Select(exeName, title);
    return map ? map->section : "KEYCODE";
  }

  FakeProfileStore profile;
  FakeModulePath module;
  FakeDebugOutput debug;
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
      "D12=abc\n"      // a name no key has: the built-in key, as in [KEYCODE]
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
  EXPECT_TRUE(map.hasKey[17]);
  EXPECT_EQ(map.keyCodes[17], BoardButtons[17].defaultCode);
  EXPECT_EQ(map.keyCodes[25], 0x65);
  EXPECT_FALSE(map.hasKey[2]);
  EXPECT_TRUE(map.hasKeyOnTime);
  EXPECT_EQ(map.KeyOnTime, -3) << "kept as read; the stroke bounds it";
  EXPECT_EQ(map.keyCodes[23 /* D11 */], 119) << "a name behind 40 control characters";
  int listed = 0;
  for (bool has : map.hasKey) listed += has;
  EXPECT_EQ(listed, 6);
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
