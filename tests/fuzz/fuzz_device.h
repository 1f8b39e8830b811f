// A device whose every answer the fuzz input sets: the status of each
// call, the records one read delivers and the count it claims to have
// delivered, which need not be true.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_cursor.h"
#include "fakes/three_device_input.h"
#include "fuzz/fuzz_input.h"
#include "input/input_manager.h"
#include "platform/direct_input.h"

namespace velmorastine {

class FuzzDevice final : public InputDevice {
 public:
  HResult pollStatus = 0;
  HResult acquireStatus = 0;
  HResult readStatus = 0;
  std::vector<BufferedInputRecord> records;  // delivered by the next read
  bool lies = false;
  std::uint32_t claimedCount = 0;  // the count a lying read leaves

  HResult SetDataFormat(DataFormat) override { return 0; }
  HResult SetCooperativeLevel(WindowHandle, std::uint32_t) override { return 0; }
  HResult SetDwordProperty(DwordProperty, std::uint32_t, std::uint32_t, std::uint32_t) override {
    return 0;
  }
  HResult SetRangeProperty(std::uint32_t, std::uint32_t, std::int32_t, std::int32_t) override {
    return 0;
  }
  HResult EnumObjects(EnumObjectsCallback, void*, std::uint32_t) override { return 0; }
  HResult SetEventNotification(EventHandle) override { return 0; }
  HResult Acquire() override { return acquireStatus; }
  HResult Unacquire() override { return 0; }
  HResult Poll() override { return pollStatus; }
  HResult GetDeviceData(std::uint32_t, BufferedInputRecord* buffer, std::uint32_t* count,
                        std::uint32_t) override {
    std::uint32_t delivered = 0;
    for (; delivered < records.size() && delivered < *count; ++delivered)
      buffer[delivered] = records[delivered];
    records.clear();
    *count = lies ? claimedCount : delivered;
    return readStatus;
  }
  std::uint32_t Release() override { return 0; }
};

// A fresh input object on a set clock, set up with the three devices.
struct FuzzWorld {
  FuzzDevice keyboard, mouse, board;
  ThreeDeviceInput di{keyboard, mouse, board};
  FakeClock clock;
  FakeCursor cursor;
  std::unique_ptr<InputManager> input =
      std::make_unique<InputManager>(InputPlatform{di, clock, cursor});

  FuzzWorld() { FUZZ_CHECK(input->Init(nullptr, nullptr) == StatusOk); }
};

}  // namespace velmorastine
