#include "app/input_side.h"

#include "app/tray_tip.h"
#include "base/text_line.h"
#include "keys/key_label.h"
#include "settings/settings.h"

namespace velmorastine {

namespace {

// "velmorastine: dartboard lost": the tip's words, and "ready" for a board
// that answers again.
void ReportBoardState(DebugOutput& debug, BoardState boardState) {
  TextLine<128> line;
  line << (boardState == BoardState::Ready ? "velmorastine: dartboard ready" : BoardTip(boardState))
       << "\n";
  debug.Write(line.text());
}

// "velmorastine: T20 -> . (190) [dartsgame.exe]": the segment's key in the
// file, the key sent and its code, the section that served it (none for
// the built-in key); a dart that was not sent says why. A long section
// name is shortened, so that the line keeps its end.
void WriteDartLine(DebugOutput& debug, const DartReport& dart) {
  TextLine<400> line;
  line << "velmorastine: " << BoardButtons[dart.button].keyName << " -> ";
  AppendKeyCode(line, dart.code);
  if (dart.mapSection != nullptr) line << " [" << Shortened(dart.mapSection, 200) << "]";
  switch (dart.fate) {
    case DartFate::Sent:
    case DartFate::NoKey:  // "no key" says it already
      break;
    case DartFate::Paused:
      line << " not sent: paused";
      break;
    case DartFate::BoardWindowInFront:
      line << " not sent: the board window is in front";
      break;
    case DartFate::OwnWindowInFront:
      line << " not sent: velmorastine's own window is in front";
      break;
    case DartFate::SettingsFileInFront:
      line << " not sent: the settings file is in front";
      break;
  }
  line << "\n";
  debug.Write(line.text());
}

}  // namespace

InputSide::InputSide(InputManager& input, Handover& handover, const InputSidePorts& ports)
    : input_(input),
      handover_(handover),
      ports_(ports),
      rules_(&handover.rules.InForce()),
      reportedBoard_(input.boardState) {}

PaceSettings InputSide::Pace() const {
  const Settings& s = rules_->settings;
  return PaceSettings{LoopTimeInForce(s.LoopTime), SettleTimeInForce(s), s.ReadOnArrival != 0};
}

bool InputSide::ServeCommands() {
  const std::uint32_t taken = handover_.commands.TakeAll();
  if (Has(taken, InputCommand::Close)) return true;
  if (Has(taken, InputCommand::DevicesChanged)) {
    input_.DevicesChanged();
    ReportBoardChange();  // a board found, or dropped
  }
  if (Has(taken, InputCommand::PauseChanged)) SetPaused(handover_.commands.WantsPaused());
  return false;
}

// Resuming first reads, still paused, whatever the board queued, so no
// dart of the pause is sent late; a board those reads find gone or back is
// told as any read tells it.
void InputSide::SetPaused(bool paused) {
  if (paused == paused_) return;
  if (!paused) {
    for (int pass = 0; pass < MostResumePasses; ++pass) {
      Poll();
      if (input_.GetFiredButton() < 0) break;
    }
  }
  paused_ = paused;
  ports_.debug.Write(paused_ ? "velmorastine: paused\n" : "velmorastine: resumed\n");
}

BoardState InputSide::Started() {
  reportedBoard_ = input_.boardState;
  if (reportedBoard_ != BoardState::Ready) ReportBoardState(ports_.debug, reportedBoard_);
  return reportedBoard_;
}

HResult InputSide::Poll() {
  const HResult status = input_.Poll();
  ReportBoardChange();
  return status;
}

void InputSide::ReportBoardChange() {
  if (reportedBoard_ == input_.boardState) return;
  reportedBoard_ = input_.boardState;
  ReportBoardState(ports_.debug, reportedBoard_);
  Report(BoardStateReport(reportedBoard_));
}

DartReport InputSide::Judge(std::int32_t button) {
  const ProgramInFront inFront = inFront_.Read(ports_.foreground, ports_.module);
  const ServedKey served =
      ServeKey(rules_->settings, SelectMapChain(rules_->maps, inFront.program), button);
  DartReport dart{button, served.code, ServingSection(served), DartFate::Sent};
  dart.map = served.map;
  dart.hold = served.hold;
  dart.boardWindowInFront = ports_.board.InFront();
  dart.elevatedProgram = inFront.elevated ? inFront.program.exeName : nullptr;
  dart.program = inFront.program.exeName;
  dart.time = ports_.clock.LocalNow();
  if (paused_)
    dart.fate = DartFate::Paused;
  else if (dart.boardWindowInFront)
    dart.fate = DartFate::BoardWindowInFront;
  else if (inFront.ours)
    dart.fate = DartFate::OwnWindowInFront;
  else if (TitleNamesSettingsFile(inFront.program.title))
    dart.fate = DartFate::SettingsFileInFront;
  else if (!CodeSendsKey(dart.code))
    dart.fate = DartFate::NoKey;
  return dart;
}

void InputSide::Tell(const DartReport& dart) {
  if (dart.elevatedProgram != nullptr)
    ReportElevatedOnce(elevated_, dart.elevatedProgram, ports_.debug);
  WriteDartLine(ports_.debug, dart);
  Report(DartToReport(dart, input_.boardState));
}

PlannedStroke InputSide::StrokeOf(const DartReport& dart) const {
  return StrokeForCode(dart.code, dart.hold, ports_.layout);
}

void InputSide::Report(const InputReport& report) {
  bool wake = false;
  handover_.reports.Push(report, &wake);
  if (wake && !ports_.thread.WakeWindow()) handover_.reports.WakeFailed();
}

InputThreadWork::InputThreadWork(InputManager& input, Handover& handover,
                                 const InputSidePorts& ports, InstanceHandle instance,
                                 WindowHandle window)
    : input_(input),
      side_(input, handover, ports),
      loop_(InputLoopPlatform{ports.clock, ports.keys}, side_),
      clock_(ports.clock),
      instance_(instance),
      window_(window) {}

HResult InputThreadWork::Begin() {
  const HResult status = input_.Init(instance_, window_);
  if (status < 0) return status;
  startState_ = side_.Started();
  clock_.BeginPeriod();
  return status;
}

void InputThreadWork::End() {
  clock_.EndPeriod();
  input_.Release();
}

}  // namespace velmorastine
