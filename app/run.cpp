#include "app/run.h"

#include <cstddef>
#include <new>

namespace {

constexpr HResult StatusOutOfMemory = static_cast<HResult>(0x8007000Eu);  // E_OUTOFMEMORY

// One line of the debug output, built from parts; a part that does not fit
// is cut.
class DebugLine {
 public:
  DebugLine& operator<<(const char* part) {
    while (*part != '\0' && length_ + 1 < sizeof text_) text_[length_++] = *part++;
    text_[length_] = '\0';
    return *this;
  }
  // A status as 0x and eight hex digits, as the Windows headers spell them.
  DebugLine& operator<<(HResult status) {
    char hex[11] = {'0', 'x'};
    const auto bits = static_cast<std::uint32_t>(status);
    for (int i = 0; i < 8; ++i) hex[2 + i] = "0123456789ABCDEF"[(bits >> (28 - 4 * i)) & 0xF];
    hex[10] = '\0';
    return *this << static_cast<const char*>(hex);
  }
  const char* text() const { return text_; }

 private:
  char text_[128] = {};
  std::size_t length_ = 0;
};

// "velmorastine: start-up failed: keyboard SetDataFormat returned 0x80070057"
void ReportStartUpFailure(DebugOutput& debug, const char* device, const char* step,
                          HResult status) {
  DebugLine line;
  line << "velmorastine: start-up failed: ";
  if (device != nullptr) line << device << " ";
  line << step << " returned " << status << "\n";
  debug.Write(line.text());
}

const char* BoardStateText(std::int32_t state) {
  switch (state) {
    case 0:
      return "velmorastine: dartboard ready\n";
    case 1:
      return "velmorastine: dartboard lost\n";
    default:
      return "velmorastine: no dartboard\n";
  }
}

// The main loop's view of the run: the input object, and the requests the
// tray window noted while it handled the message just dispatched.
class LoopInput {
 public:
  LoopInput(InputManager& input, TrayRequests& requests, DebugOutput& debug)
      : input_(input), requests_(requests), debug_(debug), boardState_(BoardState()) {}

  // A board lost or found again is written to the debug output.
  HResult Poll() {
    const HResult status = input_.Poll();
    if (BoardState() != boardState_) {
      boardState_ = BoardState();
      debug_.Write(BoardStateText(boardState_));
    }
    return status;
  }
  std::int32_t GetFiredButton() const { return input_.GetFiredButton(); }

  void ServeRequests() {
    if (requests_.devicesChanged) requests_.devicesChanged = false;
    if (requests_.reloadSettings) requests_.reloadSettings = false;
    if (requests_.openSettings) requests_.openSettings = false;
  }

 private:
  std::int32_t BoardState() const { return static_cast<std::int32_t>(input_.boardState); }

  InputManager& input_;
  TrayRequests& requests_;
  DebugOutput& debug_;
  std::int32_t boardState_;
};

}  // namespace

int RunUtility(const AppPlatform& p, Settings& settings, InstanceHandle instance,
               InstanceHandle previous, int showCommand) {
  // A second copy leaves before it touches the settings file.
  if (p.guard.AnotherInstanceRuns()) return 0;

  LoadSettings(settings, p.profile, p.module);

  // A window that cannot be made is a failure, never a normal end.
  // Outlives every message the window handles during this run.
  TrayRequests requests{};
  WindowHandle window = nullptr;
  const HResult made = p.window.Create(instance, previous, showCommand, &requests, &window);
  if (made < 0) {
    ReportStartUpFailure(p.debug, nullptr, "tray window creation", made);
    return -1;
  }

  // Allocated once; every poll works inside it.
  InputManager* input = new (std::nothrow) InputManager(p.input);
  if (input == nullptr) {
    ReportStartUpFailure(p.debug, nullptr, "InputManager allocation", StatusOutOfMemory);
    return -1;
  }
  // On a failed set-up the process ends at once; the system reclaims the
  // devices and the window.
  if (input->Init(instance, window) < 0) {
    const SetupFailure& failed = input->FailedStep();
    ReportStartUpFailure(p.debug, failed.device, failed.call, failed.status);
    return -1;
  }

  LoopInput loopInput(*input, requests, p.debug);
  const std::uintptr_t code = RunMainLoop(p.loop, loopInput, settings);

  input->Release();
  delete input;  // runs Release once more, which finds nothing left
  return static_cast<int>(code);
}
