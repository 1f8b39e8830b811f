// DirectInput with the keyboard, the mouse and one board, whose devices
// the caller owns: Init sets them up as it would real ones. Shared by the
// board pass benchmark and the fuzz targets.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/direct_input.h"

namespace velmorastine {

class ThreeDeviceInput final : public DirectInputApi, public DirectInput {
 public:
  ThreeDeviceInput(InputDevice& keyboard, InputDevice& mouse, InputDevice& board)
      : keyboard_(keyboard), mouse_(mouse), board_(board) {}

  HResult DirectInput8Create(InstanceHandle, std::uint32_t, DirectInput** out) override {
    *out = this;
    return StatusOk;
  }
  HResult CreateDevice(const Guid& guid, InputDevice** device) override {
    *device = guid == SysKeyboardGuid ? &keyboard_ : guid == SysMouseGuid ? &mouse_ : &board_;
    return StatusOk;
  }
  HResult EnumDevices(std::uint32_t, EnumDevicesCallback callback, void* context,
                      std::uint32_t) override {
    DeviceInstance instance{};
    std::memcpy(instance.tszProductName, "PC-DARTS", 9);
    callback(&instance, context);
    return StatusOk;
  }
  std::uint32_t Release() override { return 0; }

 private:
  InputDevice& keyboard_;
  InputDevice& mouse_;
  InputDevice& board_;
};

}  // namespace velmorastine
