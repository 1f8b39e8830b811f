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
