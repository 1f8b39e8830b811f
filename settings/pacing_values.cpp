#include "settings/pacing_values.h"

#include "base/text_line.h"
#include "platform/debug_output.h"
#include "settings/section_values.h"
#include "settings/settings_problems.h"

namespace velmorastine {

namespace {

// Room for a value's text: a longer one is no number of either range.
constexpr std::uint32_t ValueTextCapacity = 32;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One value: the file's text, when the key is there, in its range or the
// default with a line such as
// "velmorastine: SettleTime=abc is not a whole number from 0 to 1000; 10 is used".
void ReadOne(SectionValues& values, const char* section, const char* key, std::uint32_t most,
             std::int32_t defaultValue, std::int32_t& field, DebugOutput* debug,
             SettingsProblems* problems) {
  // A key with nothing after its "=" says no more than a missing one.
  char text[ValueTextCapacity];
  values.Text(key, text, ValueTextCapacity);
  if (text[0] == '\0') return;
  if (ReadWholeNumber(text, most, &field)) return;
  field = defaultValue;
  TextLine<12> used;
  used << defaultValue;
  AddProblem(problems, ProblemKind::OutOfRange, section, key, text, used.text());
  if (debug == nullptr) return;
  TextLine<128> line;
  line << "velmorastine: " << key << "=" << text << " is not a whole number from 0 to "
       << static_cast<std::int32_t>(most) << "; " << defaultValue << " is used\n";
  debug->Write(line.text());
}

}  // namespace

bool ReadWholeNumber(const char* text, std::uint32_t most, std::int32_t* value) {
  const char* c = text;
  while (IsBlank(*c)) ++c;
  if (*c == '+') ++c;
  if (*c < '0' || *c > '9') return false;
  std::uint64_t number = 0;
  for (; *c >= '0' && *c <= '9'; ++c) {
    number = number * 10 + static_cast<std::uint64_t>(*c - '0');
    if (number > most) return false;
  }
  while (IsBlank(*c)) ++c;
  if (*c != '\0') return false;
  *value = static_cast<std::int32_t>(number);
  return true;
}

void ReadPacingValues(Settings& settings, SectionValues& config, DebugOutput* debug,
                      SettingsProblems* problems) {
  ReadOne(config, "CONFIG", "SettleTime", static_cast<std::uint32_t>(MostSettleTime),
          DefaultSettleTime, settings.SettleTime, debug, problems);
  ReadOne(config, "CONFIG", "ReadOnArrival", 1, DefaultReadOnArrival, settings.ReadOnArrival, debug,
          problems);
}

void ReadLogValues(Settings& settings, SectionValues& log, DebugOutput* debug,
                   SettingsProblems* problems) {
  ReadOne(log, "LOG", "Throws", 1, DefaultThrows, settings.Throws, debug, problems);
}

}  // namespace velmorastine
