// The values in force: poll interval, key hold time and the virtual-key
// code of every button, loaded once at start from "velmorastine.ini".
#pragma once

#include <cstdint>

class ModulePath;
class ProfileStore;

constexpr int KeyCount = 128;

struct KeyRow {
  const char* keyName;       // key under [KEYCODE]
  std::int32_t defaultCode;  // built-in virtual-key code
};

// One row per button index, in index order.
extern const KeyRow KeyTable[KeyCount];

// Values are kept bit for bit as the profile read returned them; they are
// narrowed where they are used (timings unsigned, key codes by low byte).
struct Settings {
  std::int32_t LoopTime;
  std::int32_t KeyOnTime;
  std::int32_t keyCodes[KeyCount];
};

// The built-in defaults: LoopTime 100, KeyOnTime 10, the table's codes.
Settings DefaultSettings();

// Prints into buffer, whose capacity is taken as 255 bytes with the zero.
void FormatText(char* buffer, const char* format, ...);

// Reads every value from the settings file next to the executable, with the
// current field as default, and writes each straight back in signed
// decimal, so the file always lists all 130 keys.
void LoadSettings(Settings& settings, ProfileStore& profile, ModulePath& module);
