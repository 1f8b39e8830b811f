/*
 * Hands rule sets and reports between two threads without locks. The draft, middle and in-force
 * slot numbers stay 0, 1 and 2 in some order, since each side only swaps its own for the middle
 * one. A report's slot is filled before the head passes it, and copied out before the tail does.
 */
#include "app/handover.h"

#include <cstring>

namespace velmorastine {

RulesExchange::RulesExchange() {
  for (DartRules& slot : slots_) {
    slot.settings = DefaultSettings();
    slot.maps.count = 0;
  }
}

void RulesExchange::Publish() {
  const std::uint8_t published = static_cast<std::uint8_t>(draft_ | Fresh);
  draft_ =
      static_cast<std::uint8_t>(middle_.exchange(published, std::memory_order_acq_rel) & Index);
}

const DartRules& RulesExchange::TakeNewest() {
  // Without a fresh set the swap would put an older one back in force.
  if ((middle_.load(std::memory_order_acquire) & Fresh) != 0)
    inForce_ =
        static_cast<std::uint8_t>(middle_.exchange(inForce_, std::memory_order_acq_rel) & Index);
  return slots_[inForce_];
}

bool ReportRing::Push(const InputReport& report, bool* wake) {
  const std::uint32_t head = head_.load(std::memory_order_relaxed);
  const std::uint32_t tail = tail_.load(std::memory_order_acquire);
  // The unsigned difference holds across overflow: head 2 and tail 4294967294 give 4 waiting.
  if (head - tail >= Capacity) {
    dropped_.fetch_add(1, std::memory_order_acq_rel);
    // Still asked for: the window side takes what waits, and sees the
    // drop.
    *wake = !wakeWaiting_.exchange(true);
    return false;
  }
  slots_[head % Capacity] = report;
  head_.store(head + 1);
  *wake = !wakeWaiting_.exchange(true);
  return true;
}

bool ReportRing::Take(InputReport* report) {
  const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
  if (tail == head_.load()) return false;
  *report = slots_[tail % Capacity];
  tail_.store(tail + 1, std::memory_order_release);
  return true;
}

}  // namespace velmorastine
