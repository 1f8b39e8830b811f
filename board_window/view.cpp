#include "board_window/view.h"

#include <cmath>
#include <cstring>

#include "app/foreground_program.h"
#include "base/ascii.h"
#include "base/text_line.h"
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

void Changed(BoardView& view) { ++view.generation; }

void Select(BoardView& view, int button) {
  view.selected = button;
  view.selectedAt = view.clock->Now();
  view.prompt = BoardPrompt::Key;
  view.loneModifier = 0;
  view.loneSpoiled = false;
}

// A selection ends untaken: "Not changed."
void EndSelection(BoardView& view) {
  view.loneModifier = 0;
  if (view.selected < 0) return;
  view.selected = -1;
  view.prompt = BoardPrompt::Cancelled;
}

void Failed(BoardView& view, WriteFailure failure, std::uint32_t error) {
  view.prompt = BoardPrompt::SaveFailed;
  view.failure = failure;
  view.error = error;
  view.selected = -1;
}

void Saved(BoardView& view, BoardPrompt prompt, int button, std::int32_t code) {
  view.prompt = prompt;
  view.failure = WriteFailure::None;
  view.savedButton = button;
  view.savedCode = code;
  view.selected = -1;
  Changed(view);
}

int MapIndexOf(const GameMaps* maps, const char* section);

// The maps folder's file a section's keys are written to, where it is a
// map read from one; empty for the settings file.
const char* SectionFile(const BoardView& view, const char* section) {
  const int index = MapIndexOf(view.maps, section);
  return index >= 0 ? view.maps->maps[index].file : "";
}

// One write to the file; false, with the prompt saying why, when it failed.
bool Write(BoardView& view, const char* section, const char* key, const char* value) {
  const WriteResult written =
      WriteKey(*view.profile, *view.module, section, key, value, SectionFile(view, section));
  if (written.failure == WriteFailure::None) return true;
  Failed(view, written.failure, written.system.status);
  return false;
}

int MapIndexOf(const GameMaps* maps, const char* section) {
  if (maps == nullptr) return -1;
  for (int i = 0; i < maps->count; ++i)
    if (SameAsciiName(maps->maps[i].section, section)) return i;
  return -1;
}

GameMap* MapShown(BoardView& view) {
  if (view.map.kind != MapKind::FileMap) return nullptr;
  const int index = MapIndexOf(view.maps, view.map.section);
  return index >= 0 ? &view.maps->maps[index] : nullptr;
}

void ShowMap(BoardView& view, MapKind kind, const char* section) {
  EndSelection(view);
  view.map.kind = kind;
  CopyText(view.map.section, sizeof view.map.section, kind == MapKind::AllPrograms ? "" : section);
  Changed(view);
}

// Writes a key's new text (null: the key goes), keeping what it replaces
// for undo once the write is done, the oldest change dropped when full. A
// text too long to keep cannot be written back: nothing before it can then
// be undone in order either. False, with the prompt saying why, when the
// file could not be written.
bool WriteChange(BoardView& view, const char* section, int button, const char* text, bool hadKey,
                 std::int32_t oldCode, bool addedMap) {
  const char* key = BoardButtons[button].keyName;
  const KeyText old =
      ReadKeyText(*view.profile, *view.module, section, key, SectionFile(view, section));
  if (!Write(view, section, key, text)) return false;
  if (!old.fits) {
    view.undoCount = 0;
    return true;
  }
  if (view.undoCount == UndoDepth) {
    std::memmove(&view.undo[0], &view.undo[1], sizeof view.undo[0] * (UndoDepth - 1));
    --view.undoCount;
  }
  KeyChange& change = view.undo[view.undoCount++];
  CopyText(change.section, sizeof change.section, section);
  change.button = button;
  change.hadText = old.listed;
  CopyText(change.oldText, sizeof change.oldText, old.text);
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

// A map of the file by its name, shown as the file spells it, or a new
// map of that name.
void SelectNamed(BoardView& view, const char* section, MapKind otherwise) {
  const int index = MapIndexOf(view.maps, section);
  if (index >= 0)
    ShowMap(view, MapKind::FileMap, view.maps->maps[index].section);
  else
    ShowMap(view, otherwise, section);
}

}  // namespace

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
  l.board = {margin, l.selector.bottom + margin, width - margin, l.problems.top - margin};
  if (l.board.bottom < l.board.top) l.board.bottom = l.board.top;
  if (l.board.right < l.board.left) l.board.right = l.board.left;
  l.geometry = LayOutBoard(l.board);
  return l;
}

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

const GameMap* SelectedMap(const BoardView& view) { return MapShown(const_cast<BoardView&>(view)); }

SegmentLabel LabelOf(const BoardView& view, int button) {
  SegmentLabel label{};
  const GameMap* map = SelectedMap(view);
  // A new map gives no key yet; any other place inherits a key that a
  // place below it in the chain serves.
  label.inherited = view.map.kind == MapKind::NewMap || KeyInherited(*view.settings, map, button);
  const std::int32_t code = KeyCodeFor(*view.settings, map, button);
  KeyLabel(code, label.text, sizeof label.text);
  label.key = static_cast<std::uint8_t>(code & 0xFF);
  return label;
}

void NoteDart(BoardView& view, const DartReport& dart, bool windowInFront) {
  view.hasDart = true;
  view.lastDart = dart;
  CopyText(view.lastDartMap, sizeof view.lastDartMap,
           dart.mapSection != nullptr ? dart.mapSection : "");
  view.lastDart.mapSection = nullptr;
  if (view.teaching && windowInFront && IsSegment(dart.button)) Select(view, dart.button);
}

void ClickAt(BoardView& view, const BoardGeometry& geometry, std::int32_t x, std::int32_t y) {
  const int button = ButtonAtPoint(geometry, x, y);
  if (button >= 0)
    Select(view, button);
  else
    EndSelection(view);
}

bool KeyDown(BoardView& view, const KeyPress& press) {
  const std::uint8_t key = press.key;
  if (press.repeat) return view.selected >= 0 && key == view.loneModifier;
  if (IsModifier(key)) {
    // Two modifiers together (AltGr is Ctrl and Alt) make neither alone.
    if (view.loneModifier != 0)
      view.loneSpoiled = true;
    else if (view.selected >= 0) {
      view.loneModifier = key;
      view.loneSpoiled = false;
    }
    return view.selected >= 0;
  }
  if (view.loneModifier != 0) view.loneSpoiled = true;
  if (press.ctrlHeld && key == VkZ && !press.altHeld && !press.winHeld) {
    Undo(view);
    return true;
  }
  if (IsWinKey(key) || press.altHeld || press.ctrlHeld || press.winHeld) {
    // Alt+Tab, Alt+F4, Ctrl+anything and the Win key keep their meaning.
    EndSelection(view);
    return false;
  }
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
  view.loneModifier = 0;
  if (view.loneSpoiled || view.selected < 0) return false;
  SetKey(view, view.selected, key);
  return true;
}

void WindowDeactivated(BoardView& view) { EndSelection(view); }

void WindowClosed(BoardView& view) {
  EndSelection(view);
  view.teaching = false;
}

void TimePassed(BoardView& view) {
  if (view.selected >= 0 && view.clock->Now() - view.selectedAt >= SelectionTimeout)
    EndSelection(view);
}

bool WantsTimer(const BoardView& view) { return view.selected >= 0; }

void SetTeachMode(BoardView& view, bool on) {
  if (view.teaching == on) return;
  EndSelection(view);
  view.teaching = on;
}

void SetNoKey(BoardView& view, int button) { SetKey(view, button, 0); }

void SetBuiltInKey(BoardView& view, int button) {
  if (!IsSegment(button)) return;
  EndSelection(view);
  GameMap* map = MapShown(view);
  if (view.map.kind == MapKind::AllPrograms) {
    SetKey(view, button, BoardButtons[button].defaultCode);
    return;
  }
  // In a game map the built-in choice hands the key back to [KEYCODE].
  if (map != nullptr && map->hasKey[button]) {
    if (!WriteChange(view, map->section, button, nullptr, true, map->keyCodes[button], false))
      return;
    map->hasKey[button] = false;
  }
  Saved(view, BoardPrompt::Saved, button, KeyCodeFor(*view.settings, nullptr, button));
}

void SetKey(BoardView& view, int button, std::int32_t code) {
  if (!IsSegment(button)) return;
  EndSelection(view);
  char text[24];
  FileTextForKey(code, text, sizeof text);
  if (view.map.kind == MapKind::AllPrograms) {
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
    Failed(view, WriteFailure::Other, 0);
    return;
  }
  if (map == nullptr) {
    // The new map's first key: the map takes its place after the file's.
    if (view.maps == nullptr || view.maps->count >= MaxGameMaps) {
      Failed(view, WriteFailure::Other, 0);
      return;
    }
    GameMapKind kind;
    if (!GameMapKindOf(view.map.section, &kind)) {
      Failed(view, WriteFailure::Other, 0);
      return;
    }
    if (!WriteChange(view, view.map.section, button, text, false, 0, true)) return;
    GameMap& added = view.maps->maps[view.maps->count];
    added = GameMap{};
    added.kind = kind;
    CopyText(added.section, sizeof added.section, view.map.section);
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
  const char* key = BoardButtons[change.button].keyName;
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
      if (!ReadKeyText(*view.profile, *view.module, change.section, key,
                       SectionFile(view, change.section))
               .sectionExists)
        Write(view, change.section, nullptr, nullptr);
      const int index = MapIndexOf(view.maps, change.section);
      std::memmove(&view.maps->maps[index], &view.maps->maps[index + 1],
                   sizeof(GameMap) * static_cast<std::size_t>(view.maps->count - index - 1));
      --view.maps->count;
      view.map.kind = MapKind::NewMap;
    }
  }
  --view.undoCount;
  const GameMap* shown = SelectedMap(view);
  Saved(view, BoardPrompt::Undone, button, KeyCodeFor(*view.settings, shown, button));
}

int SelectorRowCount(const BoardView& view) {
  if (view.maps == nullptr) return 1;
  return 1 + view.maps->count + (view.map.kind == MapKind::NewMap ? 1 : 0) + 2 +
         (CanSaveMapAsFile(view) ? 1 : 0);
}

SelectorRow SelectorRowAt(const BoardView& view, int row) {
  if (row <= 0 || view.maps == nullptr) return {SelectorRowKind::AllPrograms, KeycodeSection, ""};
  const int maps = view.maps->count;
  if (row <= maps) {
    const GameMap& map = view.maps->maps[row - 1];
    return {SelectorRowKind::Map, map.section, map.file};
  }
  row -= maps + 1;
  if (view.map.kind == MapKind::NewMap) {
    if (row == 0) return {SelectorRowKind::NewMap, view.map.section, ""};
    --row;
  }
  constexpr SelectorRowKind Last[] = {SelectorRowKind::NewForProgram, SelectorRowKind::NewForTitle,
                                      SelectorRowKind::SaveAsFile};
  return {Last[row < 2 ? row : 2], nullptr, ""};
}

void SelectorRowText(const BoardView& view, int row, char* text, std::size_t capacity) {
  const SelectorRow shown = SelectorRowAt(view, row);
  TextLine<SelectorTextCapacity> line;
  if (shown.kind == SelectorRowKind::Map || shown.kind == SelectorRowKind::NewMap) {
    line << shown.section;
    if (shown.file[0] != '\0') line << " (" << MapsFolderPrefix << shown.file << ")";
  }
  CopyText(text, capacity, line.text());
}

int SelectedSelectorRow(const BoardView& view) {
  switch (view.map.kind) {
    case MapKind::AllPrograms:
      break;
    case MapKind::FileMap: {
      const int index = MapIndexOf(view.maps, view.map.section);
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
      CopyText(section, sizeof section, chosen.section);
      ShowMap(view, MapKind::FileMap, section);
      return;
    }
    case SelectorRowKind::NewMap:
    case SelectorRowKind::NewForProgram:
    case SelectorRowKind::NewForTitle:
      EndSelection(view);
      return;
    case SelectorRowKind::SaveAsFile:
      SaveMapAsFile(view);
      return;
  }
}

bool CanSaveMapAsFile(const BoardView& view) {
  const GameMap* map = SelectedMap(view);
  // A map of the maps folder is a file to share already.
  return view.folders != nullptr && map != nullptr && map->file[0] == '\0';
}

void SaveMapAsFile(BoardView& view) {
  EndSelection(view);
  if (!CanSaveMapAsFile(view)) return;
  const GameMap& map = *SelectedMap(view);
  // Asked again, with nothing between, for the same map and file: the
  // player has been told it is there, and wants it replaced.
  const bool askedAgain =
      view.prompt == BoardPrompt::MapFileThere && std::strcmp(view.savedSection, map.section) == 0;
  CopyText(view.savedSection, sizeof view.savedSection, map.section);
  char path[SettingsPathCapacity];
  char name[MaxMapFileName + 1];
  view.prompt = BoardPrompt::MapNotSaved;
  view.error = 0;
  if (!MapSaveFilePath(*view.module, map.section, path, name)) {
    view.failure = WriteFailure::NoFolder;
    view.savedFile[0] = '\0';
    return;
  }
  const bool replace = askedAgain && std::strcmp(view.savedFile, name) == 0;
  CopyText(view.savedFile, sizeof view.savedFile, name);
  // The folder is the path without its last part.
  char folder[SettingsPathCapacity];
  CopyText(folder, sizeof folder, path);
  folder[std::strlen(path) - std::strlen(name) - 1] = '\0';
  std::uint32_t error = view.folders->MakeFolder(folder);
  if (error == 0) {
    char text[MapFileTextCapacity];
    const std::size_t length = MapFileText(map, text, sizeof text);
    error = view.folders->WriteWhole(path, text, static_cast<std::uint32_t>(length), replace);
  }
  if (error == FolderFiles::AlreadyThere) {
    view.prompt = BoardPrompt::MapFileThere;
  } else if (error != 0) {
    view.failure = WriteFailure::Other;
    view.error = error;
  } else {
    view.prompt = BoardPrompt::MapSaved;
    view.failure = WriteFailure::None;
  }
}

void SelectAllPrograms(BoardView& view) { ShowMap(view, MapKind::AllPrograms, ""); }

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
  CopyText(view.goneSection, sizeof view.goneSection, title);
}

void MapsReloaded(BoardView& view) {
  view.undoCount = 0;
  Changed(view);
  const int index = MapIndexOf(view.maps, view.map.section);
  const bool inFile = index >= 0;
  if (view.map.kind == MapKind::NewMap && inFile) view.map.kind = MapKind::FileMap;
  // Shown as the file now spells it.
  if (inFile && view.map.kind == MapKind::FileMap)
    CopyText(view.map.section, sizeof view.map.section, view.maps->maps[index].section);
  if (view.map.kind != MapKind::FileMap || inFile) return;
  CopyText(view.goneSection, sizeof view.goneSection, view.map.section);
  ShowMap(view, MapKind::AllPrograms, "");
  view.prompt = BoardPrompt::MapGone;
}

}  // namespace velmorastine
