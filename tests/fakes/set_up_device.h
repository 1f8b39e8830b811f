// A device whose set-up calls all succeed and do nothing: the base of the
// fakes that care only about what is read (the loop's simulated board,
// the bench's replaying one).
#pragma once

#include <cstdint>

#include "platform/direct_input.h"

namespace velmorastine {

class SetUpDevice : public InputDevice {
 public:
  HResult SetDataFormat(DataFormat) override { return StatusOk; }
  HResult SetCooperativeLevel(WindowHandle, std::uint32_t) override { return StatusOk; }
  HResult SetDwordProperty(DwordProperty, std::uint32_t, std::uint32_t, std::uint32_t) override {
    return StatusOk;
  }
  HResult SetRangeProperty(std::uint32_t, std::uint32_t, std::int32_t, std::int32_t) override {
    return StatusOk;
  }
  HResult EnumObjects(EnumObjectsCallback, void*, std::uint32_t) override { return StatusOk; }
  HResult SetEventNotification(EventHandle) override { return StatusOk; }

 protected:
  ~SetUpDevice() = default;
};

}  // namespace velmorastine
