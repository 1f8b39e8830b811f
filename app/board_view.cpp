#include "app/board_view.h"

#include <cmath>
#include <cstring>

#include "base/ascii.h"
#include "base/text_line.h"
#include "keys/virtual_keys.h"
#include "platform/profile_store.h"
#include "settings/settings.h"

namespace {

constexpr std::uint8_t VkShift = 0x10, VkControl = 0x11, VkMenu = 0x12, VkEscape = 0x1B;
constexpr std::uint8_t VkLShift = 0xA0, VkRShift = 0xA1, VkLControl = 0xA2, VkRControl = 0xA3,
                       VkLMenu = 0xA4, VkRMenu = 0xA5;
constexpr std::uint8_t RightShiftScanCode = 0x36;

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

void Copy(char* text, std::size_t capacity, const char* from) {
  if (capacity == 0) return;
  std::size_t n = 0;
  while (from[n] != '\0' && n + 1 < capacity) {
    text[n] = from[n];
    ++n;
  }
  text[n] = '\0';
}

// Appends phrase with each "%s" replaced by the next of parts.
template <std::size_t N>
void AppendPhrase(TextLine<N>& line, const char* phrase, const char* first = nullptr,
                  const char* second = nullptr) {
  const char* parts[2] = {first, second};
  int next = 0;
  for (const char* p = phrase; *p != '\0'; ++p) {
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
  char label[24];
  KeyLabel(code, label, sizeof label);
  line << (label[0] != '\0' ? label : phrases[Phrase::NoKey]) << " (" << code << ")";
}

bool IsSegment(int button) {
  return button >= 0 && button < KeyCount && BoardLayout[button].ring != Ring::None;
}

void Select(BoardView& view, int button) {
  view.selected = button;
  view.prompt = BoardPrompt::Key;
}

void Failed(BoardView& view, SaveFailure failure, std::uint32_t error) {
  view.prompt = BoardPrompt::SaveFailed;
  view.failure = failure;
  view.error = error;
  view.selected = -1;
}

void Saved(BoardView& view, int button, std::int32_t code) {
  view.prompt = BoardPrompt::Saved;
  view.failure = SaveFailure::None;
  view.savedButton = button;
  view.savedCode = code;
  view.selected = -1;
}

// One write to the file; false, with the prompt saying why, when it failed.
bool Write(BoardView& view, const char* section, int button, const char* value) {
  char path[SettingsPathCapacity];
  if (!GetSettingsPath(*view.module, path)) {
    Failed(view, SaveFailure::NoFolder, 0);
    return false;
  }
  const std::uint32_t error =
      view.profile->WriteString(section, KeyTable[button].keyName, value, path);
  if (error == 0) return true;
  const bool readOnly = error == ErrorAccessDenied || error == ErrorWriteProtect;
  Failed(view, readOnly ? SaveFailure::ReadOnly : SaveFailure::Other, error);
  return false;
}

GameMap* MapAt(BoardView& view) {
  if (view.map.index < 0 || view.maps == nullptr || view.map.index >= view.maps->count)
    return nullptr;
  return &view.maps->maps[view.map.index];
}

}  // namespace

const Phrases EnglishPhrases = {{
    "Dartboard ready",
    "No dartboard",
    "Dartboard lost",
    "Last dart: %s",
    "sent",
    "not sent: the board window is in front",
    "not sent: no key",
    "not sent: paused",
    "no key",
    "Click a segment, or throw a dart at it, to change its key.",
    "%s: press its new key (Esc cancels).",
    "Not changed.",
    "%s now sends %s.",
    "Not saved: the settings file is read-only.",
    "Not saved: there is no usable folder for the settings file.",
    "Not saved: the settings file could not be written (error %s).",
    "not sent: velmorastine's own window is in front",
}};

BoardGeometry LayOutBoard(const ViewRect& area) {
  const double width = area.right - area.left;
  const double height = area.bottom - area.top;
  const double across = 2.0 * NumberSpan + ControlGap + ControlWidth;  // in radii
  double radius = std::fmin(width / across, height / (2.0 * NumberSpan));
  if (radius < 0.0) radius = 0.0;

  BoardGeometry g{};
  const double left = area.left + (width - across * radius) / 2.0;
  g.centreX = static_cast<std::int32_t>(std::lround(left + NumberSpan * radius));
  g.centreY = static_cast<std::int32_t>(std::lround(area.top + height / 2.0));
  g.radius = radius;
  g.numberRadius = (1.0 + NumberSpan) / 2.0 * radius;

  const double controlLeft = left + (2.0 * NumberSpan + ControlGap) * radius;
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

int ButtonAtPoint(const BoardGeometry& geometry, std::int32_t x, std::int32_t y) {
  for (int i = 0; i < 3; ++i)
    if (geometry.controls[i].Contains(x, y)) return ControlButtons[i];
  // Pixel centres: the point (x, y) covers x to x + 1.
  return ButtonAt(PlaceAt(x + 0.5 - geometry.centreX, y + 0.5 - geometry.centreY, geometry.radius));
}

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
  const char* name =
      (code & ~0xFF) == 0 ? KeyNameForFile(static_cast<std::uint8_t>(code)) : nullptr;
  if (name != nullptr) {
    Copy(text, capacity, name);
    return;
  }
  TextLine<12> number;
  number << code;
  Copy(text, capacity, number.text());
}

void KeyLabel(std::int32_t code, char* text, std::size_t capacity) {
  // Only the low byte is sent: 321 sends what 65 does.
  const auto key = static_cast<std::uint8_t>(code & 0xFF);
  if (key == 0) {
    Copy(text, capacity, "");
    return;
  }
  const char* name = VirtualKeyName(key);
  if (name != nullptr) {
    Copy(text, capacity, name);
    return;
  }
  TextLine<12> number;
  number << code;
  Copy(text, capacity, number.text());
}

BoardView MakeBoardView(Settings& settings, GameMaps* maps, ProfileStore& profile,
                        ModulePath& module) {
  BoardView view;
  view.settings = &settings;
  view.maps = maps;
  view.profile = &profile;
  view.module = &module;
  return view;
}

const GameMap* SelectedMap(const BoardView& view) { return MapAt(const_cast<BoardView&>(view)); }

SegmentLabel LabelOf(const BoardView& view, int button) {
  SegmentLabel label{};
  const GameMap* map = SelectedMap(view);
  label.inherited =
      (map == nullptr && view.map.pending) || (map != nullptr && !map->hasKey[button]);
  KeyLabel(KeyCodeFor(*view.settings, map, button), label.text, sizeof label.text);
  return label;
}

void NoteDart(BoardView& view, const DartReport& dart, bool windowInFront) {
  view.hasDart = true;
  view.lastDart = dart;
  Copy(view.lastDartMap, sizeof view.lastDartMap,
       dart.mapSection != nullptr ? dart.mapSection : "KEYCODE");
  view.lastDart.mapSection = nullptr;
  if (windowInFront && IsSegment(dart.button)) Select(view, dart.button);
}

void ClickAt(BoardView& view, const BoardGeometry& geometry, std::int32_t x, std::int32_t y) {
  const int button = ButtonAtPoint(geometry, x, y);
  if (button >= 0) Select(view, button);
}

bool PressKey(BoardView& view, std::uint8_t virtualKey) {
  if (view.selected < 0) return false;
  if (virtualKey == VkEscape) {
    CancelSelection(view);
    return true;
  }
  SetKey(view, view.selected, virtualKey);
  return true;
}

void CancelSelection(BoardView& view) {
  if (view.selected < 0) return;
  view.selected = -1;
  view.prompt = BoardPrompt::Cancelled;
}

void SetNoKey(BoardView& view, int button) { SetKey(view, button, 0); }

void SetBuiltInKey(BoardView& view, int button) {
  if (!IsSegment(button)) return;
  GameMap* map = MapAt(view);
  if (map == nullptr && !view.map.pending) {
    SetKey(view, button, KeyTable[button].defaultCode);
    return;
  }
  // In a game map the built-in choice hands the key back to [KEYCODE].
  if (map != nullptr && map->hasKey[button]) {
    if (!Write(view, map->section, button, nullptr)) return;
    map->hasKey[button] = false;
  }
  Saved(view, button, KeyCodeFor(*view.settings, nullptr, button));
}

void SetKey(BoardView& view, int button, std::int32_t code) {
  if (!IsSegment(button)) return;
  char text[24];
  FileTextForKey(code, text, sizeof text);
  GameMap* map = MapAt(view);
  if (map == nullptr && !view.map.pending) {
    if (!Write(view, "KEYCODE", button, text)) return;
    view.settings->keyCodes[button] = code;
    Saved(view, button, code);
    return;
  }
  if (map == nullptr) {
    // The new map's first key: the map takes its place after the file's.
    if (view.maps == nullptr || view.maps->count >= MaxGameMaps) {
      Failed(view, SaveFailure::Other, 0);
      return;
    }
    if (!Write(view, view.map.section, button, text)) return;
    GameMap& added = view.maps->maps[view.maps->count];
    added = GameMap{};
    added.kind = GameMapKind::Program;
    Copy(added.section, sizeof added.section, view.map.section);
    view.map = {view.maps->count, false, ""};
    ++view.maps->count;
    map = &added;
  } else if (!Write(view, map->section, button, text)) {
    return;
  }
  map->hasKey[button] = true;
  map->keyCodes[button] = code;
  Saved(view, button, code);
}

void SelectMap(BoardView& view, int index) {
  const bool known = index >= 0 && view.maps != nullptr && index < view.maps->count;
  view.map = {known ? index : -1, false, ""};
}

void SelectProgram(BoardView& view, const char* exeName) {
  if (view.maps != nullptr) {
    for (int i = 0; i < view.maps->count; ++i) {
      const GameMap& m = view.maps->maps[i];
      if (m.kind != GameMapKind::Program) continue;
      if (SameAsciiName(m.section, exeName)) {
        SelectMap(view, i);
        return;
      }
    }
  }
  view.map = {-1, true, ""};
  Copy(view.map.section, sizeof view.map.section, exeName);
}

void StatusText(const BoardView& view, const Phrases& phrases, char* text, std::size_t capacity) {
  TextLine<640> line;
  line << BoardStatePhrase(phrases, view.boardState);
  if (view.hasDart) {
    const DartReport& dart = view.lastDart;
    TextLine<400> detail;
    detail << (dart.button >= 0 && dart.button < KeyCount ? KeyTable[dart.button].keyName : "?")
           << ", ";
    AppendKey(detail, phrases, dart.code);
    detail << ", [" << view.lastDartMap << "], " << FatePhrase(phrases, dart.fate);
    line << ". ";
    AppendPhrase(line, phrases[Phrase::LastDart], detail.text());
  }
  line << "\r\n";
  switch (view.prompt) {
    case BoardPrompt::Select:
      line << phrases[Phrase::PromptSelect];
      break;
    case BoardPrompt::Key:
      AppendPhrase(line, phrases[Phrase::PromptKey], KeyTable[view.selected].keyName);
      break;
    case BoardPrompt::Cancelled:
      line << phrases[Phrase::Cancelled];
      break;
    case BoardPrompt::Saved: {
      TextLine<48> key;
      AppendKey(key, phrases, view.savedCode);
      AppendPhrase(line, phrases[Phrase::Saved], KeyTable[view.savedButton].keyName, key.text());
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
  }
  Copy(text, capacity, line.text());
}
