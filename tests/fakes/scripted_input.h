// The input loop's side as a script: one answer per poll (-1 once the
// script runs out), the settings' strokes, every dart judged kept. The
// poll's own status alternates between success and failure, which the loop
// must ignore. For the fixed pace: it reports no presses and no event.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/input_loop.h"
#include "fakes/fake_loop.h"
#include "fakes/sim_board.h"
#include "keys/key_stroke.h"
#include "settings/settings.h"

namespace velmorastine {

class ScriptedInput {
 public:
  ScriptedInput(SimClock& clock, std::vector<std::int32_t> answers, const Settings& settings,
                KeyLayout& layout)
      : answers_(std::move(answers)), clock_(clock), settings_(settings), layout_(layout) {}

  bool ServeCommands() { return closing_; }
  void TakeNewestRules() {
    if (onRules) onRules();
  }
  PaceSettings Pace() const {
    return PaceSettings{LoopTimeInForce(settings_.LoopTime), SettleTimeInForce(settings_),
                        settings_.ReadOnArrival != 0};
  }
  HResult Poll() {
    answer_ = polls_ < answers_.size() ? answers_[polls_] : -1;
    clock_.Record(LoopEventKind::Poll, answer_);
    return (polls_++ % 2 == 0) ? StatusOk : StatusFail;
  }
  std::int32_t GetFiredButton() const { return answer_; }
  std::uint32_t NewPressCount() const { return 0; }
  BoardPress NewPress(std::uint32_t) const { return {}; }
  bool BoardSignals() const { return false; }
  bool BoardReady() const { return true; }
  bool Paused() const { return false; }
  bool HoldingRepeat() const { return false; }
  DartReport Judge(std::int32_t button) const {
    const std::int32_t code = settings_.keyCodes[button];
    DartReport dart{button, code, nullptr, CodeSendsKey(code) ? DartFate::Sent : DartFate::NoKey};
    dart.hold = settings_.KeyOnTime;
    return dart;
  }
  void Tell(const DartReport& dart) { told.push_back(dart); }
  PlannedStroke StrokeOf(const DartReport& dart) const {
    return StrokeForCode(dart.code, dart.hold, layout_);
  }
  void Close() { closing_ = true; }
  std::size_t polls() const { return polls_; }

  // Runs as the loop takes the newest rules, between two darts.
  std::function<void()> onRules;
  std::vector<DartReport> told;

 private:
  std::vector<std::int32_t> answers_;
  std::size_t polls_ = 0;
  std::int32_t answer_ = -1;
  bool closing_ = false;
  SimClock& clock_;
  const Settings& settings_;
  KeyLayout& layout_;
};

// The input thread over a script, from start until end.
struct ScriptSim {
  ScriptSim(std::uint64_t start, std::uint64_t endAt, std::vector<std::int32_t> answers,
            const Settings& settings)
      : end(endAt), sim(start, {}), input(sim.clock, std::move(answers), settings, sim.layout) {}

  void Run() {
    LoopWork<ScriptedInput> work(sim.clock, sim.keys, input, nullptr);
    sim.thread.Start(work, nullptr, nullptr);
    sim.thread.RunUntil(end);
    input.Close();
    sim.thread.WakeInput();
    sim.thread.Join(0);
  }

  std::uint64_t end;
  LoopSim sim;
  ScriptedInput input;
};

}  // namespace velmorastine
