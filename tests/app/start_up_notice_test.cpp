#include "app/start_up_notice.h"

#include <gtest/gtest.h>

#include <string>

#include "input/input_manager.h"
#include "res/resource.h"

namespace velmorastine {

namespace {

constexpr HResult OutOfMemory = static_cast<HResult>(0x8007000Eu);  // E_OUTOFMEMORY

struct NoticeRow {
  const char* name;
  StartUpStep step;
  Failure failure;
  std::uint16_t what, advice;
  const char* call;
  const char* status;
};

// A failing row shows its name.
void PrintTo(const NoticeRow& row, std::ostream* out) { *out << row.name; }

class StartUpNotices : public ::testing::TestWithParam<NoticeRow> {};

TEST_P(StartUpNotices, SayWhatFailedAndWhatToTry) {
  const NoticeRow& r = GetParam();
  const StartUpNotice notice = StartUpNoticeFor(r.step, r.failure);
  EXPECT_EQ(notice.what, r.what);
  EXPECT_EQ(notice.advice, r.advice);
  EXPECT_STREQ(notice.call, r.call);
  EXPECT_STREQ(notice.status, r.status);
}

const NoticeRow NoticeRows[] = {
    {"AnAllocation", StartUpStep::Allocation, HResultFailure("run record allocation", OutOfMemory),
     IDS_START_FAILED_MEMORY, IDS_START_TRY_MEMORY, "run record allocation", "0x8007000E"},
    {"TheTrayWindow", StartUpStep::TrayWindow, HResultFailure("tray window creation", StatusFail),
     IDS_START_FAILED_TRAY_ICON, IDS_START_TRY_AGAIN, "tray window creation", "0x80004005"},
    // a status of the system's kind reads in decimal
    {"TheTrayWindowsSystemError", StartUpStep::TrayWindow, SystemFailure("CreateWindowExA", 1400),
     IDS_START_FAILED_TRAY_ICON, IDS_START_TRY_AGAIN, "CreateWindowExA", "1400"},
    {"TheThread", StartUpStep::InputThread,
     HResultFailure("input thread start", static_cast<HResult>(0x80070008u)),
     IDS_START_FAILED_INPUT_THREAD, IDS_START_TRY_AGAIN, "input thread start", "0x80070008"},
    {"DirectInputItself", StartUpStep::InputSetUp,
     HResultFailure("DirectInput8Create", static_cast<HResult>(0x80040154u)),
     IDS_START_FAILED_DIRECTINPUT, IDS_START_TRY_AGAIN, "DirectInput8Create", "0x80040154"},
    {"TheKeyboard", StartUpStep::InputSetUp,
     HResultFailure("SetDataFormat", static_cast<HResult>(0x80070057u), KeyboardDevice),
     IDS_START_FAILED_DIRECTINPUT, IDS_START_TRY_AGAIN, "keyboard SetDataFormat", "0x80070057"},
    {"TheMouse", StartUpStep::InputSetUp, HResultFailure("CreateDevice", StatusFail, MouseDevice),
     IDS_START_FAILED_DIRECTINPUT, IDS_START_TRY_AGAIN, "mouse CreateDevice", "0x80004005"},
    // the search lists every controller: no board of its own to plug in
    {"TheSearch", StartUpStep::InputSetUp, HResultFailure("EnumDevices", StatusFail),
     IDS_START_FAILED_DIRECTINPUT, IDS_START_TRY_AGAIN, "EnumDevices", "0x80004005"},
    {"TheBoard", StartUpStep::InputSetUp,
     HResultFailure("SetCooperativeLevel", static_cast<HResult>(0x80070006u), BoardDevice),
     IDS_START_FAILED_DARTBOARD, IDS_START_TRY_BOARD, "board SetCooperativeLevel", "0x80070006"},
    // out of memory is told as such, whatever the step
    {"TheBoardOutOfMemory", StartUpStep::InputSetUp,
     HResultFailure("SetProperty(DIPROP_BUFFERSIZE)", OutOfMemory, BoardDevice),
     IDS_START_FAILED_MEMORY, IDS_START_TRY_MEMORY, "board SetProperty(DIPROP_BUFFERSIZE)",
     "0x8007000E"},
};

INSTANTIATE_TEST_SUITE_P(StartUpNoticeFor, StartUpNotices, ::testing::ValuesIn(NoticeRows),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace

}  // namespace velmorastine
