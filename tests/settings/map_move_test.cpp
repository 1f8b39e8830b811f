/*
 * Runs MoveMapToFile and UndoMapMove over fakes: a map's section leaves the settings file for a
 * file of its own in the maps folder, and the undo reverses that. The fixture loads the maps
 * first, because a move takes a loaded GameMap and changes its file field. The MapMove filled by
 * the move is what the undo works from and then empties. The tests take the full round trip, moves
 * that are refused, a replaced file, and a settings file edited between move and undo.
 */
#include "settings/map_move.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_debug_output.h"
#include "fakes/fake_folder_files.h"
#include "fakes/fake_module_path.h"
#include "settings/settings_problems.h"

namespace velmorastine {

namespace {

constexpr char MainFile[] = "C:\\velmorastine\\velmorastine.ini";
constexpr char Folder[] = "C:\\velmorastine\\maps\\";
constexpr char Moved[] = "C:\\velmorastine\\maps\\darts.ini";

// A settings file with a map, read as a start reads the maps, on one disk
// that the profile API and the whole-file calls share.
struct MoveFixture {
  MoveFixture() {
    // UndoMapMove is given only the folder, while Settings() reads through the profile; without
    // this link the restored settings file would not show up there.
    folder.disk = &profile;
    profile.File(MainFile).LoadText(
        "[KEYCODE]\nT20=65\n[darts.exe]\nT20=B\nKeyOnTime=40\n[title:Lobby]\nSI20=C\n");
    Load();
  }
  void Load() {
    ClearProblems(*problems);
    LoadGameMaps(*maps, *text, profile, module, debug, problems.get(), &folder);
  }
  // Matches the section's exact text, letter case included. A section not found fails the test
  // without ending it, and the first map is returned because a reference has to refer to
  // something.
  GameMap& Map(const char* section) {
    for (int i = 0; i < maps->count; ++i)
      if (std::string(maps->maps[i].section) == section) return maps->maps[i];
    ADD_FAILURE() << section;
    return maps->maps[0];
  }
  MoveResult Move(const char* section, bool replace = false) {
    return MoveMapToFile(Map(section), replace, profile, folder, module, name, move);
  }
  std::string Settings() { return profile.File(MainFile).SaveText(); }

  FakeProfileFiles profile;
  FakeFolderFiles folder;
  FakeModulePath module;
  FakeDebugOutput debug;
  std::unique_ptr<GameMaps> maps = std::make_unique<GameMaps>();
  std::unique_ptr<GameMapsText> text = std::make_unique<GameMapsText>();
  std::unique_ptr<SettingsProblems> problems = std::make_unique<SettingsProblems>();
  MapMove move;
  // The move puts the chosen file name here, darts.ini for darts.exe; the extra byte holds the
  // terminator.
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
  // Only the keys the map has are written, T20 by its key's name, then KeyOnTime; the lines end in
  // CRLF although the fixture's text has bare LF.
  EXPECT_EQ(f.folder.wholeFiles[Moved], "[darts.exe]\r\nT20=B\r\nKeyOnTime=40\r\n");
  EXPECT_EQ(f.Settings(), "[KEYCODE]\r\nT20=65\r\n[title:Lobby]\r\nSI20=C\r\n");
  EXPECT_STREQ(f.Map("darts.exe").file, "darts.ini") << "served from its file at once";
  EXPECT_TRUE(f.move.Kept());
  EXPECT_STREQ(f.move.Section(), "darts.exe");

  // Had the section stayed in the settings file too, this reload would report it as named twice.
  f.Load();
  EXPECT_EQ(f.problems->count, 0) << "the map is named once";
  EXPECT_STREQ(f.Map("darts.exe").file, "darts.ini");
  EXPECT_EQ(f.Map("darts.exe").KeyOnTime, 40);

  const UndoMoveResult undone = UndoMapMove(f.move, f.maps.get(), f.folder, f.module);
  EXPECT_EQ(undone.outcome, UndoMoveOutcome::Undone);
  EXPECT_EQ(f.Settings(), before) << "the settings file's bytes";
  // No file had this name before the move, so putting things back means removing the new one.
  EXPECT_EQ(f.folder.removed, std::vector<std::string>{Moved});
  EXPECT_EQ(f.folder.wholeFiles.count(Moved), 0u);
  EXPECT_STREQ(f.Map("darts.exe").file, "");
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
    // T20=Z differs from the fixture's T20=B, so an overwrite that was not put back would show.
    const std::string old = "[darts.exe]\r\nT20=Z\r\n";
    if (r.fileThere)
      f.folder.WriteWhole(Moved, old.data(), static_cast<std::uint32_t>(old.size()), false);
    const std::string before = f.Settings();
    // The faults are set only after the constructor's Load(), which finds the settings file
    // through module and needs darts.exe loaded for the move.
    f.profile.File(MainFile).writeError = r.readOnly ? 5 : 0;
    f.module.available = !r.noFolder;
    f.folder.makeAnswer = r.makeAnswer;
    const MoveResult result = f.Move("darts.exe", r.replace);
    EXPECT_EQ(result.outcome, r.outcome);
    EXPECT_EQ(result.failure, r.failure);
    EXPECT_EQ(result.error, r.error);
    EXPECT_EQ(f.Settings(), before);
    // A failure at the settings file must leave the maps folder as it was too: no new file where
    // there was none, the old text where there was one.
    EXPECT_EQ(f.folder.wholeFiles.count(Moved), r.fileThere ? 1u : 0u);
    if (r.fileThere) {
      EXPECT_EQ(f.folder.wholeFiles[Moved], old);
    }
    EXPECT_STREQ(f.Map("darts.exe").file, "");
    EXPECT_FALSE(f.move.Kept());
  }
}

TEST(MapMove, AReplacedFileComesBackWithTheUndo) {
  MoveFixture f;
  const std::string old = "[darts.exe]\r\nT20=Z\r\n";
  f.folder.WriteWhole(Moved, old.data(), static_cast<std::uint32_t>(old.size()), false);
  // Without replace the outcome would be FileThere, as in the first row of the table above.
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
  // T19 lies outside the moved section: a change anywhere else in the settings file is enough to
  // stop the undo, not just one to darts.exe.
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
