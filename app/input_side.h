// The run's half that lives on the input thread: the devices, the pause
// as the thread keeps it, each dart's judgement, its debug line and its
// stroke. It takes the rules and the commands from the hand-over and puts
// a report there for the window side (app/session.h) after every dart and
// every change of the board's state. Nothing here waits for the window
// side.
#pragma once

#include <cstdint>

#include "app/handover.h"
#include "app/input_loop.h"
#include "dart/program_in_front.h"
#include "dart/report.h"
#include "input/input_manager.h"
#include "keys/key_stroke.h"
#include "platform/board_window.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/foreground.h"
#include "platform/input_thread.h"
#include "platform/key_layout.h"
#include "platform/key_sender.h"
#include "platform/module_path.h"

namespace velmorastine {

// The ports the input thread reaches besides the devices.
struct InputSidePorts {
  Clock& clock;
  KeySender& keys;
  KeyLayout& layout;
  Foreground& foreground;
  ModulePath& module;  // the code page the program's names are read in
  BoardWindow& board;  // asked only whether it is in front
  DebugOutput& debug;
  InputThread& thread;  // wakes the window side for the reports
};

// Passes that resuming may take to read what the board queued while the
// menu was open: a dart thrown then, or a held-repeat schedule catching up,
// each takes one pass. About a minute and a half of a held button.
constexpr int MostResumePasses = 256;

class InputSide {
 public:
  InputSide(InputManager& input, Handover& handover, const InputSidePorts& ports);

  // --- What the loop asks (app/input_loop.h) ---
  // Serves the commands raised since the last turn: a device change, a
  // pause or resume; true when the thread is to close.
  bool ServeCommands();
  // Takes the newest rules the window side published (between two darts).
  void TakeNewestRules() { rules_ = &handover_.rules.TakeNewest(); }
  PaceSettings Pace() const;
  // Reads every device; a change of the board's state is written to the
  // debug output and reported.
  HResult Poll();
  std::int32_t GetFiredButton() const { return input_.GetFiredButton(); }
  std::uint32_t NewPressCount() const { return input_.NewPressCount(); }
  BoardPress NewPress(std::uint32_t i) const { return input_.NewPress(i); }
  bool BoardReady() const { return input_.boardState == BoardState::Ready; }
  bool BoardSignals() const { return input_.BoardSignals(); }
  bool HoldingRepeat() const { return input_.HoldingRepeat(); }
  bool Paused() const { return paused_; }

  // What a fired button sends, and whether it is sent: the map of the
  // program in front, the code in force under it, and the dart's fate.
  // Changes nothing. While paused nothing is sent (the board is still read,
  // so nothing waits to be sent at resume); nor with a window of ours in
  // front (the board window would type into itself; the hidden tray
  // window or its menu would start its keyboard menu), nor with the
  // settings file in front in an editor, where it would type into the
  // player's own settings; a code that names no key sends nothing.
  DartReport Judge(std::int32_t button);
  // One line of the debug output, then the dart's report for the window
  // side; a program found to run higher is said once in the debug output.
  void Tell(const DartReport& dart);
  PlannedStroke StrokeOf(const DartReport& dart) const;

  // The board's state as the set-up left it: a board that is not ready
  // is written to the debug output at once; the window side starts from
  // it.
  BoardState Started();

 private:
  void Report(const InputReport& report);
  // Tells of a change of the board's state since it was last told.
  void ReportBoardChange();
  void SetPaused(bool paused);

  InputManager& input_;
  Handover& handover_;
  InputSidePorts ports_;
  const DartRules* rules_;
  bool paused_ = false;
  BoardState reportedBoard_;
  ForegroundReader inFront_;
  ElevatedReports elevated_;
};

// The thread's whole work: set-up, the loop's turns, release.
class InputThreadWork final : public InputWork {
 public:
  InputThreadWork(InputManager& input, Handover& handover, const InputSidePorts& ports,
                  InstanceHandle instance, WindowHandle window);

  HResult Begin() override;
  InputWait Turn(WaitEnd ended) override { return loop_.Turn(ended); }
  void End() override;

  // After Start: the set-up call that failed, when Begin failed; the
  // board's state it left otherwise.
  const Failure& FailedStep() const { return input_.FailedStep(); }
  BoardState StartState() const { return startState_; }

 private:
  InputManager& input_;
  InputSide side_;
  InputLoop<InputSide> loop_;
  Clock& clock_;
  InstanceHandle instance_;
  WindowHandle window_;
  BoardState startState_ = BoardState::None;
};

}  // namespace velmorastine
