#include "settings/map_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_debug_output.h"
#include "fakes/fake_folder_files.h"
#include "fakes/fake_module_path.h"
#include "settings/game_maps.h"
#include "settings/map_move.h"
#include "settings/settings.h"
#include "settings/settings_problems.h"

namespace velmorastine {

namespace {

constexpr char MainFile[] = "C:\\velmorastine\\velmorastine.ini";
constexpr char Folder[] = "C:\\velmorastine\\maps\\";

// The settings file and a maps folder beside it, read as a start reads the
// maps; the records are large, so they live on the heap.
struct MapsFolderFixture {
  void Put(const std::string& name, const std::string& contents, bool readable = true) {
    folder.names.push_back({name, false, readable});
    profile.File(Folder + name).LoadText(contents);
  }
  void Load() {
    ClearProblems(*problems);
    LoadGameMaps(*maps, *text, profile, module, debug, problems.get(), &folder);
  }
  std::vector<std::string> Sections() const {
    std::vector<std::string> out;
    for (int i = 0; i < maps->count; ++i)
      out.push_back(std::string(maps->maps[i].file) + ":" + maps->maps[i].section);
    return out;
  }
  std::vector<std::string> Problems() const {
    std::vector<std::string> out;
    for (int i = 0; i < ProblemsKept(*problems); ++i) {
      char line[600];
      ProblemLine(problems->items[i], EnglishProblemPhrases, line, sizeof line);
      out.push_back(line);
    }
    return out;
  }
  // Each file's count, "maps\\b.ini:2", in the order found, and the
  // files past those that are named, together.
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (int i = 0; i < problems->fileCount; ++i)
      out.push_back(std::string(problems->files[i].name) + ":" +
                    std::to_string(problems->files[i].count));
    if (problems->otherFiles > 0) out.push_back("others:" + std::to_string(problems->otherFiles));
    return out;
  }
  const GameMap* Map(const char* exeName) const {
    return SelectGameMap(*maps, ForegroundProgram{exeName, ""});
  }

  FakeProfileFiles profile;
  FakeFolderFiles folder;
  FakeModulePath module;
  FakeDebugOutput debug;
  std::unique_ptr<GameMaps> maps = std::make_unique<GameMaps>();
  std::unique_ptr<GameMapsText> text = std::make_unique<GameMapsText>();
  std::unique_ptr<SettingsProblems> problems = std::make_unique<SettingsProblems>();
};

// The settings file's maps come first, then each file's in name order; a
// section seen already, in any file, adds nothing and is told; what cannot
// be read is told and skipped; nothing is ever written.
TEST(MapsFolder, FilesAreReadInNameOrderAfterTheSettingsFile) {
  MapsFolderFixture f;
  f.profile.File(MainFile).LoadText(
      "[KEYCODE]\nSI20=79\n[dartsgame.exe]\nSI20=65\n[title:Lobby]\nSI20=70\n");
  f.Put("b.ini", "[game2.exe]\nSI20=66\n[DartsGame.EXE]\nSI20=90\n[game2.exe]\nSI20=91\n");
  f.folder.names.push_back({"sub", true, true});
  f.Put("A.ini", "[title:Darts Online]\nSI20=67\n[title:lobby]\nSI20=92\n");
  f.Put("notes.txt", "[notes.exe]\nSI20=93\n");
  f.Put("locked.ini", "[locked.exe]\nSI20=94\n", false);
  f.Put(std::string(MaxMapFileName - 4, 'z') + ".ini", "[long.exe]\nSI20=95\n");
  f.Put(std::string(300, 'y') + ".ini", "[longer.exe]\nSI20=97\n");
  f.Put("c.INI", "[CONFIG]\nLoopTime=5\n[KEYCODE]\nSI20=96\n[game3.exe]\nT20=68\n");
  f.Put(".ini", "[dot.exe]\nT20=69\n");
  f.Load();

  EXPECT_EQ(f.Sections(), (std::vector<std::string>{":dartsgame.exe", ":title:Lobby",
                                                    ".ini:dot.exe", "A.ini:title:Darts Online",
                                                    "b.ini:game2.exe", "c.INI:game3.exe"}));
  EXPECT_EQ(f.Problems(),
            (std::vector<std::string>{
                "[title:lobby] maps\\A.ini: named twice; the first one counts.",
                "[DartsGame.EXE] maps\\b.ini: named twice; the first one counts.",
                "[game2.exe] maps\\b.ini: named twice; the first one counts.",
                "maps\\locked.ini: cannot be read; its maps are not used.",
                "maps\\sub: a folder; only the .ini files right in the maps folder are read.",
                "maps\\" + std::string(MaxMapFileName, 'y') +
                    ": the path is 260 characters or more; the file is not read.",
                "maps\\" + std::string(MaxMapFileName - 4, 'z') +
                    ".ini: the path is 260 characters or more; the file is not read."}));
  EXPECT_EQ(f.Files(), (std::vector<std::string>{"maps\\A.ini:1", "maps\\b.ini:2",
                                                 "maps\\locked.ini:1", "maps\\sub:1", "others:2"}))
      << "each problem counted in its file";
  EXPECT_EQ(f.Map("dartsgame.exe")->keyCodes[0], 65) << "the first one counts";
  EXPECT_EQ(f.Map("game2.exe")->keyCodes[0], 66);
  EXPECT_EQ(f.folder.listed, std::vector<std::string>{Folder});
  EXPECT_EQ(f.folder.readsAsked,
            (std::vector<std::string>{std::string(Folder) + ".ini", std::string(Folder) + "A.ini",
                                      std::string(Folder) + "b.ini", std::string(Folder) + "c.INI",
                                      std::string(Folder) + "locked.ini"}));
  EXPECT_TRUE(f.profile.written.empty()) << "no write-back, least of all in the maps folder";

  // Each map knows its file, where a changed key of it is written.
  char path[SettingsPathCapacity];
  ASSERT_TRUE(GameMapFilePath(*f.Map("game2.exe"), f.module, path));
  EXPECT_STREQ(path, "C:\\velmorastine\\maps\\b.ini");
  ASSERT_TRUE(GameMapFilePath(*f.Map("dartsgame.exe"), f.module, path));
  EXPECT_STREQ(path, MainFile);

  // A reload reads the folder afresh.
  f.folder.names.clear();
  f.Load();
  EXPECT_EQ(f.Sections(), (std::vector<std::string>{":dartsgame.exe", ":title:Lobby"}));
  EXPECT_TRUE(f.Problems().empty());
}

// Without a maps folder, or without the folder port, the maps are the
// settings file's alone, as they always were.
TEST(MapsFolder, NoFolderReadsTheSettingsFileAlone) {
  const struct {
    const char* note;
    std::uint32_t answer;
    bool port;
    std::vector<std::string> problems;
  } rows[] = {
      {"no maps folder", FolderFiles::NoSuchFolder, true, {}},
      {"no port given", 0, false, {}},
      {"a folder that cannot be listed",
       5,
       true,
       {"maps\\: cannot be read; its maps are not used."}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    MapsFolderFixture f;
    f.profile.File(MainFile).LoadText("[dartsgame.exe]\nSI20=65\n");
    f.Put("b.ini", "[game2.exe]\nSI20=66\n");
    f.folder.answer = r.answer;
    ClearProblems(*f.problems);
    LoadGameMaps(*f.maps, *f.text, f.profile, f.module, f.debug, f.problems.get(),
                 r.port ? &f.folder : nullptr);
    EXPECT_EQ(f.Sections(), std::vector<std::string>{":dartsgame.exe"});
    EXPECT_EQ(f.Problems(), r.problems);
  }
  MapsFolderFixture bare;
  bare.module.available = false;  // the bare settings file's name: no folder of ours to read
  bare.Put("b.ini", "[game2.exe]\nSI20=66\n");
  bare.Load();
  EXPECT_TRUE(bare.folder.listed.empty());
}

// At most 64 maps in all, the settings file's first; and the listing keeps
// the first MaxMapFiles names in name order, whatever order they come in.
TEST(MapsFolder, LimitsCountOverEveryFile) {
  MapsFolderFixture maps;
  std::string main;
  for (int i = 0; i < MaxGameMaps - 1; ++i) main += "[main" + std::to_string(i) + ".exe]\n";
  maps.profile.File(MainFile).LoadText(main);
  maps.Put("a.ini", "[last.exe]\nSI20=65\n[past.exe]\nSI20=66\n");
  maps.Put("b.ini", "[later.exe]\nSI20=67\n");
  maps.Load();
  EXPECT_EQ(maps.maps->count, MaxGameMaps);
  EXPECT_STREQ(maps.maps->maps[MaxGameMaps - 1].section, "last.exe");
  EXPECT_EQ(maps.Problems(),
            std::vector<std::string>{"[past.exe] maps\\a.ini: more than 64 game maps; this one "
                                     "and those after it are not used."});
  EXPECT_EQ(maps.debug.lines.size(), 1u);

  MapsFolderFixture names;
  for (int i = 299; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "m%03d.ini", i);
    names.Put(name, i == MaxMapFiles - 1 ? "[kept.exe]\n" : i == MaxMapFiles ? "[past.exe]\n" : "");
  }
  names.Load();
  EXPECT_EQ(names.Sections(), std::vector<std::string>{"m255.ini:kept.exe"});
  EXPECT_EQ(names.Problems(),
            std::vector<std::string>{"maps\\m256.ini: more than 256 names in the maps folder; "
                                     "this one and those after it are not read."});
}

TEST(MapsFolder, NamesAreOrderedWithTheirLettersInAnyCase) {
  const struct {
    const char* a;
    const char* b;
    int order;
  } rows[] = {
      {"a.ini", "B.ini", -1},        {"B.ini", "a.ini", 1},   {"Game.ini", "game.ini", 0},
      {"game.ini", "game2.ini", -1}, {"_x.ini", "a.ini", -1}, {"z.ini", "\x81\x40.ini", -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " " + r.b);
    const int order = CompareMapFileNames(r.a, r.b);
    EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, r.order);
  }
}

// "Save map as file…" names the file after the map, made safe for Windows.
TEST(MapsFolder, ASavedMapsFileNameIsSafe) {
  const std::string longTitle = "title:" + std::string(300, 'x');
  const struct {
    const char* note;
    std::string section;
    std::size_t most;
    const char* name;
  } rows[] = {
      {"a program without its .exe", "DartsGame.exe", 100, "DartsGame.ini"},
      {"the mark in any case", "DARTS.EXE", 100, "DARTS.ini"},
      {"a title map's text", "title:Darts Online", 100, "Darts Online.ini"},
      {"each forbidden character", "title:a\\b/c:d*e?f\"g<h>i|j", 100, "a_b_c_d_e_f_g_h_i_j.ini"},
      {"control characters", "title:a\tb\x01", 100, "a_b_.ini"},
      {"blanks and dots at the end, blanks in front", "title:  Darts . . ", 100, "Darts.ini"},
      {"a device name", "title:CON", 100, "_CON.ini"},
      {"a device name in any case, before a dot", "title:nul.txt", 100, "_nul.txt.ini"},
      {"a numbered device", "title:com7", 100, "_com7.ini"},
      {"LPT0 too", "title:Lpt0", 100, "_Lpt0.ini"},
      {"a device name with blanks before the dot", "title:AUX .x", 100, "_AUX .x.ini"},
      {"the console's input", "title:conin$", 100, "_conin$.ini"},
      {"no device: longer", "title:CONSOLE", 100, "CONSOLE.ini"},
      {"no device: COM alone", "title:COM", 100, "COM.ini"},
      {"nothing left", "title:...", 100, "map.ini"},
      {"a program named .exe alone", ".exe", 100, "map.ini"},
      {"cut to the room", longTitle, 259, nullptr},
      {"cut, then its end dropped", "title:abc.  def", 10, "abc.ini"},
      {"cut so a device name would show: cut once more", "title:COM1X", 8, "COM.ini"},
      {"a device name in the least room", "title:PRN", 8, "_PRN.ini"},
  };
  FakeModulePath latin;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    char name[MaxMapFileName + 1];
    SafeMapFileName(r.section.c_str(), r.most, latin, name);
    if (r.name != nullptr) {
      EXPECT_STREQ(name, r.name);
    } else {
      EXPECT_EQ(std::string(name), std::string(255, 'x') + ".ini");
    }
    EXPECT_LE(std::string(name).size(), r.most);
  }
}

// In the Japanese code page a character's second byte may be a '\' or a
// '|': it is never replaced, and a cut never falls inside a character.
TEST(MapsFolder, ASavedMapsFileNameKeepsDoubleByteCharacters) {
  FakeModulePath japanese;
  japanese.UseCp932();
  const struct {
    const char* section;
    std::size_t most;
    const char* name;
  } rows[] = {
      {"title:\x83\x5C\x83\x74\x83\x67", 100, "\x83\x5C\x83\x74\x83\x67.ini"},  // "ソフト"
      {"title:\x95\x7C|", 100, "\x95\x7C_.ini"},                                // "表|"
      {"title:ab\x83\x5C", 10, "ab\x83\x5C.ini"},
      {"title:abc\x83\x5C", 8, "abc.ini"},
      {"title:ab\x83", 100, "ab_.ini"},  // a lead byte without its trail byte
  };
  for (const auto& r : rows) {
    char name[MaxMapFileName + 1];
    SafeMapFileName(r.section, r.most, japanese, name);
    EXPECT_STREQ(name, r.name);
  }
}

TEST(MapsFolder, ASavedMapGoesIntoTheMapsFolderBesideTheExecutable) {
  FakeModulePath module;
  char path[SettingsPathCapacity];
  char name[MaxMapFileName + 1];
  ASSERT_TRUE(MapSaveFilePath(module, "title:Darts: Online", path, name));
  EXPECT_STREQ(path, "C:\\velmorastine\\maps\\Darts_ Online.ini");
  EXPECT_STREQ(name, "Darts_ Online.ini");

  // The whole path stays within the 259 characters the profile API takes.
  module.path = "C:\\" + std::string(240, 'd') + "\\velmorastine.exe";
  ASSERT_TRUE(MapSaveFilePath(module, ("title:" + std::string(40, 't')).c_str(), path, name));
  EXPECT_EQ(std::string(path).size(), LongestSettingsPath);
  module.path = "C:\\" + std::string(250, 'd') + "\\velmorastine.exe";
  EXPECT_FALSE(MapSaveFilePath(module, "title:Darts", path, name)) << "no room for a name";
  EXPECT_STREQ(path, "");
  module.available = false;
  EXPECT_FALSE(MapSaveFilePath(module, "title:Darts", path, name)) << "no folder of ours";
}

}  // namespace

namespace {

// A map saved as a file ("Save map as file…"), put in another copy's maps
// folder, is read there with the same keys and KeyOnTime, each key by its
// name, and nothing more.
TEST(MapsFolder, ASavedMapIsReadBackWithTheSameKeys) {
  MapsFolderFixture saved;
  saved.profile.File(MainFile).LoadText(
      "[Darts Game.exe]\nSI20=Digit 5\nT20=Minus\nSO20=key 300\nD06=0\nDBULL=OEM 102\n"
      "SBULL=Num 6\nKeyOnTime=45\n[title:Lobby]\nT19=F7\n");
  saved.Load();
  ASSERT_EQ(saved.maps->count, 2);
  for (const GameMap& map : {saved.maps->maps[0], saved.maps->maps[1]}) {
    SCOPED_TRACE(map.section);
    char text[MapFileTextCapacity];
    const std::size_t length = MapFileText(map, text, sizeof text);
    EXPECT_EQ(length, std::strlen(text));
    MapsFolderFixture other;
    other.Put("shared.ini", text);
    other.Load();
    ASSERT_EQ(other.maps->count, 1);
    const GameMap& read = other.maps->maps[0];
    EXPECT_STREQ(read.section, map.section);
    EXPECT_STREQ(read.file, "shared.ini");
    for (int b = 0; b < KeyCount; ++b) {
      SCOPED_TRACE(BoardButtons[b].keyName);
      EXPECT_EQ(read.hasKey[b], map.hasKey[b]);
      if (map.hasKey[b]) {
        EXPECT_EQ(read.keyCodes[b], map.keyCodes[b]);
      }
    }
    EXPECT_EQ(read.hasKeyOnTime, map.hasKeyOnTime);
    EXPECT_EQ(read.KeyOnTime, map.KeyOnTime);
    EXPECT_EQ(other.Problems(), std::vector<std::string>{});
  }
  char text[MapFileTextCapacity];
  MapFileText(saved.maps->maps[1], text, sizeof text);
  EXPECT_STREQ(text, "[title:Lobby]\r\nT19=F7\r\n");
  EXPECT_EQ(MapFileText(saved.maps->maps[1], text, 8), 7u) << "cut to fit";
  EXPECT_STREQ(text, "[title:");
}

}  // namespace

// A map's move into the maps folder, and its undo.
namespace {

constexpr char Moved[] = "C:\\velmorastine\\maps\\darts.ini";

// A settings file with a map, read as a start reads the maps, on one disk
// that the profile API and the whole-file calls share.
struct MoveFixture : MapsFolderFixture {
  MoveFixture() {
    folder.disk = &profile;
    profile.File(MainFile).LoadText(
        "[KEYCODE]\nT20=65\n[darts.exe]\nT20=B\nKeyOnTime=40\n[title:Lobby]\nSI20=C\n");
    Load();
  }
  GameMap& MapOf(const char* section) {
    for (int i = 0; i < maps->count; ++i)
      if (std::string(maps->maps[i].section) == section) return maps->maps[i];
    ADD_FAILURE() << section;
    return maps->maps[0];
  }
  MoveResult Move(const char* section, bool replace = false) {
    return MoveMapToFile(MapOf(section), replace, profile, folder, module, name, move);
  }
  std::string Settings() { return profile.File(MainFile).SaveText(); }

  MapMove move;
  char name[MaxMapFileName + 1] = "";
};

// The map leaves the settings file for a file of its own: a reload finds
// it there alone, with nothing to report, and one undo puts both files back.
TEST(MapMove, TheMapLeavesTheSettingsFileAndAnUndoPutsBothBack) {
  MoveFixture f;
  const std::string before = f.Settings();
  const MoveResult result = f.Move("darts.exe");
  ASSERT_EQ(result.outcome, MoveOutcome::Moved);
  EXPECT_STREQ(f.name, "darts.ini");
  EXPECT_EQ(f.folder.made, std::vector<std::string>{"C:\\velmorastine\\maps"});
  EXPECT_EQ(f.folder.wholeFiles[Moved], "[darts.exe]\r\nT20=B\r\nKeyOnTime=40\r\n");
  EXPECT_EQ(f.Settings(), "[KEYCODE]\r\nT20=65\r\n[title:Lobby]\r\nSI20=C\r\n");
  EXPECT_STREQ(f.MapOf("darts.exe").file, "darts.ini") << "served from its file at once";
  EXPECT_TRUE(f.move.Kept());
  EXPECT_STREQ(f.move.Section(), "darts.exe");

  f.Load();
  EXPECT_EQ(f.problems->count, 0) << "the map is named once";
  EXPECT_STREQ(f.MapOf("darts.exe").file, "darts.ini");
  EXPECT_EQ(f.MapOf("darts.exe").KeyOnTime, 40);

  const UndoMoveResult undone = UndoMapMove(f.move, f.maps.get(), f.folder, f.module);
  EXPECT_EQ(undone.outcome, UndoMoveOutcome::Undone);
  EXPECT_EQ(f.Settings(), before) << "the settings file's bytes";
  EXPECT_EQ(f.folder.removed, std::vector<std::string>{Moved});
  EXPECT_EQ(f.folder.wholeFiles.count(Moved), 0u);
  EXPECT_STREQ(f.MapOf("darts.exe").file, "");
  EXPECT_FALSE(f.move.Kept());
  EXPECT_EQ(UndoMapMove(f.move, f.maps.get(), f.folder, f.module).outcome,
            UndoMoveOutcome::NothingKept);
}

// A file of the name there already is replaced only when asked, and then
// put back by the undo; what cannot be done changes nothing and keeps
// nothing.
TEST(MapMove, WhatIsNotMovedChangesNothing) {
  const struct {
    const char* note;
    bool fileThere, replace, readOnly, noFolder;
    std::uint32_t makeAnswer;
    MoveOutcome outcome;
    WriteFailure failure;
    std::uint32_t error;
  } rows[] = {
      {"a file there", true, false, false, false, 0, MoveOutcome::FileThere, WriteFailure::None, 0},
      {"a settings file that may not be changed", false, false, true, false, 0,
       MoveOutcome::SettingsNotChanged, WriteFailure::ReadOnly, 5},
      {"and a file there, replaced", true, true, true, false, 0, MoveOutcome::SettingsNotChanged,
       WriteFailure::ReadOnly, 5},
      {"no folder of the executable", false, false, false, true, 0, MoveOutcome::NoFolder,
       WriteFailure::NoFolder, 0},
      {"no maps folder made", false, false, false, false, 3, MoveOutcome::FileNotWritten,
       WriteFailure::Other, 3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.note);
    MoveFixture f;
    const std::string old = "[darts.exe]\r\nT20=Z\r\n";
    if (r.fileThere)
      f.folder.WriteWhole(Moved, old.data(), static_cast<std::uint32_t>(old.size()), false);
    const std::string before = f.Settings();
    f.profile.File(MainFile).writeError = r.readOnly ? 5 : 0;
    f.module.available = !r.noFolder;
    f.folder.makeAnswer = r.makeAnswer;
    const MoveResult result = f.Move("darts.exe", r.replace);
    EXPECT_EQ(result.outcome, r.outcome);
    EXPECT_EQ(result.failure, r.failure);
    EXPECT_EQ(result.error, r.error);
    EXPECT_EQ(f.Settings(), before);
    EXPECT_EQ(f.folder.wholeFiles.count(Moved), r.fileThere ? 1u : 0u);
    if (r.fileThere) {
      EXPECT_EQ(f.folder.wholeFiles[Moved], old);
    }
    EXPECT_STREQ(f.MapOf("darts.exe").file, "");
    EXPECT_FALSE(f.move.Kept());
  }
}

TEST(MapMove, AReplacedFileComesBackWithTheUndo) {
  MoveFixture f;
  const std::string old = "[darts.exe]\r\nT20=Z\r\n";
  f.folder.WriteWhole(Moved, old.data(), static_cast<std::uint32_t>(old.size()), false);
  ASSERT_EQ(f.Move("darts.exe", true).outcome, MoveOutcome::Moved);
  EXPECT_EQ(f.folder.wholeFiles[Moved], "[darts.exe]\r\nT20=B\r\nKeyOnTime=40\r\n");
  EXPECT_EQ(UndoMapMove(f.move, f.maps.get(), f.folder, f.module).outcome, UndoMoveOutcome::Undone);
  EXPECT_EQ(f.folder.wholeFiles[Moved], old);
  EXPECT_TRUE(f.folder.removed.empty());
}

// A settings file the player changed after the move keeps the change: the
// undo does nothing, and forgets the move.
TEST(MapMove, TheUndoNeverOverwritesTheSettingsFileChangedSince) {
  MoveFixture f;
  ASSERT_EQ(f.Move("darts.exe").outcome, MoveOutcome::Moved);
  f.profile.WriteString("KEYCODE", "T19", "66", MainFile);
  const std::string edited = f.Settings();
  EXPECT_EQ(UndoMapMove(f.move, f.maps.get(), f.folder, f.module).outcome,
            UndoMoveOutcome::SettingsChanged);
  EXPECT_EQ(f.Settings(), edited);
  EXPECT_EQ(f.folder.wholeFiles.count(Moved), 1u) << "the map stays in its file";
  EXPECT_FALSE(f.move.Kept());
}

}  // namespace

}  // namespace velmorastine
