#pragma once

namespace velmorastine {

// The single-instance guard: one running copy of the utility at a time.
class InstanceGuard {
 public:
  // CreateMutexA(null, TRUE, "velmorastine Ver0.90"), then GetLastError:
  // true only when the answer is ERROR_ALREADY_EXISTS (183). The handle is
  // never closed; it lives as long as the process.
  virtual bool AnotherInstanceRuns() = 0;

 protected:
  ~InstanceGuard() = default;
};

}  // namespace velmorastine
