#include "board_window/view.h"

#include <cmath>
#include <cstring>

#include "base/ascii.h"
#include "base/text_line.h"
#include "board_window/figures.h"
#include "dart/program_in_front.h"
#include "keys/key_label.h"
#include "platform/clock.h"
#include "platform/folder_files.h"
#include "platform/profile_store.h"
#include "settings/key_writer.h"
#include "settings/map_files.h"
#include "settings/settings.h"
#include "settings/settings_problems.h"

namespace velmorastine {

namespace {

constexpr std::uint8_t VkEscape = 0x1B;
constexpr std::uint8_t VkLShift = 0xA0, VkRMenu = 0xA5, VkLWin = 0x5B, VkRWin = 0x5C, VkZ = 0x5A;
constexpr char KeycodeSection[] = "KEYCODE";
constexpr char TitleMark[] = "title:";

bool IsSegment(int button) {
  return button >= 0 && button < KeyCount && BoardButtons[button].place.ring != Ring::None;
}

bool IsModifier(std::uint8_t key) { return key >= VkLShift && key <= VkRMenu; }
bool IsWinKey(std::uint8_t key) { return key == VkLWin || key == VkRWin; }

int MapIndexOf(const GameMaps* maps, const char* section) {
  if (maps == nullptr) return -1;
  for (int i = 0; i < maps->count; ++i)
    if (SameAsciiName(maps->maps[i].section, section)) return i;
  return -1;
}

// The text a section can be named with for a window's title: "title:"
// and the title without the blanks around it.
bool TitleSection(const char* title, char* section, std::size_t capacity) {
  while (*title == ' ' || *title == '\t') ++title;
  std::size_t length = std::strlen(title);
  while (length > 0 && (title[length - 1] == ' ' || title[length - 1] == '\t')) --length;
  const std::size_t mark = sizeof TitleMark - 1;
  if (length == 0 || mark + length > MaxMapSectionName || mark + length + 1 > capacity)
    return false;
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(title[i]);
    if (byte < 0x20 || byte == 0x7F || byte == ']' || byte == '[') return false;
  }
  std::memcpy(section, TitleMark, mark);
  std::memcpy(section + mark, title, length);
  section[mark + length] = '\0';
  return true;
}

}  // namespace

void BoardView::Changed() {
  ++generation_;
  ++faceGeneration_;
}

void BoardView::Select(int button) {
  selected_ = button;
  selectedAt_ = clock_->Now();
  prompt_ = BoardPrompt::Key;
  loneModifier_ = 0;
  loneSpoiled_ = false;
}

// A selection ends untaken: "Not changed."
void BoardView::EndSelection() {
  loneModifier_ = 0;
  if (selected_ < 0) return;
  selected_ = -1;
  prompt_ = BoardPrompt::Cancelled;
}

void BoardView::Failed(WriteFailure failure, std::uint32_t error) {
  prompt_ = BoardPrompt::SaveFailed;
  failure_ = failure;
  error_ = error;
  selected_ = -1;
}

void BoardView::Saved(BoardPrompt prompt, int button, std::int32_t code) {
  prompt_ = prompt;
  failure_ = WriteFailure::None;
  savedButton_ = button;
  savedCode_ = code;
  CopyText(changedSection_, sizeof changedSection_, ShownSection());
  selected_ = -1;
  Changed();
}

// The maps folder's file a section's keys are written to, where it is a
// map read from one; empty for the settings file.
const char* BoardView::SectionFile(const char* section) const {
  const int index = MapIndexOf(maps_, section);
  return index >= 0 ? maps_->maps[index].file : "";
}

// One write to the file; false, with the prompt saying why, when it failed.
bool BoardView::Write(const char* section, const char* key, const char* value) {
  const WriteResult written =
      WriteKey(*profile_, *module_, section, key, value, SectionFile(section));
  if (written.failure == WriteFailure::None) return true;
  Failed(written.failure, written.system.status);
  return false;
}

GameMap* BoardView::MapShown() {
  if (map_.kind != MapKind::FileMap) return nullptr;
  const int index = MapIndexOf(maps_, map_.section);
  return index >= 0 ? &maps_->maps[index] : nullptr;
}

// Another map shown: a selection cut short says so; anything else the
// status line told was of the map before, and goes.
void BoardView::ShowMap(MapKind kind, const char* section) {
  const bool selecting = selected_ >= 0;
  EndSelection();
  if (!selecting) prompt_ = BoardPrompt::Select;
  map_.kind = kind;
  CopyText(map_.section, sizeof map_.section, kind == MapKind::AllPrograms ? "" : section);
  Changed();
}

// Writes a key's new text (null: the key goes), keeping what it replaces
// for undo once the write is done, the oldest change dropped when full. A
// text too long to keep cannot be written back: nothing before it can then
// be undone in order either. False, with the prompt saying why, when the
// file could not be written.
bool BoardView::WriteChange(const char* section, int button, const char* text, bool hadKey,
                            std::int32_t oldCode, bool addedMap) {
  const char* key = BoardButtons[button].keyName;
  const KeyText old = ReadKeyText(*profile_, *module_, section, key, SectionFile(section));
  if (!Write(section, key, text)) return false;
  if (!old.fits) {
    undoCount_ = 0;
    move_.Forget();
    return true;
  }
  KeyChange& change = *PushChange();
  change.mapMove = false;
  CopyText(change.section, sizeof change.section, section);
  change.button = button;
  change.hadText = old.listed;
  CopyText(change.oldText, sizeof change.oldText, old.text);
  change.hadKey = hadKey;
  change.oldCode = oldCode;
  change.addedMap = addedMap;
  return true;
}

// The room for the next change at the end of the undo list, the oldest
// change dropped when it is full (and the move it held forgotten).
KeyChange* BoardView::PushChange() {
  if (undoCount_ == UndoDepth) {
    if (undo_[0].mapMove) move_.Forget();
    std::memmove(&undo_[0], &undo_[1], sizeof undo_[0] * (UndoDepth - 1));
    --undoCount_;
  }
  return &undo_[undoCount_++];
}

// A map of the file by its name, shown as the file spells it, or a new
// map of that name.
void BoardView::SelectNamed(const char* section, MapKind otherwise) {
  const int index = MapIndexOf(maps_, section);
  if (index >= 0)
    ShowMap(MapKind::FileMap, maps_->maps[index].section);
  else
    ShowMap(otherwise, section);
}

WindowLayout LayOutWindow(std::int32_t width, std::int32_t height, int dpi) {
  const auto px = [dpi](std::int32_t pixels) {
    return static_cast<std::int32_t>((pixels * (dpi > 0 ? dpi : 96) + 48) / 96);
  };
  const std::int32_t margin = px(8), row = px(24), line = px(20), status = px(40);
  WindowLayout l{};
  const std::int32_t selectorWidth = px(340);
  l.selector = {margin, margin, margin + selectorWidth, margin + row};
  l.teach = {l.selector.right + margin, margin, l.selector.right + margin + px(160), margin + row};
  l.status = {margin, height - margin - status, width - margin, height - margin};
  l.problems = {margin, l.status.top - line, width - margin, l.status.top};
  // The session's row: the box above the button, and beside them the
  // figures in two lines, as wide as the window lets them be (at the least
  // width, a row beside both would take three).
  const std::int32_t session = l.problems.top - px(40);
  l.heatMap = {margin, session, margin + px(110), session + px(18)};
  l.reset = {margin, session + px(19), margin + px(80), session + px(39)};
  l.figures = {l.heatMap.right + margin, session, width - margin, l.problems.top};
  if (l.figures.right < l.figures.left) l.figures.right = l.figures.left;
  l.board = {margin, l.selector.bottom + margin, width - margin, session - margin};
  if (l.board.bottom < l.board.top) l.board.bottom = l.board.top;
  if (l.board.right < l.board.left) l.board.right = l.board.left;
  l.geometry = LayOutBoard(l.board);
  return l;
}

BoardView::BoardView(Settings& settings, GameMaps* maps, ProfileStore& profile, ModulePath& module,
                     Clock& clock)
    : settings_(&settings), maps_(maps), profile_(&profile), module_(&module), clock_(&clock) {}

const char* BoardView::ShownSection() const {
  return map_.kind == MapKind::AllPrograms ? KeycodeSection : map_.section;
}

const GameMap* BoardView::SelectedMap() const { return const_cast<BoardView*>(this)->MapShown(); }

SegmentLabel BoardView::LabelOf(int button) const {
  SegmentLabel label{};
  const GameMap* map = SelectedMap();
  // A new map gives no key yet; any other place inherits a key that a
  // place below it in the chain serves.
  label.inherited = map_.kind == MapKind::NewMap || KeyInherited(*settings_, map, button);
  const std::int32_t code = KeyCodeFor(*settings_, map, button);
  KeyLabel(code, label.text, sizeof label.text);
  label.key = static_cast<std::uint8_t>(code & 0xFF);
  return label;
}

std::int32_t BoardView::ShownCode(int button) const {
  return KeyCodeFor(*settings_, SelectedMap(), button);
}

void BoardView::PointAt(int button) { pointed_ = IsSegment(button) ? button : -1; }

void BoardView::NoteDart(const DartReport& dart, bool windowInFront) {
  hasDart_ = true;
  lastDart_ = dart;
  CopyText(lastDartMap_, sizeof lastDartMap_, dart.mapSection != nullptr ? dart.mapSection : "");
  lastDart_.mapSection = nullptr;
  if (teaching_ && windowInFront && IsSegment(dart.button)) Select(dart.button);
}

void BoardView::ClickAt(const BoardGeometry& geometry, std::int32_t x, std::int32_t y) {
  const int button = ButtonAtPoint(geometry, x, y);
  if (button >= 0)
    Select(button);
  else
    EndSelection();
}

bool BoardView::KeyPressed(const KeyPress& press) {
  const std::uint8_t key = press.key;
  if (press.repeat) return selected_ >= 0 && key == loneModifier_;
  if (IsModifier(key)) {
    // Two modifiers together (AltGr is Ctrl and Alt) make neither alone.
    if (loneModifier_ != 0)
      loneSpoiled_ = true;
    else if (selected_ >= 0) {
      loneModifier_ = key;
      loneSpoiled_ = false;
    }
    return selected_ >= 0;
  }
  if (loneModifier_ != 0) loneSpoiled_ = true;
  if (press.ctrlHeld && key == VkZ && !press.altHeld && !press.winHeld) {
    Undo();
    return true;
  }
  if (IsWinKey(key) || press.altHeld || press.ctrlHeld || press.winHeld) {
    // Alt+Tab, Alt+F4, Ctrl+anything and the Win key keep their meaning.
    EndSelection();
    return false;
  }
  if (key == VkEscape) {
    if (selected_ >= 0) {
      EndSelection();
      return true;
    }
    if (teaching_) {
      SetTeachMode(false);
      return true;
    }
    return false;
  }
  if (selected_ < 0) return false;
  SetKey(selected_, key);
  return true;
}

bool BoardView::KeyReleased(std::uint8_t key) {
  if (!IsModifier(key) || key != loneModifier_) return false;
  loneModifier_ = 0;
  if (loneSpoiled_ || selected_ < 0) return false;
  SetKey(selected_, key);
  return true;
}

void BoardView::WindowDeactivated() { EndSelection(); }

void BoardView::WindowClosed() {
  EndSelection();
  teaching_ = false;
}

void BoardView::TimePassed() {
  if (selected_ >= 0 && clock_->Now() - selectedAt_ >= SelectionTimeout) EndSelection();
}

bool BoardView::WantsTimer() const { return selected_ >= 0; }

void BoardView::SetTeachMode(bool on) {
  if (teaching_ == on) return;
  EndSelection();
  teaching_ = on;
}

void BoardView::SetHeatMap(bool on) {
  if (heatMap_ == on) return;
  heatMap_ = on;
  ++faceGeneration_;
}

void BoardView::DartCounted() {
  if (heatMap_) ++faceGeneration_;
}

void BoardView::ResetSession() {
  if (figures_ == nullptr) return;
  ResetFigures(*figures_);
  if (heatMap_) ++faceGeneration_;
}

void BoardView::SetNoKey(int button) { SetKey(button, 0); }

void BoardView::SetBuiltInKey(int button) {
  if (!IsSegment(button)) return;
  EndSelection();
  GameMap* map = MapShown();
  if (map_.kind == MapKind::AllPrograms) {
    SetKey(button, BoardButtons[button].defaultCode);
    return;
  }
  // In a game map the built-in choice hands the key back to [KEYCODE].
  if (map != nullptr && map->hasKey[button]) {
    if (!WriteChange(map->section, button, nullptr, true, map->keyCodes[button], false)) return;
    map->hasKey[button] = false;
  }
  Saved(BoardPrompt::Saved, button, KeyCodeFor(*settings_, nullptr, button));
}

void BoardView::SetKey(int button, std::int32_t code) {
  if (!IsSegment(button)) return;
  EndSelection();
  char text[24];
  FileTextForKey(code, text, sizeof text);
  if (map_.kind == MapKind::AllPrograms) {
    if (!WriteChange(KeycodeSection, button, text, settings_->inKeycode[button],
                     settings_->keyCodes[button], false))
      return;
    settings_->keyCodes[button] = code;
    settings_->inKeycode[button] = true;
    Saved(BoardPrompt::Saved, button, code);
    return;
  }
  GameMap* map = MapShown();
  if (map == nullptr && map_.kind == MapKind::FileMap) {
    // The map went from the records under the selector: nothing is written.
    Failed(WriteFailure::Other, 0);
    return;
  }
  if (map == nullptr) {
    // The new map's first key: the map takes its place after the file's.
    if (maps_ == nullptr || maps_->count >= MaxGameMaps) {
      Failed(WriteFailure::Other, 0);
      return;
    }
    GameMapKind kind;
    if (!GameMapKindOf(map_.section, &kind)) {
      Failed(WriteFailure::Other, 0);
      return;
    }
    if (!WriteChange(map_.section, button, text, false, 0, true)) return;
    GameMap& added = maps_->maps[maps_->count];
    added = GameMap{};
    added.kind = kind;
    CopyText(added.section, sizeof added.section, map_.section);
    ++maps_->count;
    map_.kind = MapKind::FileMap;
    map = &added;
  } else if (!WriteChange(map->section, button, text, map->hasKey[button], map->keyCodes[button],
                          false)) {
    return;
  }
  map->hasKey[button] = true;
  map->keyCodes[button] = code;
  Saved(BoardPrompt::Saved, button, code);
}

bool BoardView::CanUndo() const { return undoCount_ > 0; }

void BoardView::Undo() {
  EndSelection();
  if (undoCount_ == 0) {
    prompt_ = BoardPrompt::NothingToUndo;
    return;
  }
  const KeyChange& change = undo_[undoCount_ - 1];
  if (change.mapMove) {
    UndoMove();
    return;
  }
  const bool keycode = std::strcmp(change.section, KeycodeSection) == 0;
  // The map it was made in is shown first: a key is written only to the
  // section the selector shows.
  if (keycode) {
    if (map_.kind != MapKind::AllPrograms) ShowMap(MapKind::AllPrograms, "");
  } else if (!SameAsciiName(map_.section, change.section) || map_.kind == MapKind::AllPrograms) {
    SelectNamed(change.section, MapKind::NewMap);
  }
  const char* key = BoardButtons[change.button].keyName;
  if (!Write(change.section, key, change.hadText ? change.oldText : nullptr)) return;
  const int button = change.button;
  if (keycode) {
    settings_->keyCodes[button] = change.oldCode;
    settings_->inKeycode[button] = change.hadKey;
  } else if (GameMap* map = MapShown()) {
    map->hasKey[button] = change.hadKey;
    map->keyCodes[button] = change.oldCode;
    if (change.addedMap) {
      // The map came with this key: it goes with it, and so does its
      // section once nothing else is in it.
      if (!ReadKeyText(*profile_, *module_, change.section, key, SectionFile(change.section))
               .sectionExists)
        Write(change.section, nullptr, nullptr);
      const int index = MapIndexOf(maps_, change.section);
      std::memmove(&maps_->maps[index], &maps_->maps[index + 1],
                   sizeof(GameMap) * static_cast<std::size_t>(maps_->count - index - 1));
      --maps_->count;
      map_.kind = MapKind::NewMap;
    }
  }
  --undoCount_;
  const GameMap* shown = SelectedMap();
  Saved(BoardPrompt::Undone, button, KeyCodeFor(*settings_, shown, button));
}

int BoardView::SelectorRowCount() const {
  if (maps_ == nullptr) return 1;
  return 1 + maps_->count + (map_.kind == MapKind::NewMap ? 1 : 0) + 2 +
         (CanSaveMapAsFile() ? 1 : 0);
}

SelectorRow BoardView::SelectorRowAt(int row) const {
  if (row <= 0 || maps_ == nullptr) return {SelectorRowKind::AllPrograms, KeycodeSection, ""};
  const int maps = maps_->count;
  if (row <= maps) {
    const GameMap& map = maps_->maps[row - 1];
    return {SelectorRowKind::Map, map.section, map.file};
  }
  row -= maps + 1;
  if (map_.kind == MapKind::NewMap) {
    if (row == 0) return {SelectorRowKind::NewMap, map_.section, ""};
    --row;
  }
  constexpr SelectorRowKind Last[] = {SelectorRowKind::NewForProgram, SelectorRowKind::NewForTitle,
                                      SelectorRowKind::SaveAsFile};
  return {Last[row < 2 ? row : 2], nullptr, ""};
}

void BoardView::SelectorRowText(int row, char* text, std::size_t capacity) const {
  const SelectorRow shown = SelectorRowAt(row);
  TextLine<SelectorTextCapacity> line;
  if (shown.kind == SelectorRowKind::Map || shown.kind == SelectorRowKind::NewMap) {
    line << shown.section;
    if (shown.file[0] != '\0') line << " (" << MapsFolderPrefix << shown.file << ")";
  }
  CopyText(text, capacity, line.text());
}

int BoardView::SelectedSelectorRow() const {
  switch (map_.kind) {
    case MapKind::AllPrograms:
      break;
    case MapKind::FileMap: {
      const int index = MapIndexOf(maps_, map_.section);
      return index >= 0 ? index + 1 : 0;
    }
    case MapKind::NewMap:
      return maps_ != nullptr ? maps_->count + 1 : 0;
  }
  return 0;
}

void BoardView::ChooseSelectorRow(int row) {
  if (row < 0 || row >= SelectorRowCount()) return;
  const SelectorRow chosen = SelectorRowAt(row);
  switch (chosen.kind) {
    case SelectorRowKind::AllPrograms:
      ShowMap(MapKind::AllPrograms, "");
      return;
    case SelectorRowKind::Map: {
      char section[MaxMapSectionName + 1];
      CopyText(section, sizeof section, chosen.section);
      ShowMap(MapKind::FileMap, section);
      return;
    }
    case SelectorRowKind::NewMap:
    case SelectorRowKind::NewForProgram:
    case SelectorRowKind::NewForTitle:
      EndSelection();
      return;
    case SelectorRowKind::SaveAsFile:
      SaveMapAsFile();
      return;
  }
}

bool BoardView::CanSaveMapAsFile() const {
  const GameMap* map = SelectedMap();
  // A map of the maps folder is a file to share already.
  return folders_ != nullptr && map != nullptr && map->file[0] == '\0';
}

void BoardView::SaveMapAsFile() {
  EndSelection();
  if (!CanSaveMapAsFile()) return;
  GameMap& map = *MapShown();
  // Asked again, with nothing between, for the same map and file: the
  // player has been told it is there, and wants it replaced.
  const bool askedAgain =
      prompt_ == BoardPrompt::MapFileThere && std::strcmp(savedSection_, map.section) == 0;
  CopyText(savedSection_, sizeof savedSection_, map.section);
  char path[SettingsPathCapacity];
  char name[MaxMapFileName + 1];
  const bool replace = askedAgain && MapSaveFilePath(*module_, map.section, path, name) &&
                       std::strcmp(savedFile_, name) == 0;
  const MoveResult moved =
      MoveMapToFile(map, replace, *profile_, *folders_, *module_, savedFile_, move_);
  error_ = moved.error;
  failure_ = moved.failure;
  switch (moved.outcome) {
    case MoveOutcome::Moved: {
      // An older move's undo goes with its record.
      int kept = 0;
      for (int i = 0; i < undoCount_; ++i)
        if (!undo_[i].mapMove) undo_[kept++] = undo_[i];
      undoCount_ = kept;
      KeyChange& change = *PushChange();
      change = KeyChange{};
      change.mapMove = true;
      CopyText(change.section, sizeof change.section, map.section);
      prompt_ = BoardPrompt::MapSaved;
      Changed();
      return;
    }
    case MoveOutcome::FileThere:
      prompt_ = BoardPrompt::MapFileThere;
      return;
    case MoveOutcome::NoFolder:
    case MoveOutcome::FileNotWritten:
      prompt_ = BoardPrompt::MapNotSaved;
      return;
    case MoveOutcome::SettingsNotChanged:
      prompt_ = BoardPrompt::SaveFailed;
      return;
  }
}

// The last change is a map's move: both files as they were, the map the
// settings file's again, shown.
void BoardView::UndoMove() {
  const KeyChange change = undo_[undoCount_ - 1];
  --undoCount_;
  if (folders_ == nullptr) return;
  CopyText(savedSection_, sizeof savedSection_, change.section);
  CopyText(savedFile_, sizeof savedFile_, move_.File());
  const UndoMoveResult undone = UndoMapMove(move_, maps_, *folders_, *module_);
  Changed();
  switch (undone.outcome) {
    case UndoMoveOutcome::Undone:
      SelectNamed(change.section, MapKind::AllPrograms);
      prompt_ = BoardPrompt::MoveUndone;
      return;
    case UndoMoveOutcome::SettingsChanged:
      prompt_ = BoardPrompt::MoveKept;
      return;
    case UndoMoveOutcome::Failed:
      Failed(WriteFailure::Other, undone.error);
      return;
    case UndoMoveOutcome::NothingKept:
      prompt_ = BoardPrompt::NothingToUndo;
      return;
  }
}

void BoardView::SelectAllPrograms() { ShowMap(MapKind::AllPrograms, ""); }

void BoardView::SelectSection(const char* section) { SelectNamed(section, MapKind::AllPrograms); }

void BoardView::SelectProgram(const char* exeName) {
  GameMapKind kind;
  if (maps_ == nullptr || !GameMapKindOf(exeName, &kind) || kind != GameMapKind::Program) {
    EndSelection();
    return;
  }
  SelectNamed(exeName, MapKind::NewMap);
}

void BoardView::SelectTitle(const char* title) {
  char section[MaxMapSectionName + 1];
  if (maps_ == nullptr || !TitleSection(title, section, sizeof section)) {
    RefuseTitle(title);
    return;
  }
  SelectNamed(section, MapKind::NewMap);
}

void BoardView::RefuseTitle(const char* title) {
  EndSelection();
  prompt_ = BoardPrompt::TitleRefused;
  CopyText(goneSection_, sizeof goneSection_, title);
}

void BoardView::MapsReloaded() {
  undoCount_ = 0;
  move_.Forget();
  Changed();
  // What the status line told was of the file before; a key awaited is
  // still awaited.
  if (prompt_ != BoardPrompt::Key) prompt_ = BoardPrompt::Select;
  const int index = MapIndexOf(maps_, map_.section);
  const bool inFile = index >= 0;
  if (map_.kind == MapKind::NewMap && inFile) map_.kind = MapKind::FileMap;
  // Shown as the file now spells it.
  if (inFile && map_.kind == MapKind::FileMap)
    CopyText(map_.section, sizeof map_.section, maps_->maps[index].section);
  if (map_.kind != MapKind::FileMap || inFile) return;
  CopyText(goneSection_, sizeof goneSection_, map_.section);
  ShowMap(MapKind::AllPrograms, "");
  prompt_ = BoardPrompt::MapGone;
}

}  // namespace velmorastine
