// The values in force: poll interval, key hold time, how the board is read
// and the virtual-key code of every button, loaded at start from "velmorastine.ini" and again
// whenever the tray menu asks for a reload.
#pragma once

#include <cstddef>
#include <cstdint>

#include "face/buttons.h"
#include "keys/key_stroke.h"

namespace velmorastine {

class DebugOutput;
class FileShell;
class ModulePath;
class ProfileStore;
struct SettingsProblems;

// The built-in timings, in ms.
constexpr std::int32_t DefaultLoopTime = 100;
constexpr std::int32_t DefaultSettleTime = 10;
// The longest SettleTime read, in ms: 0 to this, whatever LoopTime is.
constexpr std::int32_t MostSettleTime = 1000;
// The board is read as its records arrive (1), or every LoopTime (0).
constexpr std::int32_t DefaultReadOnArrival = 1;
// The throw log writes a row for each dart (1), or nothing (0).
constexpr std::int32_t DefaultThrows = 1;

// The poll interval a LoopTime value gives, in ms: a negative one polls at
// the default 100; 0 or any other value is used as written.
inline std::uint32_t LoopTimeInForce(std::int32_t loopTime) {
  return static_cast<std::uint32_t>(loopTime < 0 ? DefaultLoopTime : loopTime);
}

// The settings file's full path, with the zero.
constexpr std::size_t SettingsPathCapacity = 515;
// The longest full path the utility uses, in bytes without the zero: one
// short of MAX_PATH, the most the profile API and the shell take whole.
constexpr std::size_t LongestSettingsPath = 259;

// Values are kept bit for bit as the profile read returned them; they are
// narrowed where they are used (timings unsigned, key codes by low byte).
// SettleTime, ReadOnArrival and Throws are kept only when they are in their range
// (settings/pacing_values.h).
struct Settings {
  std::int32_t LoopTime;
  std::int32_t KeyOnTime;
  std::int32_t keyCodes[KeyCount];
  // [KEYCODE] gives the button's key: the file holds a number or a key's
  // name for it (a start's write-back that wrote the number counts). False
  // where the built-in key serves: no such key, an empty value, a name no
  // key has, no usable file.
  bool inKeycode[KeyCount];
  // How long after a record's time stamp the poll that reads it comes, in
  // ms, so that the contacts of one dart are read together: 0 to
  // MostSettleTime, longer than LoopTime or not.
  std::int32_t SettleTime;
  std::int32_t ReadOnArrival;  // 1 or 0
  std::int32_t Throws;         // [LOG]: 1 or 0
};

// The settle time the run uses: SettleTime as written, whatever LoopTime
// is; one outside 0 to MostSettleTime, which no read keeps, gives the
// default.
inline std::uint32_t SettleTimeInForce(const Settings& settings) {
  const bool inRange = settings.SettleTime >= 0 && settings.SettleTime <= MostSettleTime;
  return static_cast<std::uint32_t>(inRange ? settings.SettleTime : DefaultSettleTime);
}

// The built-in defaults: LoopTime 100, KeyOnTime 10, SettleTime 10,
// ReadOnArrival 1, Throws 1, the table's codes, none of them from
// [KEYCODE].
Settings DefaultSettings();

// Whether a window's title names the settings file: it holds
// "velmorastine.ini", ASCII letters in any case. A dart then types into
// the player's own settings, so it is not sent.
bool TitleNamesSettingsFile(const char* title);

// The settings file's path, "velmorastine.ini" next to the executable, into
// path (SettingsPathCapacity bytes); a path that is not available gives the
// bare name. False, with path empty, when the executable's path was cut
// short, its directory is too long to keep, or the full path would be longer
// than LongestSettingsPath: the bare name would land in the Windows
// directory and a long one be mangled, so no file is used at all.
bool GetSettingsPath(ModulePath& module, char* path);

// Reads every value from the settings file next to the executable, with the
// current field as default, and writes each straight back in signed
// decimal, so the file always lists all 130 keys. SettleTime,
// ReadOnArrival and [LOG] Throws are only read: a file lists them only
// when the player wrote them. [CONFIG], [LOG] and [KEYCODE] are each read with one call, and each
// value taken from it as the read of that key alone gives it
// (settings/section_values.h). A key's value may also be
// a key's name ("A", "num 5"): it gives that key's code and stays in the
// file as written. The whole value decides whether it is a number or a
// name, blanks and control characters skipped wherever they stand; a value
// that is neither keeps the button's built-in code, stays too, and is told
// in one line of the debug output, when one is given. Without a usable
// path it reads and writes nothing. Each mistake found is added to
// problems, when given (see settings_problems.h), a timing's with the text
// the player wrote before the write-back rewrote it.
void LoadSettings(Settings& settings, ProfileStore& profile, ModulePath& module,
                  DebugOutput* debug = nullptr, SettingsProblems* problems = nullptr);

// The built-in defaults, then every value read from the file, so a key the
// file lost gets its default back, not the value it had before. A file that
// exists is never written (another program may be saving it); a missing one
// is written whole, as LoadSettings does at start-up.
void ReloadSettings(Settings& settings, ProfileStore& profile, ModulePath& module, FileShell& files,
                    DebugOutput* debug = nullptr, SettingsProblems* problems = nullptr);

// Opens the settings file in the user's default program for it. A file
// that is missing is first written with the values in force, as the
// write-back of start-up lays it out. A failed open changes nothing else.
void OpenSettingsFile(const Settings& settings, ProfileStore& profile, ModulePath& module,
                      FileShell& shell);

}  // namespace velmorastine
