/*
 * Lets the player see and change which key each dartboard segment sends. Clicks, key presses,
 * darts and selector choices all act on one BoardView, which holds the map shown, the selected
 * segment, the prompt and the undo list. A new key goes through SetKey, which writes the file
 * first and changes the settings or map records after the write succeeds, so a failed write leaves
 * both as they were. StatusText and the problem texts turn that state into words, and the layout
 * functions turn a window size into rectangles and a point back into a button.
 */
#include "app/board_view.h"

#include <cmath>
#include <cstring>

#include "app/foreground_program.h"
#include "base/ascii.h"
#include "base/text_line.h"
#include "keys/virtual_keys.h"
#include "platform/clock.h"
#include "platform/profile_store.h"
#include "settings/settings.h"
#include "settings/settings_problems.h"

namespace {

constexpr std::uint8_t VkShift = 0x10, VkControl = 0x11, VkMenu = 0x12, VkEscape = 0x1B;
constexpr std::uint8_t VkLShift = 0xA0, VkRShift = 0xA1, VkLControl = 0xA2, VkRControl = 0xA3,
                       VkLMenu = 0xA4, VkRMenu = 0xA5, VkLWin = 0x5B, VkRWin = 0x5C, VkZ = 0x5A;
constexpr std::uint8_t RightShiftScanCode = 0x36;
constexpr char KeycodeSection[] = "KEYCODE";
constexpr char TitleMark[] = "title:";

// The system errors a profile write reports for a file it may not change.
constexpr std::uint32_t ErrorAccessDenied = 5;
constexpr std::uint32_t ErrorWriteProtect = 19;

// The board face with its numbers takes 2 x NumberSpan radii across; the
// control buttons stand in a column beside it.
constexpr double NumberSpan = 1.2;
constexpr double ControlGap = 0.1;
constexpr double ControlWidth = 0.6;
constexpr double ControlHeight = 0.3;
constexpr double ControlSpacing = 0.1;

// The drawn rings' outer edges, from the bull out, in the double ring's
// radii: a key map's proportions (docs/make_keymap.py draws the same).
constexpr double DrawnDoubleBull = 0.095;
constexpr double DrawnSingleBull = 0.22;
constexpr double DrawnSingleInner = 0.45;
constexpr double DrawnTreble = 0.64;
constexpr double DrawnSingleOuter = 0.81;

// Cuts the text by bytes to what fits and ends it with a zero. With a capacity of 0 nothing is
// written, not even the zero.
void Copy(char* text, std::size_t capacity, const char* from) {
  if (capacity == 0) return;
  std::size_t n = 0;
  while (from[n] != '\0' && n + 1 < capacity) {
    text[n] = from[n];
    ++n;
  }
  text[n] = '\0';
}

// A name from the file in the window's text.
template <std::size_t N>
void AppendName(TextLine<N>& line, const Phrases& phrases, const char* name) {
  if (phrases.nameText == nullptr) {
    line << name;
    return;
  }
  // Leaves room for each byte of the longest section name to become four in the window's text.
  char utf8[4 * (MaxMapSectionName + 1)];
  phrases.nameText(name, utf8, sizeof utf8);
  line << utf8;
}

// Appends phrase with each "%s" replaced by the next of parts.
template <std::size_t N>
void AppendPhrase(TextLine<N>& line, const char* phrase, const char* first = nullptr,
                  const char* second = nullptr) {
  // Parts are used in the order given, so a phrase must name the segment before the key. A third
  // "%s" adds nothing, and a "%" without an "s" is copied as it stands.
  const char* parts[2] = {first, second};
  int next = 0;
  for (const char* p = phrase; *p != '\0'; ++p) {
    // p[1] is at worst the terminating zero, so looking one character ahead stays inside the
    // phrase.
    if (p[0] == '%' && p[1] == 's') {
      if (next < 2) line << parts[next++];
      ++p;
      continue;
    }
    line << *p;
  }
}

const char* BoardStatePhrase(const Phrases& phrases, BoardState state) {
  switch (state) {
    case BoardState::Ready:
      return phrases[Phrase::BoardReady];
    case BoardState::Lost:
      return phrases[Phrase::BoardLost];
    case BoardState::None:
      break;
  }
  // Reached by None and by a value outside the enumeration, so the caller gets a phrase in either
  // case.
  return phrases[Phrase::BoardNone];
}

const char* FatePhrase(const Phrases& phrases, DartFate fate) {
  switch (fate) {
    case DartFate::Sent:
      return phrases[Phrase::Sent];
    case DartFate::NoKey:
      return phrases[Phrase::NotSentNoKey];
    case DartFate::Paused:
      return phrases[Phrase::NotSentPaused];
    case DartFate::OwnWindowInFront:
      return phrases[Phrase::NotSentOwnWindow];
    case DartFate::BoardWindowInFront:
      break;
  }
  return phrases[Phrase::NotSentInFront];
}

// "O (79)", or "no key (0)".
template <std::size_t N>
void AppendKey(TextLine<N>& line, const Phrases& phrases, std::int32_t code) {
  // An empty label is what tells that there is no key; the code is shown in brackets either way.
  char label[24];
  KeyLabel(code, label, sizeof label);
  line << (label[0] != '\0' ? label : phrases[Phrase::NoKey]) << " (" << code << ")";
}

// The range is tested first, so a button outside the table is not used as an index. SetKey,
// SetBuiltInKey and NoteDart ignore buttons that fail this test.
bool IsSegment(int button) {
  return button >= 0 && button < KeyCount && BoardLayout[button].ring != Ring::None;
}

// The six sided codes run without a gap from 0xA0 to 0xA5. The unsided Shift, Ctrl and Alt codes
// lie outside the range, so a press must go through KeyOfPress first.
bool IsModifier(std::uint8_t key) { return key >= VkLShift && key <= VkRMenu; }
bool IsWinKey(std::uint8_t key) { return key == VkLWin || key == VkRWin; }

// The count moves on a save, on a change of the map shown and on a reload, which are the events
// that can alter the segments' labels. Selecting a segment leaves it alone.
void Changed(BoardView& view) { ++view.generation; }

// A new selection restarts the timeout and forgets a modifier already held down, so releasing that
// modifier does not become the key of the segment just selected.
void Select(BoardView& view, int button) {
  view.selected = button;
  view.selectedAt = view.clock->Now();
  view.prompt = BoardPrompt::Key;
  view.loneModifier = 0;
  view.loneSpoiled = false;
}

// A selection ends untaken: "Not changed."
void EndSelection(BoardView& view) {
  // The held modifier is dropped even when nothing is selected. The prompt is then left as it was,
  // so the message about the last save survives. A caller with its own message must set the prompt
  // after this call, or "Not changed." replaces it.
  view.loneModifier = 0;
  if (view.selected < 0) return;
  view.selected = -1;
  view.prompt = BoardPrompt::Cancelled;
}

// Clears the selection directly and not through EndSelection, which would put "Not changed." over
// the reason. The generation stays, since the records have not changed.
void Failed(BoardView& view, SaveFailure failure, std::uint32_t error) {
  view.prompt = BoardPrompt::SaveFailed;
  view.failure = failure;
  view.error = error;
  view.selected = -1;
}

// Called once the file and the records agree. savedButton and savedCode are what StatusText names
// later, when the selection is already gone.
void Saved(BoardView& view, BoardPrompt prompt, int button, std::int32_t code) {
  view.prompt = prompt;
  view.failure = SaveFailure::None;
  view.savedButton = button;
  view.savedCode = code;
  view.selected = -1;
  Changed(view);
}

// One write to the file; false, with the prompt saying why, when it failed.
int MapIndexOf(const GameMaps* maps, const char* section);

// The file a section's keys are written to: a map's own, which may lie in
// the maps folder, else the settings file.
bool SectionPath(BoardView& view, const char* section, char* path) {
  // A section with no record yet, such as that of a new map, has no index and so goes to the
  // settings file.
  const int index = MapIndexOf(view.maps, section);
  if (index >= 0) return GameMapFilePath(view.maps->maps[index], *view.module, path);
  return GetSettingsPath(*view.module, path);
}

bool Write(BoardView& view, const char* section, const char* key, const char* value) {
  char path[SettingsPathCapacity];
  if (!SectionPath(view, section, path)) {
    Failed(view, SaveFailure::NoFolder, 0);
    return false;
  }
  // A null value removes the key, and a null key removes the whole section; Undo uses both. A
  // result of 0 means the write was done.
  const std::uint32_t error = view.profile->WriteString(section, key, value, path);
  if (error == 0) return true;
  const bool readOnly = error == ErrorAccessDenied || error == ErrorWriteProtect;
  Failed(view, readOnly ? SaveFailure::ReadOnly : SaveFailure::Other, error);
  return false;
}

// Gives -1 both for no maps at all and for no match. When two records share a name, the first one
// wins.
int MapIndexOf(const GameMaps* maps, const char* section) {
  if (maps == nullptr) return -1;
  for (int i = 0; i < maps->count; ++i)
    if (SameAsciiName(maps->maps[i].section, section)) return i;
  return -1;
}

// The record is looked up by name at each call, because Undo moves records within the array and a
// kept pointer could then name another map. Null can mean All programs, a new map or a file map
// that has gone, so callers that care must also look at the kind.
GameMap* MapShown(BoardView& view) {
  if (view.map.kind != MapKind::FileMap) return nullptr;
  const int index = MapIndexOf(view.maps, view.map.section);
  return index >= 0 ? &view.maps->maps[index] : nullptr;
}

// The selection ends first: a segment waiting for a key in the old map would otherwise get that
// key written to the new one.
void ShowMap(BoardView& view, MapKind kind, const char* section) {
  EndSelection(view);
  view.map.kind = kind;
  Copy(view.map.section, sizeof view.map.section, kind == MapKind::AllPrograms ? "" : section);
  Changed(view);
}

// The text of key in a section's lines as the file holds it (quotes and
// all); false when the section does not list it. Room for [KEYCODE]'s
// 130 lines many times over.
struct SectionText {
  bool listed;
  // True as soon as the section holds text, even if the key sought is not in it. Undo relies on
  // this to tell whether an emptied section can go.
  bool sectionExists;
  // False when the value is longer than text can hold. It starts as true, so a key that is not
  // listed counts as fitting.
  bool fits;
  char text[OldTextCapacity];
};
SectionText ReadOldText(BoardView& view, const char* section, const char* key) {
  SectionText found{false, false, true, ""};
  char path[SettingsPathCapacity];
  if (!SectionPath(view, section, path)) return found;
  char lines[SectionLinesCapacity];
  const std::uint32_t length = view.profile->ReadSection(section, lines, sizeof lines, path);
  found.sectionExists = length > 0;
  const std::size_t keyLength = std::strlen(key);
  // The lines lie back to back, each ended by a zero. With "A=1" and then "BC=2", at goes from 0
  // to 4 and then to 9. An empty line or the returned length ends the walk.
  for (std::uint32_t at = 0; at < length && lines[at] != '\0';) {
    const char* line = lines + at;
    const std::size_t lineLength = std::strlen(line);
    at += static_cast<std::uint32_t>(lineLength) + 1;
    const char* equals = std::strchr(line, '=');
    // A line without "=" holds no key and is passed over.
    if (equals == nullptr) continue;
    const char* begin = line;
    const char* end = equals;
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
    if (!SameAsciiText(begin, static_cast<std::size_t>(end - begin), key, keyLength)) continue;
    // Blanks before the value are dropped, while quotes and blanks after it stay, so that undo can
    // write back what stood there.
    const char* value = equals + 1;
    while (*value == ' ' || *value == '\t') ++value;
    found.listed = true;
    found.fits = std::strlen(value) < sizeof found.text;
    Copy(found.text, sizeof found.text, value);
    return found;
  }
  return found;
}

// Writes a key's new text (null: the key goes), keeping what it replaces
// for undo once the write is done, the oldest change dropped when full. A
// text too long to keep cannot be written back: nothing before it can then
// be undone in order either. False, with the prompt saying why, when the
// file could not be written.
bool WriteChange(BoardView& view, const char* section, int button, const char* text, bool hadKey,
                 std::int32_t oldCode, bool addedMap) {
  const char* key = KeyTable[button].keyName;
  // Read before the write, which replaces this text in the file.
  const SectionText old = ReadOldText(view, section, key);
  if (!Write(view, section, key, text)) return false;
  if (!old.fits) {
    view.undoCount = 0;
    return true;
  }
  // Moves the entries down by one, which frees the last slot; the count then drops to UndoDepth -
  // 1 and the new change takes that slot.
  if (view.undoCount == UndoDepth) {
    std::memmove(&view.undo[0], &view.undo[1], sizeof view.undo[0] * (UndoDepth - 1));
    --view.undoCount;
  }
  KeyChange& change = view.undo[view.undoCount++];
  Copy(change.section, sizeof change.section, section);
  change.button = button;
  // hadText and oldText put the file back, while hadKey and oldCode put the records back. Undo
  // needs both pairs.
  change.hadText = old.listed;
  Copy(change.oldText, sizeof change.oldText, old.text);
  change.hadKey = hadKey;
  change.oldCode = oldCode;
  change.addedMap = addedMap;
  return true;
}

// The text a section can be named with for a window's title: "title:"
// and the title without the blanks around it.
bool TitleSection(const char* title, char* section, std::size_t capacity) {
  while (*title == ' ' || *title == '\t') ++title;
  std::size_t length = std::strlen(title);
  while (length > 0 && (title[length - 1] == ' ' || title[length - 1] == '\t')) --length;
  // sizeof counts the terminating zero, so the mark's length is 6, and a title may have at most
  // MaxMapSectionName - 6 bytes.
  const std::size_t mark = sizeof TitleMark - 1;
  if (length == 0 || mark + length > MaxMapSectionName || mark + length + 1 > capacity)
    return false;
  for (std::size_t i = 0; i < length; ++i) {
    // Compared as unsigned: where char is signed, bytes from 0x80 up would be negative and be
    // refused as control characters.
    const auto byte = static_cast<unsigned char>(title[i]);
    if (byte < 0x20 || byte == 0x7F || byte == ']' || byte == '[') return false;
  }
  // Written after all the checks, so a refused title leaves the caller's buffer untouched.
  std::memcpy(section, TitleMark, mark);
  std::memcpy(section + mark, title, length);
  section[mark + length] = '\0';
  return true;
}

// A map of the file by its name, shown as the file spells it, or a new
// map of that name.
void SelectNamed(BoardView& view, const char* section, MapKind otherwise) {
  // An existing map is opened and not started a second time under the same name. otherwise decides
  // what an unknown name does: NewMap starts a map, and AllPrograms ignores the name.
  const int index = MapIndexOf(view.maps, section);
  if (index >= 0)
    ShowMap(view, MapKind::FileMap, view.maps->maps[index].section);
  else
    ShowMap(view, otherwise, section);
}

}  // namespace

// The strings are matched to Phrase by position, so a phrase added or moved here must move in the
// enumeration too. The closing nullptr is nameText: names from the file are then shown as they
// are.
const Phrases EnglishPhrases = {
    {
        "Dartboard ready",
        "No dartboard",
        "Dartboard lost",
        "Last dart: %s",
        "sent",
        "not sent: the board window is in front",
        "not sent: no key",
        "not sent: paused",
        "no key",
        "Click a segment to change its key, or tick Teach keys and "
        "throw darts.",
        "%s: press its new key (Esc cancels).",
        "Not changed.",
        "%s now sends %s.",
        "Not saved: the settings file is read-only.",
        "Not saved: there is no usable folder for the settings file.",
        "Not saved: the settings file could not be written (error %s).",
        "Teach keys: throw a dart at the segment to change (Esc stops).",
        "Undone: %s sends %s again.",
        "Nothing to undo.",
        "[%s] is no longer in the settings file: All programs is shown.",
        "Not a window title a map can be named after: %s",
        "1 problem in velmorastine.ini (click to see it)",
        "%s problems in velmorastine.ini (click to see them)",
        "... and %s more.",
        "Backslash",
        "\\",
        "not sent: velmorastine's own window is in front",
    },
    nullptr};

// Each band starts where the one inside it ends, so the rings leave no gap; the treble, for
// example, runs from 0.45 to 0.64. DrawnButtonAt tests the same edges and must change with this.
// Other rings get an empty band.
RingBand DrawnBand(Ring ring) {
  switch (ring) {
    case Ring::DoubleBull:
      return {0.0, DrawnDoubleBull};
    case Ring::SingleBull:
      return {DrawnDoubleBull, DrawnSingleBull};
    case Ring::SingleInner:
      return {DrawnSingleBull, DrawnSingleInner};
    case Ring::Treble:
      return {DrawnSingleInner, DrawnTreble};
    case Ring::SingleOuter:
      return {DrawnTreble, DrawnSingleOuter};
    case Ring::Double:
      return {DrawnSingleOuter, 1.0};
    default:
      return {0.0, 0.0};
  }
}

int DrawnButtonAt(double x, double y, double radius) {
  // Written as a negation so that a radius that is not a number is refused along with zero and
  // negative ones.
  if (!(radius > 0.0)) return -1;
  // Distance from the centre as a share of the double ring's outer edge. At a radius of 200, a
  // point 100 away gives 0.5, which lies between 0.45 and 0.64 and so is a treble.
  const double r = std::sqrt(x * x + y * y) / radius;
  // A point on a boundary belongs to the ring outside it.
  if (r < DrawnDoubleBull) return ButtonAt({Ring::DoubleBull, 0});
  // Both bulls are settled before the sector is worked out, since they span all the sectors.
  if (r < DrawnSingleBull) return ButtonAt({Ring::SingleBull, 0});
  if (r >= 1.0) return -1;
  Ring ring = Ring::Double;
  if (r < DrawnSingleInner)
    ring = Ring::SingleInner;
  else if (r < DrawnTreble)
    ring = Ring::Treble;
  else if (r < DrawnSingleOuter)
    ring = Ring::SingleOuter;
  return ButtonAt({ring, SectorOrder[SectorIndexAt(x, y)]});
}

BoardGeometry LayOutBoard(const ViewRect& area) {
  const double width = area.right - area.left;
  const double height = area.bottom - area.top;
  // Comes to 3.1 radii across, against 2.4 down. An area of 620 by 480 gives 200 from both, and
  // otherwise the tighter side decides.
  const double across = 2.0 * NumberSpan + ControlGap + ControlWidth;  // in radii
  double radius = std::fmin(width / across, height / (2.0 * NumberSpan));
  // An area too small to hold anything gives radius 0, for which DrawnButtonAt finds no button.
  if (radius < 0.0) radius = 0.0;

  BoardGeometry g{};
  const double left = area.left + (width - across * radius) / 2.0;
  g.centreX = static_cast<std::int32_t>(std::lround(left + NumberSpan * radius));
  g.centreY = static_cast<std::int32_t>(std::lround(area.top + height / 2.0));
  g.radius = radius;
  // Halfway between the double ring and the edge of the number band, at 1.1 radii.
  g.numberRadius = (1.0 + NumberSpan) / 2.0 * radius;

  const double controlLeft = left + (2.0 * NumberSpan + ControlGap) * radius;
  // Three buttons and two gaps take 1.1 radii, so the column starts 0.55 above the centre to be
  // level with the board. At radius 200 the tops lie at -110, -30 and +50 from the centre.
  const double columnTop = g.centreY - (1.5 * ControlHeight + ControlSpacing) * radius;
  for (int i = 0; i < 3; ++i) {
    const double top = columnTop + i * (ControlHeight + ControlSpacing) * radius;
    g.controls[i] = {static_cast<std::int32_t>(std::lround(controlLeft)),
                     static_cast<std::int32_t>(std::lround(top)),
                     static_cast<std::int32_t>(std::lround(controlLeft + ControlWidth * radius)),
                     static_cast<std::int32_t>(std::lround(top + ControlHeight * radius))};
  }
  return g;
}

WindowLayout LayOutWindow(std::int32_t width, std::int32_t height, int dpi) {
  const auto px = [dpi](std::int32_t pixels) {
    // Adding 48, half of 96, rounds to the nearest pixel: 20 at 110 dpi is 2248 / 96, which gives
    // 23. A dpi of 0 or less counts as 96.
    return static_cast<std::int32_t>((pixels * (dpi > 0 ? dpi : 96) + 48) / 96);
  };
  const std::int32_t margin = px(8), row = px(24), line = px(20), status = px(40);
  WindowLayout l{};
  const std::int32_t selectorWidth = px(340);
  l.selector = {margin, margin, margin + selectorWidth, margin + row};
  l.teach = {l.selector.right + margin, margin, l.selector.right + margin + px(160), margin + row};
  // The status and problem lines are placed up from the bottom, the selector row down from the
  // top, and the board gets what is left. At 96 dpi in a window 600 high, the status starts at
  // 552, the problems at 532, and the board runs from 40 to 524.
  l.status = {margin, height - margin - status, width - margin, height - margin};
  l.problems = {margin, l.status.top - line, width - margin, l.status.top};
  l.board = {margin, l.selector.bottom + margin, width - margin, l.problems.top - margin};
  // In a very small window the rows overlap and the board's edges would cross; it is made empty
  // instead.
  if (l.board.bottom < l.board.top) l.board.bottom = l.board.top;
  if (l.board.right < l.board.left) l.board.right = l.board.left;
  l.geometry = LayOutBoard(l.board);
  return l;
}

int ButtonAtPoint(const BoardGeometry& geometry, std::int32_t x, std::int32_t y) {
  // controls and ControlButtons go by the same index, from the top of the column down, so their
  // orders must agree.
  for (int i = 0; i < 3; ++i)
    if (geometry.controls[i].Contains(x, y)) return ControlButtons[i];
  // Pixel centres: the point (x, y) covers x to x + 1.
  return DrawnButtonAt(x + 0.5 - geometry.centreX, y + 0.5 - geometry.centreY, geometry.radius);
}

// Windows reports Shift, Ctrl and Alt without their side. The right Shift is told by its scan
// code, the right Ctrl and Alt by the extended flag. Other keys pass through unchanged.
std::uint8_t KeyOfPress(std::uint8_t virtualKey, std::uint8_t scanCode, bool extended) {
  switch (virtualKey) {
    case VkShift:
      return scanCode == RightShiftScanCode ? VkRShift : VkLShift;
    case VkControl:
      return extended ? VkRControl : VkLControl;
    case VkMenu:
      return extended ? VkRMenu : VkLMenu;
    default:
      return virtualKey;
  }
}

void FileTextForKey(std::int32_t code, char* text, std::size_t capacity) {
  // A code beyond one byte has no name here. Without the test the cast would cut 0x141 down to
  // 0x41 and write another key's name; as it is, the number 321 is written.
  const char* name =
      (code & ~0xFF) == 0 ? KeyNameForFile(static_cast<std::uint8_t>(code)) : nullptr;
  if (name != nullptr) {
    Copy(text, capacity, name);
    return;
  }
  // A 32-bit number takes at most eleven characters, its sign included.
  TextLine<12> number;
  number << code;
  Copy(text, capacity, number.text());
}

void KeyLabel(std::int32_t code, char* text, std::size_t capacity) {
  KeyNameText(code, text, capacity);
}

// The view keeps pointers to everything passed in, so all of it must outlive the view. maps may be
// null: the selector then has the one row for All programs.
BoardView MakeBoardView(Settings& settings, GameMaps* maps, ProfileStore& profile,
                        ModulePath& module, Clock& clock) {
  BoardView view;
  view.settings = &settings;
  view.maps = maps;
  view.profile = &profile;
  view.module = &module;
  view.clock = &clock;
  return view;
}

const char* ShownSection(const BoardView& view) {
  return view.map.kind == MapKind::AllPrograms ? KeycodeSection : view.map.section;
}

// The cast is there to share the lookup: MapShown does not change the view, and the record is
// handed on as const.
const GameMap* SelectedMap(const BoardView& view) { return MapShown(const_cast<BoardView&>(view)); }

SegmentLabel LabelOf(const BoardView& view, int button) {
  SegmentLabel label{};
  const GameMap* map = SelectedMap(view);
  // True when the map shown has no key of its own for this button and the key comes from
  // [KEYCODE]. Under All programs it is false.
  label.inherited = view.map.kind == MapKind::NewMap || (map != nullptr && !map->hasKey[button]);
  const std::int32_t code = KeyCodeFor(*view.settings, map, button);
  KeyLabel(code, label.text, sizeof label.text);
  label.key = static_cast<std::uint8_t>(code & 0xFF);
  return label;
}

void NoteDart(BoardView& view, const DartReport& dart, bool windowInFront) {
  view.hasDart = true;
  view.lastDart = dart;
  // The name is copied and the report's pointer cleared below, so the view does not depend on how
  // long that text lives. A null section means the dart used [KEYCODE].
  Copy(view.lastDartMap, sizeof view.lastDartMap,
       dart.mapSection != nullptr ? dart.mapSection : KeycodeSection);
  view.lastDart.mapSection = nullptr;
  // When teaching, a dart selects its segment just as a click would, and a further dart moves the
  // selection on.
  if (view.teaching && windowInFront && IsSegment(dart.button)) Select(view, dart.button);
}

void ClickAt(BoardView& view, const BoardGeometry& geometry, std::int32_t x, std::int32_t y) {
  const int button = ButtonAtPoint(geometry, x, y);
  if (button >= 0)
    Select(view, button);
  else
    EndSelection(view);
}

// True means the view has used the press and the window should not handle it further. The key must
// already be a sided code from KeyOfPress.
bool KeyDown(BoardView& view, const KeyPress& press) {
  const std::uint8_t key = press.key;
  // A repeat must not count as a fresh press: a key held down while a segment is selected would
  // otherwise become that segment's key.
  if (press.repeat) return view.selected >= 0 && key == view.loneModifier;
  if (IsModifier(key)) {
    // Two modifiers together (AltGr is Ctrl and Alt) make neither alone.
    if (view.loneModifier != 0)
      view.loneSpoiled = true;
    else if (view.selected >= 0) {
      // A modifier is not taken on the press, since it may be the start of a combination. It is
      // remembered here, and KeyUp sets it if nothing else was pressed meanwhile.
      view.loneModifier = key;
      view.loneSpoiled = false;
    }
    return view.selected >= 0;
  }
  // With Shift held, pressing A sets A; the selection is then over, and Shift's release does
  // nothing.
  if (view.loneModifier != 0) view.loneSpoiled = true;
  // Tested before the branch for Ctrl combinations below, which would end the selection and pass
  // Ctrl+Z on.
  if (press.ctrlHeld && key == VkZ && !press.altHeld && !press.winHeld) {
    Undo(view);
    return true;
  }
  if (IsWinKey(key) || press.altHeld || press.ctrlHeld || press.winHeld) {
    // Alt+Tab, Alt+F4, Ctrl+anything and the Win key keep their meaning.
    EndSelection(view);
    return false;
  }
  // Esc undoes one layer at a time: first the selection, then teach mode, and after that it is
  // left to the window. It can therefore not be chosen as a segment's key by pressing it.
  if (key == VkEscape) {
    if (view.selected >= 0) {
      EndSelection(view);
      return true;
    }
    if (view.teaching) {
      SetTeachMode(view, false);
      return true;
    }
    return false;
  }
  if (view.selected < 0) return false;
  SetKey(view, view.selected, key);
  return true;
}

bool KeyUp(BoardView& view, std::uint8_t key) {
  if (!IsModifier(key) || key != view.loneModifier) return false;
  // Cleared before the spoiled test, so after AltGr the first matching release ends the matter and
  // the other modifier's release no longer matches.
  view.loneModifier = 0;
  if (view.loneSpoiled || view.selected < 0) return false;
  SetKey(view, view.selected, key);
  return true;
}

void WindowDeactivated(BoardView& view) { EndSelection(view); }

// Unlike losing the front, closing also ends teach mode. The map shown and the undo list stay.
void WindowClosed(BoardView& view) {
  EndSelection(view);
  view.teaching = false;
}

void TimePassed(BoardView& view) {
  // Elapsed time is a difference and is not compared with a deadline, so a clock that wraps around
  // does no harm.
  if (view.selected >= 0 && view.clock->Now() - view.selectedAt >= SelectionTimeout)
    EndSelection(view);
}

bool WantsTimer(const BoardView& view) { return view.selected >= 0; }

void SetTeachMode(BoardView& view, bool on) {
  // Setting the mode it already has must not cancel a selection in progress.
  if (view.teaching == on) return;
  EndSelection(view);
  view.teaching = on;
}

// In a game map a code of 0 is a key of the map's own, so it hides the one from [KEYCODE];
// SetBuiltInKey is the way to inherit again.
void SetNoKey(BoardView& view, int button) { SetKey(view, button, 0); }

void SetBuiltInKey(BoardView& view, int button) {
  if (!IsSegment(button)) return;
  EndSelection(view);
  GameMap* map = MapShown(view);
  if (view.map.kind == MapKind::AllPrograms) {
    SetKey(view, button, KeyTable[button].defaultCode);
    return;
  }
  // In a game map the built-in choice hands the key back to [KEYCODE].
  if (map != nullptr && map->hasKey[button]) {
    // The null text removes the line from the file, and the record follows once that has worked.
    if (!WriteChange(view, map->section, button, nullptr, true, map->keyCodes[button], false))
      return;
    map->hasKey[button] = false;
  }
  // Also reached when the map had no key of its own: nothing is written then, and the prompt names
  // the inherited key.
  Saved(view, BoardPrompt::Saved, button, KeyCodeFor(*view.settings, nullptr, button));
}

void SetKey(BoardView& view, int button, std::int32_t code) {
  if (!IsSegment(button)) return;
  // This leaves "Not changed." in the prompt if a segment was selected; Saved or Failed replaces
  // it further down.
  EndSelection(view);
  char text[24];
  FileTextForKey(code, text, sizeof text);
  if (view.map.kind == MapKind::AllPrograms) {
    // The record is changed after the write, so a refused write leaves the key in use equal to the
    // one in the file.
    if (!WriteChange(view, KeycodeSection, button, text, view.settings->inKeycode[button],
                     view.settings->keyCodes[button], false))
      return;
    view.settings->keyCodes[button] = code;
    view.settings->inKeycode[button] = true;
    Saved(view, BoardPrompt::Saved, button, code);
    return;
  }
  GameMap* map = MapShown(view);
  if (map == nullptr && view.map.kind == MapKind::FileMap) {
    // The map went from the records under the selector: nothing is written.
    Failed(view, SaveFailure::Other, 0);
    return;
  }
  if (map == nullptr) {
    // The new map's first key: the map takes its place after the file's.
    if (view.maps == nullptr || view.maps->count >= MaxGameMaps) {
      Failed(view, SaveFailure::Other, 0);
      return;
    }
    GameMapKind kind;
    // The name is checked before the write, so a section that cannot be a map does not reach the
    // file.
    if (!GameMapKindOf(view.map.section, &kind)) {
      Failed(view, SaveFailure::Other, 0);
      return;
    }
    // The last argument marks this change as the one that brought the map, so undoing it also
    // takes the map away.
    if (!WriteChange(view, view.map.section, button, text, false, 0, true)) return;
    // The record is filled in one place past the last and counted afterwards. The view then turns
    // into a file map, so the next key takes the ordinary path.
    GameMap& added = view.maps->maps[view.maps->count];
    added = GameMap{};
    added.kind = kind;
    Copy(added.section, sizeof added.section, view.map.section);
    ++view.maps->count;
    view.map.kind = MapKind::FileMap;
    map = &added;
  } else if (!WriteChange(view, map->section, button, text, map->hasKey[button],
                          map->keyCodes[button], false)) {
    return;
  }
  map->hasKey[button] = true;
  map->keyCodes[button] = code;
  Saved(view, BoardPrompt::Saved, button, code);
}

bool CanUndo(const BoardView& view) { return view.undoCount > 0; }

void Undo(BoardView& view) {
  EndSelection(view);
  if (view.undoCount == 0) {
    view.prompt = BoardPrompt::NothingToUndo;
    return;
  }
  // The entry stays in the list until the end. If the write fails, it is still there and the undo
  // can be tried again.
  const KeyChange& change = view.undo[view.undoCount - 1];
  const bool keycode = std::strcmp(change.section, KeycodeSection) == 0;
  // The map it was made in is shown first: a key is written only to the
  // section the selector shows.
  if (keycode) {
    if (view.map.kind != MapKind::AllPrograms) ShowMap(view, MapKind::AllPrograms, "");
  } else if (!SameAsciiName(view.map.section, change.section) ||
             view.map.kind == MapKind::AllPrograms) {
    SelectNamed(view, change.section, MapKind::NewMap);
  }
  const char* key = KeyTable[change.button].keyName;
  // A key the file did not list before is removed again, and not written with an empty text.
  if (!Write(view, change.section, key, change.hadText ? change.oldText : nullptr)) return;
  const int button = change.button;
  if (keycode) {
    view.settings->keyCodes[button] = change.oldCode;
    view.settings->inKeycode[button] = change.hadKey;
  } else if (GameMap* map = MapShown(view)) {
    map->hasKey[button] = change.hadKey;
    map->keyCodes[button] = change.oldCode;
    if (change.addedMap) {
      // The map came with this key: it goes with it, and so does its
      // section once nothing else is in it.
      if (!ReadOldText(view, change.section, key).sectionExists)
        Write(view, change.section, nullptr, nullptr);
      const int index = MapIndexOf(view.maps, change.section);
      // Closes the gap left by the map: with 5 maps and index 2, the two behind it move down. For
      // the last map nothing moves.
      std::memmove(&view.maps->maps[index], &view.maps->maps[index + 1],
                   sizeof(GameMap) * static_cast<std::size_t>(view.maps->count - index - 1));
      --view.maps->count;
      // The name stays in the selector as a new map, so the player can give it a key again.
      view.map.kind = MapKind::NewMap;
    }
  }
  --view.undoCount;
  const GameMap* shown = SelectedMap(view);
  // Once the key is gone from a map, this is the code inherited from [KEYCODE].
  Saved(view, BoardPrompt::Undone, button, KeyCodeFor(*view.settings, shown, button));
}

int SelectorRowCount(const BoardView& view) {
  if (view.maps == nullptr) return 1;
  // All programs, the file's maps, the new map if one is shown, and the two rows that start a map.
  // Three maps with a new one make 7 rows.
  return 1 + view.maps->count + (view.map.kind == MapKind::NewMap ? 1 : 0) + 2;
}

SelectorRow SelectorRowAt(const BoardView& view, int row) {
  if (row <= 0 || view.maps == nullptr) return {SelectorRowKind::AllPrograms, KeycodeSection};
  const int maps = view.maps->count;
  if (row <= maps) return {SelectorRowKind::Map, view.maps->maps[row - 1].section};
  // Counts on from the first row after the maps. With three maps and a new one, row 4 becomes 0,
  // the new map; row 5 starts a map for a program and row 6 one for a title.
  row -= maps + 1;
  if (view.map.kind == MapKind::NewMap) {
    if (row == 0) return {SelectorRowKind::NewMap, view.map.section};
    --row;
  }
  return {row == 0 ? SelectorRowKind::NewForProgram : SelectorRowKind::NewForTitle, nullptr};
}

int SelectedSelectorRow(const BoardView& view) {
  switch (view.map.kind) {
    case MapKind::AllPrograms:
      break;
    case MapKind::FileMap: {
      const int index = MapIndexOf(view.maps, view.map.section);
      // A map no longer in the records falls back to the row of All programs.
      return index >= 0 ? index + 1 : 0;
    }
    case MapKind::NewMap:
      return view.maps != nullptr ? view.maps->count + 1 : 0;
  }
  return 0;
}

void ChooseSelectorRow(BoardView& view, int row) {
  if (row < 0 || row >= SelectorRowCount(view)) return;
  const SelectorRow chosen = SelectorRowAt(view, row);
  switch (chosen.kind) {
    case SelectorRowKind::AllPrograms:
      ShowMap(view, MapKind::AllPrograms, "");
      return;
    case SelectorRowKind::Map: {
      char section[MaxMapSectionName + 1];
      Copy(section, sizeof section, chosen.section);
      ShowMap(view, MapKind::FileMap, section);
      return;
    }
    case SelectorRowKind::NewMap:
      // This row is the map already shown, so there is nothing to switch to.
      EndSelection(view);
      return;
    case SelectorRowKind::NewForProgram:
    case SelectorRowKind::NewForTitle:
      // No map changes yet: these rows need a name first, which comes through SelectProgram or
      // SelectTitle.
      EndSelection(view);
      return;
  }
}

void SelectAllPrograms(BoardView& view) { ShowMap(view, MapKind::AllPrograms, ""); }

// An unknown section leads to All programs and does not start a new map.
void SelectSection(BoardView& view, const char* section) {
  SelectNamed(view, section, MapKind::AllPrograms);
}

void SelectProgram(BoardView& view, const char* exeName) {
  GameMapKind kind;
  if (view.maps == nullptr || !GameMapKindOf(exeName, &kind) || kind != GameMapKind::Program) {
    EndSelection(view);
    return;
  }
  SelectNamed(view, exeName, MapKind::NewMap);
}

void SelectTitle(BoardView& view, const char* title) {
  char section[MaxMapSectionName + 1];
  if (view.maps == nullptr || !TitleSection(title, section, sizeof section)) {
    RefuseTitle(view, title);
    return;
  }
  SelectNamed(view, section, MapKind::NewMap);
}

void RefuseTitle(BoardView& view, const char* title) {
  EndSelection(view);
  view.prompt = BoardPrompt::TitleRefused;
  // goneSection serves both this prompt and MapGone; a title too long for it is cut.
  Copy(view.goneSection, sizeof view.goneSection, title);
}

void MapsReloaded(BoardView& view) {
  // The kept texts belong to the file as it was before the reload, and writing them back could
  // overwrite what was edited since.
  view.undoCount = 0;
  Changed(view);
  const int index = MapIndexOf(view.maps, view.map.section);
  const bool inFile = index >= 0;
  // A map that was new in the window may meanwhile have been added to the file by hand.
  if (view.map.kind == MapKind::NewMap && inFile) view.map.kind = MapKind::FileMap;
  // Shown as the file now spells it.
  if (inFile && view.map.kind == MapKind::FileMap)
    Copy(view.map.section, sizeof view.map.section, view.maps->maps[index].section);
  if (view.map.kind != MapKind::FileMap || inFile) return;
  // Copied before ShowMap empties the name. The prompt is set after it, since ending a selection
  // there would replace it.
  Copy(view.goneSection, sizeof view.goneSection, view.map.section);
  ShowMap(view, MapKind::AllPrograms, "");
  view.prompt = BoardPrompt::MapGone;
}

bool OffersProgram(const char* path, const char* const* systemFolders, int folderCount,
                   ModulePath& codePage) {
  const char* name = FileNameOf(path, codePage);
  GameMapKind kind;
  if (!GameMapKindOf(name, &kind) || kind != GameMapKind::Program) return false;
  if (SameAsciiName(name, "explorer.exe")) return false;
  // The folder without its closing backslash, at or below a system folder.
  std::size_t folder = static_cast<std::size_t>(name - path);
  // For C:\Windows\a.exe the name starts at 11, so the folder is the first 10 characters.
  if (folder > 0) --folder;
  for (int i = 0; i < folderCount; ++i) {
    const char* system = systemFolders[i];
    std::size_t length = std::strlen(system);
    while (length > 0 && (system[length - 1] == '\\' || system[length - 1] == '/')) --length;
    // The path must begin with the system folder, and the next line requires the match to end at a
    // separator. C:\Windows thus rules out C:\Windows\System32\a.exe but not
    // C:\WindowsGames\a.exe.
    if (length == 0 || folder < length || !SameAsciiText(path, length, system, length)) continue;
    if (folder == length || path[length] == '\\' || path[length] == '/') return false;
  }
  return true;
}

void StatusText(const BoardView& view, const Phrases& phrases, char* text, std::size_t capacity) {
  TextLine<1200> line;
  line << BoardStatePhrase(phrases, view.boardState);
  if (view.hasDart) {
    const DartReport& dart = view.lastDart;
    TextLine<1100> detail;
    detail << (dart.button >= 0 && dart.button < KeyCount ? KeyTable[dart.button].keyName : "?")
           << ", ";
    AppendKey(detail, phrases, dart.code);
    detail << ", [";
    AppendName(detail, phrases, view.lastDartMap);
    detail << "], " << FatePhrase(phrases, dart.fate);
    line << ". ";
    // The detail goes in as a part, which AppendPhrase does not search for marks, so a "%s" in a
    // map's name stays as it is.
    AppendPhrase(line, phrases[Phrase::LastDart], detail.text());
  }
  line << "\r\n";
  switch (view.prompt) {
    case BoardPrompt::Select:
      break;
    case BoardPrompt::Key:
      // The Key prompt goes with a selection: Select sets both, and whatever clears the selection
      // sets another prompt. That keeps the index from being -1 here.
      AppendPhrase(line, phrases[Phrase::PromptKey], KeyTable[view.selected].keyName);
      break;
    case BoardPrompt::Cancelled:
      line << phrases[Phrase::Cancelled];
      break;
    case BoardPrompt::Saved:
    case BoardPrompt::Undone: {
      TextLine<48> key;
      AppendKey(key, phrases, view.savedCode);
      AppendPhrase(line,
                   phrases[view.prompt == BoardPrompt::Saved ? Phrase::Saved : Phrase::Undone],
                   KeyTable[view.savedButton].keyName, key.text());
      break;
    }
    case BoardPrompt::SaveFailed:
      if (view.failure == SaveFailure::ReadOnly) {
        line << phrases[Phrase::FailedReadOnly];
      } else if (view.failure == SaveFailure::NoFolder) {
        line << phrases[Phrase::FailedNoFolder];
      } else {
        TextLine<12> error;
        error << static_cast<std::int32_t>(view.error);
        AppendPhrase(line, phrases[Phrase::FailedOther], error.text());
      }
      break;
    case BoardPrompt::NothingToUndo:
      line << phrases[Phrase::NothingToUndo];
      break;
    case BoardPrompt::MapGone:
    case BoardPrompt::TitleRefused: {
      TextLine<4 * (MaxMapSectionName + 1)> name;
      AppendName(name, phrases, view.goneSection);
      AppendPhrase(
          line,
          phrases[view.prompt == BoardPrompt::MapGone ? Phrase::MapGone : Phrase::TitleRefused],
          name.text());
      break;
    }
  }
  // What to do next, after whatever happened last.
  if (view.prompt != BoardPrompt::Key) {
    if (view.prompt != BoardPrompt::Select) line << " ";
    line << phrases[view.teaching ? Phrase::PromptTeach : Phrase::PromptSelect];
  }
  Copy(text, capacity, line.text());
}

void ProblemsSummary(const BoardView& view, const Phrases& phrases, char* text,
                     std::size_t capacity) {
  // No record of problems counts as none, and the text is then empty.
  const int count = view.problems != nullptr ? view.problems->count : 0;
  TextLine<160> line;
  if (count == 1) {
    line << phrases[Phrase::OneProblem];
  } else if (count > 1) {
    TextLine<12> number;
    number << static_cast<std::int32_t>(count);
    AppendPhrase(line, phrases[Phrase::Problems], number.text());
  }
  Copy(text, capacity, line.text());
}

void ProblemsList(const BoardView& view, const Phrases& phrases,
                  const ProblemPhrases& problemPhrases, char* text, std::size_t capacity) {
  if (capacity == 0) return;
  text[0] = '\0';
  if (view.problems == nullptr) return;
  std::size_t length = 0;
  // Adds what fits and drops the rest, with the text ended by a zero after each part.
  const auto append = [&](const char* part) {
    while (*part != '\0' && length + 1 < capacity) text[length++] = *part++;
    text[length] = '\0';
  };
  // Fewer problems may be kept than were counted. The loop stops at the kept ones, and the closing
  // line gives the difference: 25 counted and 20 kept would read "... and 5 more."
  const int kept = ProblemsKept(*view.problems);
  for (int i = 0; i < kept; ++i) {
    // The texts from the file in the window's text, the phrase around them.
    SettingsProblem shown = view.problems->items[i];
    if (phrases.nameText != nullptr) {
      char utf8[4 * ProblemFoundCapacity];
      phrases.nameText(view.problems->items[i].section, utf8, sizeof utf8);
      // The copy goes into shown, not into the view's record, which stays in the file's own bytes.
      Copy(shown.section, sizeof shown.section, utf8);
      phrases.nameText(view.problems->items[i].found, utf8, sizeof utf8);
      Copy(shown.found, sizeof shown.found, utf8);
    }
    char one[1400];
    ProblemLine(shown, problemPhrases, one, sizeof one);
    if (i > 0) append("\r\n");
    append(one);
  }
  if (view.problems->count > kept) {
    TextLine<12> number;
    number << static_cast<std::int32_t>(view.problems->count - kept);
    TextLine<160> more;
    AppendPhrase(more, phrases[Phrase::MoreProblems], number.text());
    append("\r\n");
    append(more.text());
  }
}
