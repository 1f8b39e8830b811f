#include "app/failure_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_debug_output.h"

namespace velmorastine {

namespace {

TEST(FailureReport, OneLineNamesTheDeviceTheCallAndTheStatusAsItsCodeReads) {
  struct Row {
    const char* note;
    const char* doing;
    Failure failure;
    const char* line;
  } rows[] = {
      {"an HRESULT in hex, on a device", "start-up failed",
       HResultFailure("SetDataFormat", static_cast<HResult>(0x80070057u), "keyboard"),
       "velmorastine: start-up failed: keyboard SetDataFormat returned 0x80070057\n"},
      {"no device: DirectInput itself, or a step of the run's", "start-up failed",
       HResultFailure("DirectInput8Create", StatusFail),
       "velmorastine: start-up failed: DirectInput8Create returned 0x80004005\n"},
      {"a system error code in decimal", "start with Windows", SystemFailure("RegSetValueExA", 5),
       "velmorastine: start with Windows: RegSetValueExA returned 5\n"},
      {"the largest code stays whole", "start with Windows",
       SystemFailure("RegOpenKeyExA", 0x7FFFFFFFu),
       "velmorastine: start with Windows: RegOpenKeyExA returned 2147483647\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.note);
    FakeDebugOutput debug;
    ReportFailure(debug, row.doing, row.failure);
    EXPECT_EQ(debug.lines, std::vector<std::string>{row.line});
  }
}

TEST(FailureReport, NothingFailedWritesNothing) {
  FakeDebugOutput debug;
  EXPECT_FALSE(NoFailure.failed());
  ReportFailure(debug, "start-up failed", NoFailure);
  EXPECT_TRUE(debug.lines.empty());
}

}  // namespace

}  // namespace velmorastine
