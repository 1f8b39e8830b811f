// DirectInput 8 behind the portable interfaces of platform/direct_input.h:
// IDirectInput8A and IDirectInputDevice8A wrapped one call per member.
#pragma once

#include "platform/direct_input.h"

namespace velmorastine {

class Win32DirectInputApi final : public DirectInputApi {
 public:
  // On success *directInput owns a new IDirectInput8A; its Release() drops
  // it. On failure *directInput is null.
  HResult DirectInput8Create(InstanceHandle instance, std::uint32_t version,
                             DirectInput** directInput) override;
};

}  // namespace velmorastine
