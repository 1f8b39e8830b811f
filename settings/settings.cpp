#include "settings/settings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/module_path.h"
#include "platform/profile_store.h"
#include "platform/shell.h"
#include "settings/module_dir.h"

namespace {

constexpr const char* SettingsFileName = "velmorastine.ini";
constexpr std::size_t FormatCapacity = 255;
constexpr std::int32_t DefaultLoopTime = 100;
constexpr std::int32_t DefaultKeyOnTime = 10;
constexpr std::int32_t LongestHold = 1000;

// Every value with its section and key, in the file's order.
template <class Fields, class Visit>
void ForEachValue(Fields& settings, Visit visit) {
  visit("CONFIG", "LoopTime", settings.LoopTime);
  visit("CONFIG", "KeyOnTime", settings.KeyOnTime);
  for (int i = 0; i < KeyCount; ++i) visit("KEYCODE", KeyTable[i].keyName, settings.keyCodes[i]);
}

// One value in signed decimal, the only form the file is written in.
void WriteValue(ProfileStore& profile, const char* section, const char* key, std::int32_t value,
                const char* path) {
  char text[FormatCapacity];
  FormatText(text, "%d", static_cast<int>(value));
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
  path[0] = '\0';
  char programDir[ProgramDirCapacity];
  if (!GetProgramDir(module, programDir)) return false;

  // programDir holds at most 258 bytes, so the name always fits; a path
  // that would be cut short names no file of the utility.
  const std::size_t dirLength = std::strlen(programDir);
  const std::size_t nameLength = std::strlen(SettingsFileName);
  if (dirLength + nameLength >= SettingsPathCapacity) return false;
  std::memcpy(path, programDir, dirLength);
  std::memcpy(path + dirLength, SettingsFileName, nameLength + 1);
  return true;
}

void LoadSettings(Settings& settings, ProfileStore& profile, ModulePath& module) {
  char path[SettingsPathCapacity];
  if (!GetSettingsPath(module, path)) return;
  // Each value is read with the field's current value as default, kept bit
  // for bit and written straight back, so a missing key is added and a
  // present one rewritten in its plain form.
  ForEachValue(settings, [&](const char* section, const char* key, std::int32_t& field) {
    field = profile.ReadInt(section, key, field, path);
    WriteValue(profile, section, key, field, path);
  });
}

void ReloadSettings(Settings& settings, ProfileStore& profile, ModulePath& module) {
  settings = DefaultSettings();
  LoadSettings(settings, profile, module);
}

void OpenSettingsFile(const Settings& settings, ProfileStore& profile, ModulePath& module,
                      FileShell& shell) {
  char path[SettingsPathCapacity];
  if (!GetSettingsPath(module, path)) return;
  if (!shell.Exists(path)) {
    ForEachValue(settings, [&](const char* section, const char* key, std::int32_t field) {
      WriteValue(profile, section, key, field, path);
    });
  }
  // Whatever the shell answers, the utility runs on: a failure shows nothing.
  shell.Open(path);
}
