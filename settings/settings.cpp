#include "settings/settings.h"

#include <cstring>

#include "platform/module_path.h"
#include "platform/profile_store.h"
#include "base/text_line.h"
#include "platform/file_shell.h"
#include "settings/settings_path.h"

namespace {

constexpr const char* SettingsFileName = "velmorastine.ini";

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
  TextLine<12> text;  // "-2147483648" and the zero
  text << value;
  profile.WriteString(section, key, text.text(), path);
}

}  // namespace

Settings DefaultSettings() {
  Settings settings;
  settings.LoopTime = DefaultLoopTime;
  settings.KeyOnTime = DefaultKeyOnTime;
  for (int i = 0; i < KeyCount; ++i) settings.keyCodes[i] = KeyTable[i].defaultCode;
  return settings;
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
