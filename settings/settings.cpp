#include "settings/settings.h"

#include <cstring>

#include "base/ascii.h"
#include "base/text_line.h"
#include "keys/virtual_keys.h"
#include "platform/debug_output.h"
#include "platform/file_shell.h"
#include "platform/module_path.h"
#include "platform/profile_store.h"
#include "settings/pacing_values.h"
#include "settings/section_values.h"
#include "settings/settings_path.h"
#include "settings/value_report.h"
#include "settings/value_text.h"

namespace velmorastine {

namespace {

constexpr char SettingsFileName[] = "velmorastine.ini";

// Every value with its section and key, in the file's order.
template <class Fields, class Visit>
void ForEachValue(Fields& settings, Visit visit) {
  visit("CONFIG", "LoopTime", settings.LoopTime);
  visit("CONFIG", "KeyOnTime", settings.KeyOnTime);
  for (int i = 0; i < KeyCount; ++i)
    visit("KEYCODE", BoardButtons[i].keyName, settings.keyCodes[i]);
}

// One value in signed decimal, the only form the file is written in; true
// once written.
bool WriteValue(ProfileStore& profile, const char* section, const char* key, std::int32_t value,
                const char* path) {
  TextLine<12> text;  // "-2147483648" and the zero
  text << value;
  return profile.WriteString(section, key, text.text(), path) == 0;
}

// The room a value's text is read into: a longer value is cut, and only a
// number is told from what was read of it.
constexpr std::uint32_t ValueTextCapacity = 1024;

struct ValueRead {
  char text[ValueTextCapacity];
  std::size_t length;
  bool cut;  // the value filled the room: its end was not read
};

ValueRead ReadValueText(SectionValues& section, const char* key) {
  ValueRead value;
  section.Text(key, value.text, ValueTextCapacity);
  value.text[ValueTextCapacity - 1] = '\0';
  value.length = std::strlen(value.text);
  value.cut = value.length >= ValueTextCapacity - 1;
  return value;
}

// A key's value text, read whole: a key's name gives its code and a text
// that is neither a number nor a name the row's built-in code (the debug
// output says so); either way the file keeps the text. A number is left to
// the integer reading. What is wrong with the text is told to problems.
struct KeyRead {
  KeyValueKind kind;
  bool empty;  // no text: a missing key or an empty value
};

KeyRead ReadKeyName(SectionValues& keycode, int row, std::int32_t& field, DebugOutput* debug,
                    SettingsProblems* problems) {
  const ValueRead text = ReadValueText(keycode, BoardButtons[row].keyName);
  const KeyValue value =
      ReadKeyText(ValuePlace{"KEYCODE", BoardButtons[row].keyName, false},
                  BoardButtons[row].defaultCode, text.text, text.length, text.cut, debug, problems);
  if (value.kind != KeyValueKind::Number) field = value.code;
  return KeyRead{value.kind, text.length == 0};
}

// Reads every value in the file's order, numbers and keys' names alike;
// with writeBack each number is written straight back, so a missing key is
// added and a present one rewritten in its plain form. A key's name, and a
// key's text that is neither, is left as the player wrote it. A timing's
// text is read before the number, so a text the write-back rewrites is
// told as the player wrote it. Each section is read whole, [CONFIG] and
// then [KEYCODE], before its values are taken and written back: a
// write-back rewrites its own key's line alone, so a value is what the
// read of that one key would give at its turn.
void ReadValues(Settings& settings, ProfileStore& profile, const char* path, DebugOutput* debug,
                SettingsProblems* problems, bool writeBack) {
  char lines[SectionTextCapacity];
  // True when the number is now in the file: written back, or, without
  // the write-back, read from a text that was there.
  auto readNumber = [&](SectionValues& section, const char* name, const char* key,
                        std::int32_t& field) {
    field = section.Number(key, field);
    return writeBack && WriteValue(profile, name, key, field, path);
  };
  {
    SectionValues config(profile, path, "CONFIG", lines, sizeof lines);
    auto readTiming = [&](const char* key, std::int32_t& field) {
      const ValueRead text = ReadValueText(config, key);
      readNumber(config, "CONFIG", key, field);
      TellTimingText(ValuePlace{"CONFIG", key, false}, text.text, text.length, text.cut, field,
                     problems);
    };
    // In the order of ForEachValue, which lays out a file written from nothing.
    readTiming("LoopTime", settings.LoopTime);
    readTiming("KeyOnTime", settings.KeyOnTime);
    ReadPacingValues(settings, config, debug, problems);  // never written back
  }
  {
    // Its one key read alone: one call, as a read of the section would be.
    SectionValues log(profile, path, "LOG", lines, 0);
    ReadLogValues(settings, log, debug, problems);  // never written back
  }
  SectionValues keycode(profile, path, "KEYCODE", lines, sizeof lines);
  for (int row = 0; row < KeyCount; ++row) {
    const KeyRead key = ReadKeyName(keycode, row, settings.keyCodes[row], debug, problems);
    bool given = key.kind == KeyValueKind::Name;
    if (key.kind == KeyValueKind::Number) {
      const bool written =
          readNumber(keycode, "KEYCODE", BoardButtons[row].keyName, settings.keyCodes[row]);
      given = written || !key.empty;
    }
    settings.inKeycode[row] = given;
  }
}

// The path the settings file cannot have: the folder's path with the
// file's name when the folder is known, else the executable's own path.
void TellUnusablePath(ModulePath& module, SettingsProblems* problems) {
  if (problems == nullptr) return;
  char path[SettingsPathCapacity + sizeof SettingsFileName];
  if (GetProgramDir(module, path)) {
    std::memcpy(path + std::strlen(path), SettingsFileName, sizeof SettingsFileName);
  } else {
    const std::uint32_t length = module.FileName(path, SettingsPathCapacity);
    path[length < SettingsPathCapacity ? length : SettingsPathCapacity - 1] = '\0';
  }
  AddProblem(problems, ProblemKind::PathTooLong, nullptr, nullptr, path, nullptr);
}

}  // namespace

Settings DefaultSettings() {
  Settings settings;
  settings.LoopTime = DefaultLoopTime;
  settings.KeyOnTime = DefaultKeyOnTime;
  settings.SettleTime = DefaultSettleTime;
  settings.ReadOnArrival = DefaultReadOnArrival;
  settings.Throws = DefaultThrows;
  for (int i = 0; i < KeyCount; ++i) {
    settings.keyCodes[i] = BoardButtons[i].defaultCode;
    settings.inKeycode[i] = false;
  }
  return settings;
}

bool TitleNamesSettingsFile(const char* title) {
  return title != nullptr && ContainsAsciiText(title, SettingsFileName);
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

void LoadSettings(Settings& settings, ProfileStore& profile, ModulePath& module, DebugOutput* debug,
                  SettingsProblems* problems) {
  char path[SettingsPathCapacity];
  if (!GetSettingsPath(module, path)) {
    TellUnusablePath(module, problems);
    return;
  }
  // Each number is read with the field's current value as default, kept
  // bit for bit and written straight back, so a missing key is added and a
  // present one rewritten in its plain form.
  ReadValues(settings, profile, path, debug, problems, true);
}

void ReloadSettings(Settings& settings, ProfileStore& profile, ModulePath& module, FileShell& files,
                    DebugOutput* debug, SettingsProblems* problems) {
  settings = DefaultSettings();
  char path[SettingsPathCapacity];
  if (!GetSettingsPath(module, path)) {
    TellUnusablePath(module, problems);
    return;
  }
  // A file that exists is only read: another program may be saving it at
  // this moment, and a write-back would mix its lines with ours.
  if (!files.Exists(path)) {
    LoadSettings(settings, profile, module, debug, problems);
    return;
  }
  ReadValues(settings, profile, path, debug, problems, false);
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

}  // namespace velmorastine
