#include "app/run.h"

#include <new>

int RunUtility(const AppPlatform& p, Settings& settings, InstanceHandle instance,
               InstanceHandle previous, int showCommand) {
  // A second copy leaves before it touches the settings file.
  if (p.guard.AnotherInstanceRuns()) return 0;

  LoadSettings(settings, p.profile, p.module);

  // A window that cannot be made is a failure, never a normal end.
  WindowHandle window = nullptr;
  if (p.window.Create(instance, previous, showCommand, &window) < 0) return -1;

  // Allocated once; every poll works inside it.
  InputManager* input = new (std::nothrow) InputManager(p.input);
  if (input == nullptr) return -1;
  // On a failed set-up the process ends at once; the system reclaims the
  // devices and the window.
  if (input->Init(instance, window) < 0) return -1;

  const std::uintptr_t code = RunMainLoop(p.loop, *input, settings);

  input->Release();
  delete input;  // runs Release once more, which finds nothing left
  return static_cast<int>(code);
}
