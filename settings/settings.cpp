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

  // The profile API and the shell take paths of up to MAX_PATH (260)
  // characters with the zero: a longer one is cut short or mangled into
  // some other file's name, so it names no file of the utility.
  const std::size_t dirLength = std::strlen(programDir);
  const std::size_t nameLength = std::strlen(SettingsFileName);
  if (dirLength + nameLength > LongestSettingsPath) return false;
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

void ReloadSettings(Settings& settings, ProfileStore& profile, ModulePath& module,
                    FileShell& files) {
  settings = DefaultSettings();
  char path[SettingsPathCapacity];
  if (!GetSettingsPath(module, path)) return;
  // A file that exists is only read: another program may be saving it at
  // this moment, and a write-back would mix its lines with ours.
  if (!files.Exists(path)) {
    LoadSettings(settings, profile, module);
    return;
  }
  ForEachValue(settings, [&](const char* section, const char* key, std::int32_t& field) {
    field = profile.ReadInt(section, key, field, path);
  });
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
