#include "settings/settings.h"

#include <cstring>

#include "base/text_line.h"
#include "keys/virtual_keys.h"
#include "platform/debug_output.h"
#include "platform/file_shell.h"
#include "platform/module_path.h"
#include "platform/profile_store.h"
#include "settings/pacing_values.h"
#include "settings/settings_path.h"
#include "settings/value_text.h"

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

// The text of a key's value, enough to tell a number from a name: a name
// longer than this is no key's, and a number is read by the profile API.
constexpr std::uint32_t KeyTextCapacity = 40;

// A key whose value is a name: true when it named a key (field takes its
// code) or none (field takes the row's built-in code, and the debug output
// says so); either way the file keeps the text. False for a number.
bool ReadKeyName(ProfileStore& profile, const char* path, int row, std::int32_t& field,
                 DebugOutput* debug) {
  char text[KeyTextCapacity];
  profile.ReadString("KEYCODE", KeyTable[row].keyName, "", text, KeyTextCapacity, path);
  const KeyValue value = ReadKeyValue(text, KeyTable[row].defaultCode);
  if (value.kind == KeyValueKind::Number) return false;
  field = value.code;
  if (value.kind == KeyValueKind::Unknown && debug != nullptr) {
    // "velmorastine: T20=Foo names no key; T20 keeps its built-in . (190)"
    TextLine<128> line;
    line << "velmorastine: " << KeyTable[row].keyName << "=" << text << " names no key; "
         << KeyTable[row].keyName << " keeps its built-in ";
    AppendKeyCode(line, value.code);
    line << "\n";
    debug->Write(line.text());
  }
  return true;
}

// Reads every value in the file's order, numbers and keys' names alike;
// with writeBack each number is written straight back, so a missing key is
// added and a present one rewritten in its plain form. A key's name is
// left as the player wrote it.
void ReadValues(Settings& settings, ProfileStore& profile, const char* path, DebugOutput* debug,
                bool writeBack) {
  auto readNumber = [&](const char* section, const char* key, std::int32_t& field) {
    field = profile.ReadInt(section, key, field, path);
    if (writeBack) WriteValue(profile, section, key, field, path);
  };
  // In the order of ForEachValue, which lays out a file written from nothing.
  readNumber("CONFIG", "LoopTime", settings.LoopTime);
  readNumber("CONFIG", "KeyOnTime", settings.KeyOnTime);
  ReadPacingValues(settings, profile, path, debug);  // never written back
  for (int row = 0; row < KeyCount; ++row)
    if (!ReadKeyName(profile, path, row, settings.keyCodes[row], debug))
      readNumber("KEYCODE", KeyTable[row].keyName, settings.keyCodes[row]);
}

}  // namespace

Settings DefaultSettings() {
  Settings settings;
  settings.LoopTime = DefaultLoopTime;
  settings.KeyOnTime = DefaultKeyOnTime;
  settings.SettleTime = DefaultSettleTime;
  settings.ReadOnArrival = DefaultReadOnArrival;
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

void LoadSettings(Settings& settings, ProfileStore& profile, ModulePath& module,
                  DebugOutput* debug) {
  char path[SettingsPathCapacity];
  if (!GetSettingsPath(module, path)) return;
  // Each number is read with the field's current value as default, kept
  // bit for bit and written straight back, so a missing key is added and a
  // present one rewritten in its plain form.
  ReadValues(settings, profile, path, debug, true);
}

void ReloadSettings(Settings& settings, ProfileStore& profile, ModulePath& module, FileShell& files,
                    DebugOutput* debug) {
  settings = DefaultSettings();
  char path[SettingsPathCapacity];
  if (!GetSettingsPath(module, path)) return;
  // A file that exists is only read: another program may be saving it at
  // this moment, and a write-back would mix its lines with ours.
  if (!files.Exists(path)) {
    LoadSettings(settings, profile, module, debug);
    return;
  }
  ReadValues(settings, profile, path, debug, false);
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
