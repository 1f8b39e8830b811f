#include "settings/settings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/module_path.h"
#include "platform/profile_store.h"
#include "settings/module_dir.h"

namespace {

constexpr const char* SettingsFileName = "velmorastine.ini";
constexpr std::size_t SettingsPathCapacity = 515;
constexpr std::size_t FormatCapacity = 255;
constexpr std::int32_t DefaultLoopTime = 100;
constexpr std::int32_t DefaultKeyOnTime = 10;
constexpr std::int32_t LongestHold = 1000;

// Reads one value with the field's current value as default, keeps it bit
// for bit and writes it straight back in signed decimal, so a missing key is
// added and a present one rewritten in its plain form.
void LoadValue(ProfileStore& profile, const char* section, const char* key, const char* path,
               char* text, std::int32_t* field) {
  *field = profile.ReadInt(section, key, *field, path);
  FormatText(text, "%d", static_cast<int>(*field));
  profile.WriteString(section, key, text, path);
}

}  // namespace

Settings DefaultSettings() {
  Settings settings;
  settings.LoopTime = DefaultLoopTime;
  settings.KeyOnTime = DefaultKeyOnTime;
  for (int i = 0; i < KeyCount; ++i) settings.keyCodes[i] = KeyTable[i].defaultCode;
  return settings;
}

RunTimings TimingsInForce(const Settings& settings) {
  RunTimings t;
  t.loopTime =
      static_cast<std::uint32_t>(settings.LoopTime < 0 ? DefaultLoopTime : settings.LoopTime);
  std::int32_t hold = settings.KeyOnTime < 0 ? DefaultKeyOnTime : settings.KeyOnTime;
  if (hold > LongestHold) hold = LongestHold;
  t.keyOnTime = static_cast<std::uint32_t>(hold);
  return t;
}

void FormatText(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
#if defined(_WIN32)
  // msvcrt's own formatter: MinGW's C99 one would add a third to the exe.
  // It leaves no zero when the text fills the count, so one is set here.
  _vsnprintf(buffer, FormatCapacity - 1, format, args);
  buffer[FormatCapacity - 1] = '\0';
#else
  std::vsnprintf(buffer, FormatCapacity, format, args);
#endif
  va_end(args);
}

bool GetSettingsPath(ModulePath& module, char* path) {
  char programDir[ProgramDirCapacity];
  if (!GetProgramDir(module, programDir)) return false;

  // programDir holds at most 258 bytes, so the name always fits.
  const std::size_t dirLength = std::strlen(programDir);
  const std::size_t nameLength = std::strlen(SettingsFileName);
  if (dirLength + nameLength >= SettingsPathCapacity) return false;
  std::memcpy(path, programDir, dirLength);
  std::memcpy(path + dirLength, SettingsFileName, nameLength + 1);
  return true;
}

void LoadSettings(Settings& settings, ProfileStore& profile, ModulePath& module) {
  char settingsPath[SettingsPathCapacity];
  if (!GetSettingsPath(module, settingsPath)) return;

  // One buffer serves every value.
  char text[FormatCapacity];
  LoadValue(profile, "CONFIG", "LoopTime", settingsPath, text, &settings.LoopTime);
  LoadValue(profile, "CONFIG", "KeyOnTime", settingsPath, text, &settings.KeyOnTime);
  for (int i = 0; i < KeyCount; ++i)
    LoadValue(profile, "KEYCODE", KeyTable[i].keyName, settingsPath, text, &settings.keyCodes[i]);
}
