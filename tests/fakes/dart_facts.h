// A dart's facts as the feed's tests make them: from the report of a
// press of the button whose key is segment, as the window side gets it.
#pragma once

#include <cstring>

#include "app/handover.h"
#include "face/buttons.h"
#include "fakes/fake_module_path.h"
#include "throws/throw_facts.h"

namespace velmorastine {

inline ThrowFacts FactsFor(const char* segment, DartFate fate = DartFate::Sent,
                           const char* program = "game.exe") {
  const int button = ButtonNamed(segment);
  DartReport dart{button, BoardButtons[button].defaultCode, nullptr, fate};
  dart.time = WallTime{2024, 5, 1, 20, 15, 3, 42, 120};
  dart.program = program;
  const InputReport report = DartToReport(dart, BoardState::Ready);
  FakeModulePath codePage;
  ThrowFacts facts{};
  FactsOf(report, codePage, &facts);
  return facts;
}

}  // namespace velmorastine
