#include "settings/value_report.h"

#include "base/text_line.h"
#include "keys/key_label.h"
#include "keys/key_stroke.h"
#include "keys/virtual_keys.h"
#include "platform/debug_output.h"
#include "settings/settings.h"

namespace velmorastine {

namespace {

// The text as found, cut to the problem's room, with its zero.
struct FoundText {
  char text[ProblemFoundCapacity];
};

FoundText FoundOf(const char* text, std::size_t length) {
  FoundText found;
  std::size_t n = 0;
  for (; n < length && n + 1 < sizeof found.text && text[n] != '\0'; ++n) found.text[n] = text[n];
  found.text[n] = '\0';
  return found;
}

bool HasControlCharacter(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (IsControlCharacter(text[i])) return true;
  return false;
}

using UsedText = TextLine<ProblemUsedCapacity>;

// "velmorastine: T20=Foo names no key; T20 keeps its built-in . (190)", and
// for a map "velmorastine: [dartsgame.exe] T20=Foo names no key; T20 passes
// on down the chain". A long section name or value is shortened, so
// that the line keeps its end and its newline.
void ReportNoKey(DebugOutput& debug, const ValuePlace& place, const char* found,
                 std::int32_t builtIn) {
  TextLine<400> line;  // room for the longest section name
  line << "velmorastine: ";
  if (place.inMap) line << "[" << Shortened(place.section, 180) << "] ";
  line << place.key << "=" << Shortened(found, 100) << " names no key; " << place.key;
  if (place.inMap) {
    line << " passes on down the chain";
  } else {
    line << " keeps its built-in ";
    AppendKeyCode(line, builtIn);
  }
  line << "\n";
  debug.Write(line.text());
}

}  // namespace

KeyValue ReadKeyText(const ValuePlace& place, std::int32_t builtIn, const char* text,
                     std::size_t length, bool cut, DebugOutput* debug, SettingsProblems* problems) {
  KeyValue value = ReadKeyValue(text, length, builtIn);
  if (length == 0) return value;
  const FoundText found = FoundOf(text, length);
  if (cut && value.kind != KeyValueKind::Number) value = {KeyValueKind::Unknown, builtIn};
  if (value.kind == KeyValueKind::Unknown) {
    if (debug != nullptr) ReportNoKey(*debug, place, found.text, builtIn);
    if (place.inMap) {
      AddProblem(problems, ProblemKind::MapNoSuchKey, place.section, place.key, found.text,
                 nullptr);
      return value;
    }
    AddKeyProblem(problems, ProblemKind::NoSuchKey, place.section, place.key, found.text, builtIn);
    return value;
  }
  if (value.kind == KeyValueKind::Number && !cut && !NumberKeepsItsBits(text, length)) {
    // Past 32 bits the reading would wrap it into a key the player never
    // wrote: the built-in key holds (a map's passes to [KEYCODE]), and the
    // text stays as written.
    value = {KeyValueKind::Unknown, builtIn};
    if (place.inMap)
      AddProblem(problems, ProblemKind::MapNoSuchKey, place.section, place.key, found.text,
                 nullptr);
    else
      AddKeyProblem(problems, ProblemKind::OutOfRange, place.section, place.key, found.text,
                    builtIn);
    return value;
  }
  if (HasControlCharacter(text, length))
    AddKeyProblem(problems, ProblemKind::ControlCharacters, place.section, place.key, found.text,
                  value.code);
  if (!cut && ShapeOfValue(text, length) == ValueShape::NumberAndText)
    AddKeyProblem(problems, ProblemKind::TextAfterNumber, place.section, place.key, found.text,
                  value.code);
  if (CodeSendsKey(value.code) && !IsKeyboardCode(static_cast<std::uint8_t>(value.code & 0xFF)))
    AddKeyProblem(problems, ProblemKind::NoKeyboardKey, place.section, place.key, found.text,
                  value.code);
  return value;
}

void TellTimingText(const ValuePlace& place, const char* text, std::size_t length, bool cut,
                    std::int32_t used, SettingsProblems* problems) {
  if (length == 0) return;
  const FoundText found = FoundOf(text, length);
  UsedText number;
  number << used;
  const ValueShape shape = ShapeOfValue(text, length);
  if (shape == ValueShape::Other) {
    AddProblem(problems, ProblemKind::NotANumber, place.section, place.key, found.text,
               number.text());
    return;
  }
  if (HasControlCharacter(text, length))
    AddProblem(problems, ProblemKind::ControlCharacters, place.section, place.key, found.text,
               number.text());
  if (!cut && shape == ValueShape::NumberAndText)
    AddProblem(problems, ProblemKind::TextAfterNumber, place.section, place.key, found.text,
               number.text());
}

namespace {

// The value a timing's field holds in force, as the run bounds it.
std::int32_t TimingInForce(Timing timing, std::int32_t value) {
  return static_cast<std::int32_t>(timing == Timing::LoopTime ? LoopTimeInForce(value)
                                                              : HoldInForce(value));
}

bool InRange(Timing timing, std::int32_t value) {
  return value >= 0 && (timing == Timing::LoopTime || value <= MostKeyOnTime);
}

}  // namespace

TimingRead ReadTimingText(const ValuePlace& place, Timing timing, const char* text,
                          std::size_t length, bool cut, std::int32_t number,
                          SettingsProblems* problems) {
  if (length == 0) return TimingRead{number, true};
  const std::int32_t defaultValue = timing == Timing::LoopTime ? DefaultLoopTime : DefaultKeyOnTime;
  const ValueShape shape = ShapeOfValue(text, length);
  TimingRead read{number, true};
  if (shape == ValueShape::Other) {
    read = TimingRead{defaultValue, false};
  } else if (!NumberReadsAsWritten(text, length) || !InRange(timing, number)) {
    // A value it cannot take as written is no value: the default holds
    // until the player mends it, as for a text that is no number.
    read = TimingRead{defaultValue, false};
    const FoundText found = FoundOf(text, length);
    UsedText used;
    used << TimingInForce(timing, read.value);
    AddProblem(problems, ProblemKind::OutOfRange, place.section, place.key, found.text,
               used.text());
  }
  TellTimingText(place, text, length, cut, TimingInForce(timing, read.value), problems);
  return read;
}

}  // namespace velmorastine
