#include "throws/throw_facts.h"

#include "app/handover.h"
#include "base/text_line.h"
#include "face/buttons.h"
#include "keys/key_label.h"
#include "platform/module_path.h"

namespace velmorastine {

static_assert(ThrowProgramNameBytes == ProgramNameCapacity, "room for the report's whole name");

namespace {

// What each ring scores; the bulls count as 25, the inner one doubled.
struct RingScore {
  bool logged;  // a dart or a control button's press
  Bed bed;
  bool bull;
  std::int32_t multiplier;
};

// In the order of Ring.
constexpr RingScore RingScores[] = {
    {false, Bed::Button, false, 0},      // None
    {true, Bed::SingleInner, false, 1},  // SingleInner
    {true, Bed::Triple, false, 3},       // Treble
    {true, Bed::SingleOuter, false, 1},  // SingleOuter
    {true, Bed::Double, false, 2},       // Double
    {true, Bed::SingleOuter, true, 1},   // SingleBull
    {true, Bed::Double, true, 2},        // DoubleBull
    {true, Bed::Button, false, 0},       // Up
    {true, Bed::Button, false, 0},       // Down
    {true, Bed::Button, false, 0},       // Enter
};
static_assert(sizeof RingScores / sizeof RingScores[0] == static_cast<int>(Ring::Enter) + 1,
              "a score for every ring");

constexpr const char* BedNames[] = {"SingleInner", "SingleOuter", "Double", "Triple", "Button"};
static_assert(sizeof BedNames / sizeof BedNames[0] == static_cast<int>(Bed::Button) + 1,
              "a name for every bed");

// In the order of DartFate.
constexpr const char* FateTexts[] = {
    "sent",
    "not sent: no key",
    "not sent: paused",
    "not sent: the board window is in front",
    "not sent: velmorastine's own window is in front",
    "not sent: the settings file is in front",
};
static_assert(sizeof FateTexts / sizeof FateTexts[0] ==
                  static_cast<int>(DartFate::SettingsFileInFront) + 1,
              "a text for every fate");

}  // namespace

bool FactsOf(const InputReport& report, ModulePath& codePage, ThrowFacts* facts) {
  if (report.kind != InputReportKind::Dart || !IsButton(report.dart.button)) return false;
  const BoardButton& button = BoardButtons[report.dart.button];
  const RingScore& score = RingScores[static_cast<int>(button.place.ring)];
  if (!score.logged) return false;
  ThrowFacts& f = *facts;
  f.time = report.dart.time;
  f.button = report.dart.button;
  CopyText(f.segment, sizeof f.segment, button.keyName);
  f.bed = score.bed;
  f.multiplier = score.multiplier;
  f.number = score.bull ? 25 : score.multiplier == 0 ? 0 : button.place.number;
  f.points = f.number * f.multiplier;
  f.code = report.dart.code;
  KeyLabel(f.code, f.key, sizeof f.key);
  codePage.ToUtf8(report.program, f.program, sizeof f.program);
  if (report.hasSection)
    codePage.ToUtf8(report.section, f.section, sizeof f.section);
  else
    f.section[0] = '\0';
  f.fate = report.dart.fate;
  f.paused = report.dart.fate == DartFate::Paused;
  return true;
}

const char* BedName(Bed bed) { return BedNames[static_cast<int>(bed)]; }

const char* FateText(DartFate fate) { return FateTexts[static_cast<int>(fate)]; }

}  // namespace velmorastine
