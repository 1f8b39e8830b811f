// The board window's model: what each segment is labelled with in the map
// the selector shows, the last dart's mark, the segment being given a new
// key, the changes that can be undone and what the status line tells (its
// texts are in board_window/status.h). The Win32 window only paints this
// record and forwards clicks, keys, its activation, a timer and menu
// choices to the functions here, which write a changed key to the settings
// file through settings/key_writer.h: a map read from a file of the maps
// folder into that file. "Save map as file…" moves a map of the settings
// file into the maps folder as a file of its own, to be shared.
//
// A key changes only on purpose: a click selects a segment, and only in
// "Teach keys" mode does a dart at the window in front select its own. A
// selection ends, unchanged, when the window stops being active, another
// segment or map is chosen, or SelectionTimeout passes without a key; a key
// pressed while Alt, Ctrl or Win is held is never taken.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dart/report.h"
#include "face/layout.h"
#include "input/input_manager.h"
#include "platform/types.h"
#include "settings/game_maps.h"
#include "settings/key_writer.h"
#include "settings/map_move.h"

namespace velmorastine {

class Clock;
class FolderFiles;
class ModulePath;
class ProfileStore;
class ProgramList;
struct SessionFigures;
struct Settings;
struct SettingsProblems;

// The board window's client area, at its DPI: the map selector and the
// "Teach keys" box along the top, the board, then the session's row (the
// "Heat map" box, Reset and the figures), the settings' problems and the
// status line along the bottom.
struct WindowLayout {
  ViewRect selector;  // the closed combo box
  ViewRect teach;
  ViewRect heatMap;  // the session's row: the check box above the button, the figures' two lines
  ViewRect reset;
  ViewRect figures;
  ViewRect problems;
  ViewRect status;  // two lines
  ViewRect board;   // the area the board is laid out in
  BoardGeometry geometry;
};
WindowLayout LayOutWindow(std::int32_t width, std::int32_t height, int dpi);

// The window's first size at 96 dpi, and the least it may be made: the
// session's row below the board takes 48 of each height, so the board at
// the least size is the one every label fits in.
constexpr std::int32_t StartWindowWidth = 820, StartWindowHeight = 768;
constexpr std::int32_t LeastWindowWidth = 480, LeastWindowHeight = 528;

enum class BoardPrompt : std::uint8_t {
  Select,      // nothing selected: how to change a key
  Key,         // a segment is selected: its new key is awaited
  Cancelled,   // the selection ended without a key
  Saved,       // the key was written and is in force
  SaveFailed,  // the file could not be written; the key is as it was
  Undone,      // the last change was written back
  NothingToUndo,
  MapGone,       // a reload took away the map shown
  TitleRefused,  // a window title no map can be named after
  MapSaved,      // "Save map as file…" moved the map shown to savedFile
  MapFileThere,  // savedFile is there already: the same choice again replaces it
  MapNotSaved,   // savedFile could not be written (failure, error)
  MoveUndone,    // the move was undone: the map is the settings file's again
  MoveKept,      // the settings file was changed since the move: it was not undone
};

// The map the selector shows, held by its section's name, so that a
// reload that moves or removes sections never sends a key elsewhere.
enum class MapKind : std::uint8_t {
  AllPrograms,  // [KEYCODE]
  FileMap,      // a game map the file holds
  NewMap,       // a map the file does not hold yet: written with its first key
};
struct MapChoice {
  MapKind kind;
  char section[MaxMapSectionName + 1];  // empty for AllPrograms
};

// A selection waits this long for its key.
constexpr Tick SelectionTimeout = 30000;

// One change of a key, as the file and the records had it before; or the
// move of a map into the maps folder, whose record the model keeps.
struct KeyChange {
  bool mapMove;                         // the move of section's map: the other fields are unused
  char section[MaxMapSectionName + 1];  // "KEYCODE" or the map's
  std::int32_t button;
  bool hadText;                   // the key was in the section
  char oldText[KeyTextCapacity];  // its text as the file held it
  bool hadKey;                    // the map gave the key ([KEYCODE]: not the built-in key)
  std::int32_t oldCode;           // the code in force for it before
  bool addedMap;                  // the change wrote a new map's first key
};
constexpr int UndoDepth = 16;

// One segment's label in the map shown.
struct SegmentLabel {
  char text[24];
  std::uint8_t key;  // the virtual key sent (the code's low byte); 0 for none
  bool inherited;    // a game map that does not list the key: [KEYCODE] serves it
};

// A key press as the window gets it, with the modifiers held at the time.
struct KeyPress {
  std::uint8_t key;
  bool altHeld, ctrlHeld, winHeld;
  bool repeat;  // the key was down already
};

// The map selector's rows: All programs, the maps in the order they were
// read (the settings file's, then the maps folder's), a new map not written
// yet, the two choices of a new map, then "Save map as file…" while a map of
// the settings file is shown.
enum class SelectorRowKind : std::uint8_t {
  AllPrograms,
  Map,
  NewMap,
  NewForProgram,
  NewForTitle,
  SaveAsFile,
};
struct SelectorRow {
  SelectorRowKind kind;
  const char* section;  // Map and NewMap: the section's name
  const char* file;     // Map: its file in the maps folder; empty for the settings file
};
// A Map or NewMap row's text in the file's code page: the section's name,
// and for a map of the maps folder its file, "game2.exe (maps\game2.ini)".
// Empty for the other rows, whose texts are the window's own.
constexpr std::size_t SelectorTextCapacity = MaxMapSectionName + MaxMapFileName + 16;

// The model, one object the run makes and the window is handed: what the
// player does reaches it through the members below, and what the window
// paints it reads through the accessors; its state is its own.
class BoardView {
 public:
  // What the model reads and changes; maps may be null (no game maps).
  BoardView(Settings& settings, GameMaps* maps, ProfileStore& profile, ModulePath& module,
            Clock& clock);

  // What the reader found wrong in the settings; null: nothing to show.
  void SetProblems(const SettingsProblems* problems) { problems_ = problems; }
  const SettingsProblems* Problems() const { return problems_; }
  // The programs running now, for a new map; null: none are offered.
  void SetPrograms(ProgramList* programs) { programs_ = programs; }
  ProgramList* Programs() const { return programs_; }
  // The maps folder a map is saved into; null: "Save map as file…" is not
  // offered.
  void SetFolders(FolderFiles* folders) { folders_ = folders; }
  // The code page the file's texts are in.
  ModulePath& Module() const { return *module_; }
  // The session's figures, which the window shows and the heat map
  // colours by; null: none are shown.
  void SetFigures(SessionFigures* figures) { figures_ = figures; }
  const SessionFigures* Figures() const { return figures_; }

  // --- What the window shows ---------------------------------------------

  const MapChoice& Map() const { return map_; }
  BoardState Board() const { return boardState_; }
  bool HasDart() const { return hasDart_; }
  const DartReport& LastDart() const { return lastDart_; }
  // The section that served the last dart, a copy (the report's text may
  // not outlive it); empty for the built-in key.
  const char* LastDartMap() const { return lastDartMap_; }
  bool Teaching() const { return teaching_; }  // "Teach keys": a dart selects its segment
  int Selected() const { return selected_; }   // the segment awaiting a key, or -1
  BoardPrompt Prompt() const { return prompt_; }
  // What the prompt tells of: the failed write, the key saved, the map
  // gone or the title refused, the map saved as a file.
  WriteFailure Failure() const { return failure_; }
  std::uint32_t Error() const { return error_; }  // the failed write's system error
  int SavedButton() const { return savedButton_; }
  std::int32_t SavedCode() const { return savedCode_; }
  // The section the key saved or undone was written to: "KEYCODE" or a map's.
  const char* ChangedSection() const { return changedSection_; }
  const char* GoneSection() const {
    return goneSection_;
  }  // MapGone's section; TitleRefused's text
  const char* SavedFile() const { return savedFile_; }
  const char* SavedSection() const { return savedSection_; }
  int UndoCount() const { return undoCount_; }
  // Counts every change of the selector's rows, the map shown or a label,
  // so that the window refills and redraws only when something changed.
  std::uint32_t Generation() const { return generation_; }
  // "Heat map": each segment in the colour of its share of the session's
  // darts (board_window/heat_map.h). For the run only: nothing of it is
  // written.
  bool HeatMap() const { return heatMap_; }
  // Counts every change of what the board's face shows: a label, the heat
  // map turned on or off, and with it on each dart counted and a reset.
  std::uint32_t FaceGeneration() const { return faceGeneration_; }

  // The section the selector shows, where a key would be written:
  // "KEYCODE" for All programs.
  const char* ShownSection() const;
  // The map shown, or nullptr for [KEYCODE] and a new map.
  const GameMap* SelectedMap() const;
  // One segment's label in the map shown, and the code in force for it.
  SegmentLabel LabelOf(int button) const;
  std::int32_t ShownCode(int button) const;
  // The segment under the pointer, or -1: the status line names it whole
  // with the key it sends.
  int Pointed() const { return pointed_; }

  // --- What the player does ----------------------------------------------

  // The board was found, lost or paused.
  void SetBoardState(BoardState state) { boardState_ = state; }
  // The pointer moved onto a segment (-1: off every one, or out of the
  // window).
  void PointAt(int button);
  // A dart, sent or not: it marks where it landed. Only in teach mode, with
  // the window in front, does it select its segment.
  void NoteDart(const DartReport& dart, bool windowInFront);
  // A click on the board: a segment is selected, in place of any other; a
  // click beside every segment ends a selection.
  void ClickAt(const BoardGeometry& geometry, std::int32_t x, std::int32_t y);
  // A key pressed or released as the window gets it (the side told apart
  // by KeyOfPress in keys/key_label.h). True when the model took it; false
  // leaves it to the window (Esc then hides it, Alt+F4 closes it, Alt+Tab
  // switches). Esc ends a selection, then teach mode; Ctrl+Z undoes; a key
  // with Alt, Ctrl or Win held ends a selection untaken; a key held since
  // before the selection (an auto-repeat) is never taken.
  bool KeyPressed(const KeyPress& press);
  bool KeyReleased(std::uint8_t key);
  // The window stopped being the active one, or lost the keyboard focus.
  void WindowDeactivated();
  // The window closed: a selection ends, and teach mode with it.
  void WindowClosed();
  // The window's timer: a selection older than SelectionTimeout ends.
  void TimePassed();
  // The window wants its timer while a selection waits.
  bool WantsTimer() const;
  void SetTeachMode(bool on);
  void SetHeatMap(bool on);
  // A dart was counted in the session's figures: the heat map follows it.
  void DartCounted();
  // Reset: the session starts anew, its figures and the heat map cleared.
  void ResetSession();

  // The right-click menu's choices for a segment.
  void SetNoKey(int button);
  void SetBuiltInKey(int button);
  // Writes the last change's old text back as the file held it (a key that
  // was missing is removed again), after showing its map.
  void Undo();
  bool CanUndo() const;

  // --- The map selector --------------------------------------------------

  int SelectorRowCount() const;
  SelectorRow SelectorRowAt(int row) const;
  void SelectorRowText(int row, char* text, std::size_t capacity) const;
  int SelectedSelectorRow() const;
  // A row chosen: All programs, a map or the new map is shown; the two
  // choices of a new map change nothing here (the window asks which, then
  // calls SelectProgram or SelectTitle); "Save map as file…" saves the map
  // shown (SaveMapAsFile).
  void ChooseSelectorRow(int row);
  // Shows [KEYCODE], or the map of that section (any letter case); an
  // unknown section shows [KEYCODE]. Every choice ends a selection.
  void SelectAllPrograms();
  void SelectSection(const char* section);
  // A program's file name or a window's title for a new map; a map of that
  // name is shown instead when the file has one. A title no section can be
  // named after (empty, too long, with a ']' or a control character) is
  // refused and the prompt says so.
  void SelectProgram(const char* exeName);
  void SelectTitle(const char* title);
  // A title the window could not hand over whole (a character the file's
  // code page has not), refused as SelectTitle refuses.
  void RefuseTitle(const char* title);
  // "Save map as file…": whether it is offered (a map of the settings file
  // is shown, and the maps folder is known), and the map shown moved into
  // maps\<name>.ini (settings/map_move.h): written as the whole of that
  // file, its own keys and KeyOnTime, then its section taken out of the
  // settings file, so that it is served from its file alone. A file of
  // that name there already is not replaced: the prompt says so, and the
  // same choice again, with nothing else done between, replaces it. The
  // prompt tells where the map went, or why it did not. Undo takes the
  // move back, both files as they were.
  bool CanSaveMapAsFile() const;
  void SaveMapAsFile();

  // The settings were read again: the map shown is found again by its name;
  // a map that is gone shows All programs, says so and ends a selection.
  // The changes before are no longer undone, since the file may have been
  // edited by hand, and what the status line told of them goes.
  void MapsReloaded();

 private:
  // Writes code as the button's key in the map shown, and puts it in force
  // at once. A file that cannot be written leaves everything as it was and
  // the prompt says why.
  void SetKey(int button, std::int32_t code);
  void Changed();
  void Select(int button);
  void EndSelection();
  void Failed(WriteFailure failure, std::uint32_t error);
  void Saved(BoardPrompt prompt, int button, std::int32_t code);
  const char* SectionFile(const char* section) const;
  bool Write(const char* section, const char* key, const char* value);
  GameMap* MapShown();
  void ShowMap(MapKind kind, const char* section);
  bool WriteChange(const char* section, int button, const char* text, bool hadKey,
                   std::int32_t oldCode, bool addedMap);
  void SelectNamed(const char* section, MapKind otherwise);
  KeyChange* PushChange();
  void UndoMove();

  Settings* settings_;
  GameMaps* maps_;
  ProfileStore* profile_;
  ModulePath* module_;
  Clock* clock_;
  const SettingsProblems* problems_ = nullptr;
  ProgramList* programs_ = nullptr;
  FolderFiles* folders_ = nullptr;
  SessionFigures* figures_ = nullptr;

  MapChoice map_ = {MapKind::AllPrograms, ""};
  BoardState boardState_ = BoardState::Ready;
  bool hasDart_ = false;
  DartReport lastDart_ = {};
  char lastDartMap_[MaxMapSectionName + 1] = "";
  bool teaching_ = false;
  int selected_ = -1;
  Tick selectedAt_ = 0;
  // A lone Shift, Ctrl or Alt is taken on its release: the one held down
  // since the selection began, and whether another key came meanwhile.
  std::uint8_t loneModifier_ = 0;
  bool loneSpoiled_ = false;
  BoardPrompt prompt_ = BoardPrompt::Select;
  WriteFailure failure_ = WriteFailure::None;
  std::uint32_t error_ = 0;
  int savedButton_ = -1;
  std::int32_t savedCode_ = 0;
  char changedSection_[MaxMapSectionName + 1] = "";
  int pointed_ = -1;
  char goneSection_[MaxMapSectionName + 1] = "";
  // The maps folder's file of the last "Save map as file…", and the map it
  // was for.
  char savedFile_[MaxMapFileName + 1] = "";
  char savedSection_[MaxMapSectionName + 1] = "";
  KeyChange undo_[UndoDepth] = {};  // the last changes, oldest first
  int undoCount_ = 0;
  MapMove move_;  // the last move, while undo_ holds it
  std::uint32_t generation_ = 0;
  bool heatMap_ = false;
  std::uint32_t faceGeneration_ = 0;
};

}  // namespace velmorastine
