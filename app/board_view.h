// The board window's model: where each segment lies in the window, what
// each segment is labelled with in the selected map, the last dart's mark,
// the segment being given a new key, and the status line. The Win32 window
// only paints this record and forwards clicks, keys and menu choices to the
// functions here, which also write a changed key to the settings file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/dart.h"
#include "board/board_layout.h"
#include "input/input_manager.h"
#include "settings/game_maps.h"

class ModulePath;
class ProfileStore;
struct Settings;

// Rectangles are half-open: left and top inside, right and bottom outside.
struct ViewRect {
  std::int32_t left, top, right, bottom;
  bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
};

// The board face and its three control buttons inside the area given to
// them, in client pixels: the board stays round whatever the area's shape.
struct BoardGeometry {
  std::int32_t centreX, centreY;
  double radius;         // the double ring's outer edge
  double numberRadius;   // where the sector numbers sit, outside the double ring
  ViewRect controls[3];  // UP, DOWN, ENTER, beside the board on the right
};

// The control buttons' indices, in the order of BoardGeometry::controls.
constexpr int ControlButtons[3] = {88, 89, 90};

BoardGeometry LayOutBoard(const ViewRect& area);

// The button under a point of the window, or -1 outside every segment.
int ButtonAtPoint(const BoardGeometry& geometry, std::int32_t x, std::int32_t y);

// The virtual key of a key press as the window receives it: Shift, Ctrl
// and Alt come as one code for both sides, told apart here by the scan
// code (right Shift is 0x36) and the extended bit (right Ctrl and Alt).
std::uint8_t KeyOfPress(std::uint8_t virtualKey, std::uint8_t scanCode, bool extended);

// A key's text in the settings file: its name where the file can hold one,
// otherwise its code in decimal.
void FileTextForKey(std::int32_t code, char* text, std::size_t capacity);

// A key as the player reads it: its name, or its code where the table has
// no name; empty for code 0, which sends nothing.
void KeyLabel(std::int32_t code, char* text, std::size_t capacity);

// The texts the status line is made of, in the window's language (UTF-8).
// "%s" in a phrase stands for the parts given with it, in order.
enum class Phrase : std::uint8_t {
  BoardReady,        // "Dartboard ready"
  BoardNone,         // "No dartboard"
  BoardLost,         // "Dartboard lost"
  LastDart,          // "Last dart: %s"
  Sent,              // "sent"
  NotSentInFront,    // "not sent: the board window is in front"
  NotSentNoKey,      // "not sent: no key"
  NotSentPaused,     // "not sent: paused"
  NoKey,             // "no key": a code of 0
  PromptSelect,      // "Click a segment, or throw a dart at it, to change its key."
  PromptKey,         // "%s: press its new key (Esc cancels)."
  Cancelled,         // "Not changed."
  Saved,             // "%s now sends %s."
  FailedReadOnly,    // "Not saved: the settings file is read-only."
  FailedNoFolder,    // "Not saved: there is no usable folder for the settings file."
  FailedOther,       // "Not saved: the settings file could not be written (error %s)."
  NotSentOwnWindow,  // "not sent: velmorastine's own window is in front"
  Count
};

struct Phrases {
  const char* text[static_cast<int>(Phrase::Count)];
  const char* operator[](Phrase p) const { return text[static_cast<int>(p)]; }
};

// The English phrases; the window loads the ones of its language.
extern const Phrases EnglishPhrases;

enum class BoardPrompt : std::uint8_t {
  Select,      // nothing selected: how to change a key
  Key,         // a segment is selected: its new key is awaited
  Cancelled,   // Esc, or the window closed, while a key was awaited
  Saved,       // the key was written and is in force
  SaveFailed,  // the file could not be written; the key is as it was
};

enum class SaveFailure : std::uint8_t { None, ReadOnly, NoFolder, Other };

// The map whose keys the window shows and changes.
struct MapChoice {
  int index;  // -1: [KEYCODE]; otherwise maps->maps[index]
  // A map for a running program that the file does not hold yet: its
  // section is written with its first key.
  bool pending;
  char section[MaxMapSectionName + 1];
};

struct BoardView {
  // What the model reads and changes; maps may be null (no game maps).
  Settings* settings;
  GameMaps* maps;
  ProfileStore* profile;
  ModulePath* module;

  MapChoice map = {-1, false, ""};
  BoardState boardState = BoardState::Ready;
  bool hasDart = false;
  DartReport lastDart = {};
  char lastDartMap[MaxMapSectionName + 1] = "";  // a copy: the report's text may not outlive it
  int selected = -1;                             // the segment awaiting a key
  BoardPrompt prompt = BoardPrompt::Select;
  SaveFailure failure = SaveFailure::None;
  std::uint32_t error = 0;  // the failed write's system error
  int savedButton = -1;
  std::int32_t savedCode = 0;
};

BoardView MakeBoardView(Settings& settings, GameMaps* maps, ProfileStore& profile,
                        ModulePath& module);

// The map selected now, or nullptr for [KEYCODE] and a pending map.
const GameMap* SelectedMap(const BoardView& view);

// One segment's label in the selected map.
struct SegmentLabel {
  char text[24];
  bool inherited;  // a game map that does not list the key: [KEYCODE] serves it
};
SegmentLabel LabelOf(const BoardView& view, int button);

// A dart, sent or not. While the window is in front it also selects its
// segment for a new key.
void NoteDart(BoardView& view, const DartReport& dart, bool windowInFront);

// A click on the board: a segment selects it, anything else does nothing.
void ClickAt(BoardView& view, const BoardGeometry& geometry, std::int32_t x, std::int32_t y);

// A key press (after KeyOfPress). Esc cancels; any other key becomes the
// selected segment's key. False when nothing was selected, so the key is
// the window's own (Esc then closes it).
bool PressKey(BoardView& view, std::uint8_t virtualKey);

// The window closed: a key awaited is no longer.
void CancelSelection(BoardView& view);

// The right-click menu's choices for a segment.
void SetNoKey(BoardView& view, int button);
void SetBuiltInKey(BoardView& view, int button);

// Writes code as the button's key in the selected map, and puts it in
// force at once. A file that cannot be written leaves everything as it was
// and the prompt says why.
void SetKey(BoardView& view, int button, std::int32_t code);

// Selects a map: -1 for [KEYCODE] or a map's index; or a program's file
// name, for a new map (an existing map of that name is selected instead).
void SelectMap(BoardView& view, int index);
void SelectProgram(BoardView& view, const char* exeName);

// The status line: the board's state and the last dart on the first line,
// the prompt on the second.
void StatusText(const BoardView& view, const Phrases& phrases, char* text, std::size_t capacity);
