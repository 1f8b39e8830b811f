// The bench's spinning build: idle turns return at once, so the loop spins
// on the clock as a loop that never waits would. Its idle CPU is what the
// product's waiting loop is set against.
#include <windows.h>

#include "main/win32_app.h"
#include "platform/win32/win32_platform.h"

using namespace velmorastine;

namespace {

class SpinningPump final : public MessagePump {
 public:
  explicit SpinningPump(MessagePump& pump) : pump_(pump) {}
  bool Peek(Message* taken) override { return pump_.Peek(taken); }
  void Dispatch() override { pump_.Dispatch(); }
  // Returns at once, telling of the event as a wait would.
  bool WaitForInput(std::uint32_t /*timeoutMs*/, EventHandle event) override {
    return event != nullptr && WaitForSingleObject(static_cast<HANDLE>(event), 0) == WAIT_OBJECT_0;
  }

 private:
  MessagePump& pump_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR /*commandLine*/, int showCommand) {
  Win32MessagePump pump;
  SpinningPump spinning(pump);
  return RunOnWin32(instance, previous, showCommand, spinning);
}
