// The input manager on fakes: DirectInput, clock and cursor.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/board_records.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_cursor.h"
#include "fakes/fake_direct_input.h"
#include "input/input_manager.h"

namespace velmorastine {

class InputFixture : public ::testing::Test {
 protected:
  InstanceHandle instance() const { return reinterpret_cast<InstanceHandle>(0x1000); }
  WindowHandle window() const { return reinterpret_cast<WindowHandle>(0x2000); }

  // One board called "pad" with two axes.
  void AttachBoard() { di.Attach("pad", "PC-DARTS", {0x102, 0x202}); }

  // Init, then a clean log for what the test does next.
  void InitAndClearLog() {
    ASSERT_EQ(input->Init(instance(), window()), StatusOk);
    di.log.clear();
  }

  FakeDirectInput di;
  FakeClock clock;
  FakeCursor cursor;
  std::unique_ptr<InputManager> input =
      std::make_unique<InputManager>(InputPlatform{di, clock, cursor});
};

// What looking for a board and setting up one two-axis board "name" passes
// to DirectInput, as at start-up.
inline std::vector<std::string> BoardDiscoveryLog(const std::string& name) {
  return {"di.EnumDevices(4, 1)",
          "di.CreateDevice(" + name + ")",
          name + ".SetDataFormat(Joystick2)",
          name + ".SetCooperativeLevel(0x2000, 10)",
          name + ".EnumObjects(3)",
          name + ".SetRangeProperty(2, 0x102, -1000, 1000)",
          name + ".SetRangeProperty(2, 0x202, -1000, 1000)",
          name + ".SetDwordProperty(AxisMode, 0, 0, 0)",
          name + ".SetDwordProperty(BufferSize, 0, 0, 4096)",
          name + ".Acquire()"};
}

inline std::vector<std::string> Concat(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline std::string Join(const std::vector<std::string>& lines) {
  std::string joined;
  for (const auto& line : lines) joined += line + "\n";
  return joined;
}

// A whole set-up of its own, for tables whose rows each need a fresh one.
struct InputWorld {
  FakeDirectInput di;
  FakeClock clock;
  FakeCursor cursor;
  InputManager input{InputPlatform{di, clock, cursor}};
};

}  // namespace velmorastine
