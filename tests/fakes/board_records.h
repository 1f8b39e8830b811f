// What the fakes of DirectInput answer, for every test level that scripts
// them: the failure statuses under the SDK's numbers, and a board's button
// records.
#pragma once

#include <cstdint>

#include "platform/direct_input.h"
#include "platform/types.h"

namespace velmorastine {

constexpr HResult StatusInvalidArg = static_cast<HResult>(0x80070057u);   // E_INVALIDARG
constexpr HResult StatusNotAcquired = static_cast<HResult>(0x8007000Cu);  // DIERR_NOTACQUIRED
constexpr HResult StatusInputLost = static_cast<HResult>(0x8007001Eu);    // DIERR_INPUTLOST
constexpr HResult StatusUnplugged = static_cast<HResult>(0x80040209u);    // DIERR_UNPLUGGED

// A board button's record, as a buffered read delivers it: pressed (the
// high bit of the data) or released, stamped with the board's own time.
inline BufferedInputRecord Press(int button, Tick stamp = 0) {
  return BufferedInputRecord{FirstButtonOffset + static_cast<std::uint32_t>(button), 0x80, stamp, 0,
                             0};
}
inline BufferedInputRecord Lift(int button, Tick stamp = 0) {
  return BufferedInputRecord{FirstButtonOffset + static_cast<std::uint32_t>(button), 0x00, stamp, 0,
                             0};
}

}  // namespace velmorastine
