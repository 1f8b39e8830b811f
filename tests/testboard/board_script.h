// The scripted test board's script: the attached controllers, the records
// each device delivers and the faults it injects. The format is described
// in README.md beside this file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testboard {

// One buffered record, due a number of milliseconds after DirectInput8Create.
struct ScriptRecord {
  std::uint32_t at;
  std::uint32_t ofs;
  std::uint32_t data;
};

struct ScriptController {
  std::string id;       // the name the script and the trace use
  std::string product;  // tszProductName and tszInstanceName
  int axes = 2;
  std::int32_t pollStatus = 1;  // DI_NOEFFECT, as for a device that needs no polling
  // Attached from appear until disappear (ms after DirectInput8Create).
  std::uint32_t appear = 0;
  std::uint32_t disappear = Forever;

  static constexpr std::uint32_t Forever = 0xFFFFFFFFu;
  bool PresentAt(std::uint32_t t) const { return t >= appear && t < disappear; }
};

// When a fault applies: to every call, to calls first..last of its method on
// its device (1-based), or to calls made in the time window [from, to) after
// DirectInput8Create; a window given by "at T" alone is one-shot.
struct FaultWhen {
  enum Kind { Always, Calls, Window } kind = Always;
  std::uint32_t first = 0, last = 0;
  std::uint32_t from = 0, to = 0;
  bool oneShot = false;
};

struct ScriptFault {
  std::string device;  // "dinput", "keyboard", "mouse" or a controller id
  std::string call;    // e.g. "acquire", "setproperty", "setproperty:range"
  std::int32_t status = static_cast<std::int32_t>(0x80004005u);  // E_FAIL
  FaultWhen when;
  bool used = false;  // one-shot faults that have fired
};

// The device is lost (unplugged) for a while: from a fixed time, or right
// after the first read at or after a time that delivers any record.
struct ScriptLoss {
  std::string device;
  std::uint32_t at = 0;
  std::uint32_t duration = 0;
  bool afterRead = false;
};

struct Script {
  std::vector<ScriptController> controllers;
  // Records per device id, in script order (stable-sorted by time on load).
  std::vector<std::pair<std::string, std::vector<ScriptRecord>>> records;
  std::vector<ScriptFault> faults;
  std::vector<ScriptLoss> losses;

  const std::vector<ScriptRecord>* RecordsFor(const std::string& device) const;
};

// Parses the script text. On an error returns false and describes the first
// bad line in *error.
bool ParseScript(const std::string& text, Script* script, std::string* error);

}  // namespace testboard
