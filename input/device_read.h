// The one buffered read that every device pass makes into the shared
// record buffer.
#pragma once

#include <cstdint>

#include "platform/direct_input.h"
#include "platform/types.h"

namespace velmorastine {

// Asks the device for up to RecordCapacity records, oldest first, taken out
// of its buffer. *delivered is how many records of buffer this read made
// valid: the count that comes back, but 0 when the call failed, since
// DirectInput then leaves the count as it went in and the buffer still holds
// an earlier pass's records. A count above the capacity is never trusted
// past the buffer's end.
inline HResult ReadDeviceData(InputDevice& device, BufferedInputRecord* buffer,
                              std::uint32_t* delivered) {
  std::uint32_t count = RecordCapacity;
  const HResult status = device.GetDeviceData(sizeof(BufferedInputRecord), buffer, &count, 0);
  if (status < 0) count = 0;
  *delivered = count < RecordCapacity ? count : RecordCapacity;
  return status;
}

}  // namespace velmorastine
