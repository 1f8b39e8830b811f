// What a failed start-up tells the player: what failed, in words, the call
// and its status, and what to try.
#pragma once

#include <cstdint>

#include "platform/failure.h"
#include "platform/start_up_alert.h"

namespace velmorastine {

// The steps of the start-up that can fail, in their order.
enum class StartUpStep : std::uint8_t {
  Allocation,   // a record the run allocates once
  TrayWindow,   // the tray window, which adds the icon
  InputThread,  // the input thread itself
  InputSetUp,   // DirectInput and the devices, which the input thread sets up
};

// The box's texts for the step that failed and its failure: a status of
// E_OUTOFMEMORY tells of the memory whatever the step; a set-up call on the
// board asks for the board to be plugged in again.
StartUpNotice StartUpNoticeFor(StartUpStep step, const Failure& failure);

}  // namespace velmorastine
