// The board window's model: what each segment is labelled with in the map
// the selector shows, the last dart's mark, the segment being given a new
// key, the changes that can be undone and what the status line tells (its
// texts are in board_window/status.h). The Win32 window only paints this
// record and forwards clicks, keys, its activation, a timer and menu
// choices to the functions here, which write a changed key to the settings
// file through settings/key_writer.h: a map read from a file of the maps
// folder into that file. "Save map as file…" writes a map of the settings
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

#include "app/dart.h"
#include "face/layout.h"
#include "input/input_manager.h"
#include "platform/types.h"
#include "settings/game_maps.h"
#include "settings/key_writer.h"

namespace velmorastine {

class Clock;
class FolderFiles;
class ModulePath;
class ProfileStore;
class ProgramList;
struct Settings;
struct SettingsProblems;

// The board window's client area, at its DPI: the map selector and the
// "Teach keys" box along the top, the board, then the settings' problems
// and the status line along the bottom.
struct WindowLayout {
  ViewRect selector;  // the closed combo box
  ViewRect teach;
  ViewRect problems;
  ViewRect status;  // two lines
  ViewRect board;   // the area the board is laid out in
  BoardGeometry geometry;
};
WindowLayout LayOutWindow(std::int32_t width, std::int32_t height, int dpi);

// The window's first size at 96 dpi, and the least it may be made.
constexpr std::int32_t StartWindowWidth = 820, StartWindowHeight = 720;
constexpr std::int32_t LeastWindowWidth = 480, LeastWindowHeight = 460;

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
  MapSaved,      // "Save map as file…" wrote the map shown to savedFile
  MapFileThere,  // savedFile is there already: the same choice again replaces it
  MapNotSaved,   // savedFile could not be written (failure, error)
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

// One change of a key, as the file and the records had it before.
struct KeyChange {
  char section[MaxMapSectionName + 1];  // "KEYCODE" or the map's
  std::int32_t button;
  bool hadText;                   // the key was in the section
  char oldText[KeyTextCapacity];  // its text as the file held it
  bool hadKey;                    // the map gave the key ([KEYCODE]: not the built-in key)
  std::int32_t oldCode;           // the code in force for it before
  bool addedMap;                  // the change wrote a new map's first key
};
constexpr int UndoDepth = 16;

struct BoardView {
  // What the model reads and changes; maps may be null (no game maps).
  Settings* settings;
  GameMaps* maps;
  ProfileStore* profile;
  ModulePath* module;
  Clock* clock;
  // What the reader found wrong in the settings; null: nothing to show.
  const SettingsProblems* problems = nullptr;
  // The programs running now, for a new map; null: none are offered.
  ProgramList* programs = nullptr;
  // The maps folder a map is saved into; null: "Save map as file…" is not
  // offered.
  FolderFiles* folders = nullptr;

  MapChoice map = {MapKind::AllPrograms, ""};
  BoardState boardState = BoardState::Ready;
  bool hasDart = false;
  DartReport lastDart = {};
  // The section that served it, a copy (the report's text may not outlive
  // it); empty for the built-in key.
  char lastDartMap[MaxMapSectionName + 1] = "";
  bool teaching = false;  // "Teach keys": a dart selects its segment
  int selected = -1;      // the segment awaiting a key
  Tick selectedAt = 0;
  // A lone Shift, Ctrl or Alt is taken on its release: the one held down
  // since the selection began, and whether another key came meanwhile.
  std::uint8_t loneModifier = 0;
  bool loneSpoiled = false;
  BoardPrompt prompt = BoardPrompt::Select;
  WriteFailure failure = WriteFailure::None;
  std::uint32_t error = 0;  // the failed write's system error
  int savedButton = -1;
  std::int32_t savedCode = 0;
  char goneSection[MaxMapSectionName + 1] = "";  // MapGone's section; TitleRefused's text
  // The maps folder's file of the last "Save map as file…", and the map it
  // was for.
  char savedFile[MaxMapFileName + 1] = "";
  char savedSection[MaxMapSectionName + 1] = "";
  KeyChange undo[UndoDepth] = {};  // the last changes, oldest first
  int undoCount = 0;
  // Counts every change of the selector's rows, the map shown or a label,
  // so that the window refills and redraws only when something changed.
  std::uint32_t generation = 0;
};

BoardView MakeBoardView(Settings& settings, GameMaps* maps, ProfileStore& profile,
                        ModulePath& module, Clock& clock);

// The section the selector shows, where a key would be written:
// "KEYCODE" for All programs.
const char* ShownSection(const BoardView& view);

// The map shown, or nullptr for [KEYCODE] and a new map.
const GameMap* SelectedMap(const BoardView& view);

// One segment's label in the map shown.
struct SegmentLabel {
  char text[24];
  std::uint8_t key;  // the virtual key sent (the code's low byte); 0 for none
  bool inherited;    // a game map that does not list the key: [KEYCODE] serves it
};
SegmentLabel LabelOf(const BoardView& view, int button);

// --- What the player does --------------------------------------------

// A dart, sent or not: it marks where it landed. Only in teach mode, with
// the window in front, does it select its segment.
void NoteDart(BoardView& view, const DartReport& dart, bool windowInFront);

// A click on the board: a segment is selected, in place of any other; a
// click beside every segment ends a selection.
void ClickAt(BoardView& view, const BoardGeometry& geometry, std::int32_t x, std::int32_t y);

// A key press or release as the window gets it (the side told apart by
// KeyOfPress in keys/key_label.h), with the modifiers held at the time. True when the model
// took it; false leaves it to the window (Esc then hides it, Alt+F4 closes
// it, Alt+Tab switches). Esc ends a selection, then teach mode; Ctrl+Z
// undoes; a key with Alt, Ctrl or Win held ends a selection untaken; a
// key held since before the selection (an auto-repeat) is never taken.
struct KeyPress {
  std::uint8_t key;
  bool altHeld, ctrlHeld, winHeld;
  bool repeat;  // the key was down already
};
bool KeyDown(BoardView& view, const KeyPress& press);
bool KeyUp(BoardView& view, std::uint8_t key);

// The window stopped being the active one, or lost the keyboard focus.
void WindowDeactivated(BoardView& view);
// The window closed: a selection ends, and teach mode with it.
void WindowClosed(BoardView& view);
// The window's timer: a selection older than SelectionTimeout ends.
void TimePassed(BoardView& view);
// The window wants its timer while a selection waits.
bool WantsTimer(const BoardView& view);

void SetTeachMode(BoardView& view, bool on);

// The right-click menu's choices for a segment.
void SetNoKey(BoardView& view, int button);
void SetBuiltInKey(BoardView& view, int button);

// Writes code as the button's key in the map shown, and puts it in force
// at once. A file that cannot be written leaves everything as it was and
// the prompt says why.
void SetKey(BoardView& view, int button, std::int32_t code);

// Writes the last change's old text back as the file held it (a key that
// was missing is removed again), after showing its map.
void Undo(BoardView& view);
bool CanUndo(const BoardView& view);

// --- The map selector ------------------------------------------------

// Its rows: All programs, the maps in the order they were read (the
// settings file's, then the maps folder's), a new map not written yet, the
// two choices of a new map, then "Save map as file…" while a map of the
// settings file is shown.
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
void SelectorRowText(const BoardView& view, int row, char* text, std::size_t capacity);
int SelectorRowCount(const BoardView& view);
SelectorRow SelectorRowAt(const BoardView& view, int row);
int SelectedSelectorRow(const BoardView& view);
// A row chosen: All programs, a map or the new map is shown; the two
// choices of a new map change nothing here (the window asks which, then
// calls SelectProgram or SelectTitle); "Save map as file…" saves the map
// shown (SaveMapAsFile).
void ChooseSelectorRow(BoardView& view, int row);

// Shows [KEYCODE], or the map of that section (any letter case); an
// unknown section shows [KEYCODE]. Every choice ends a selection.
void SelectAllPrograms(BoardView& view);
void SelectSection(BoardView& view, const char* section);
// A program's file name or a window's title for a new map; a map of that
// name is shown instead when the file has one. A title no section can be
// named after (empty, too long, with a ']' or a control character) is
// refused and the prompt says so.
void SelectProgram(BoardView& view, const char* exeName);
void SelectTitle(BoardView& view, const char* title);
// A title the window could not hand over whole (a character the file's
// code page has not), refused as SelectTitle refuses.
void RefuseTitle(BoardView& view, const char* title);

// "Save map as file…": whether it is offered (a map of the settings file
// is shown, and the maps folder is known), and the map shown written as
// the whole of maps\<name>.ini (settings/map_files.h's SafeMapFileName),
// its own keys and KeyOnTime, the maps folder made when missing, the
// settings file never touched. A file of that name there already is not
// replaced: the prompt says so, and the same choice again, with nothing
// else done between, replaces it. The prompt tells where the map went, or
// why it did not.
bool CanSaveMapAsFile(const BoardView& view);
void SaveMapAsFile(BoardView& view);

// The settings were read again: the map shown is found again by its name;
// a map that is gone shows All programs, says so and ends a selection.
// The changes before are no longer undone, since the file may have been
// edited by hand.
void MapsReloaded(BoardView& view);

}  // namespace velmorastine
