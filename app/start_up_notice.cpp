/*
 * Turns a failed start-up step into the player's notice: the first matching test picks two string
 * ids, then the failed call and its status are added as text.
 */
#include "app/start_up_notice.h"

#include <cstring>

#include "app/failure_report.h"
#include "input/input_manager.h"
#include "res/resource.h"

namespace velmorastine {

namespace {

constexpr std::uint32_t StatusOutOfMemory = 0x8007000Eu;  // E_OUTOFMEMORY

bool OnTheBoard(const Failure& failure) {
  // A failure may carry no device, and strcmp must not be given null.
  return failure.device != nullptr && std::strcmp(failure.device, BoardDevice) == 0;
}

}  // namespace

StartUpNotice StartUpNoticeFor(StartUpStep step, const Failure& failure) {
  StartUpNotice notice{};
  const bool outOfMemory =
      failure.code == Failure::Code::Status && failure.status == StatusOutOfMemory;
  // Tested before the steps, so a TrayWindow failure with status 0x8007000E gets the memory texts,
  // not the tray icon's.
  if (step == StartUpStep::Allocation || outOfMemory) {
    notice.what = IDS_START_FAILED_MEMORY;
    notice.advice = IDS_START_TRY_MEMORY;
  } else if (step == StartUpStep::TrayWindow) {
    notice.what = IDS_START_FAILED_TRAY_ICON;
    notice.advice = IDS_START_TRY_AGAIN;
  } else if (step == StartUpStep::InputThread) {
    notice.what = IDS_START_FAILED_INPUT_THREAD;
    notice.advice = IDS_START_TRY_AGAIN;
  } else if (OnTheBoard(failure)) {
    notice.what = IDS_START_FAILED_DARTBOARD;
    notice.advice = IDS_START_TRY_BOARD;
  } else {
    notice.what = IDS_START_FAILED_DIRECTINPUT;
    notice.advice = IDS_START_TRY_AGAIN;
  }
  // The line has its field's capacity, so overlong text is cut here and the copy loses nothing
  // more.
  TextLine<sizeof notice.call> call;
  AppendFailedCall(call, failure);
  CopyText(notice.call, sizeof notice.call, call.text());
  TextLine<sizeof notice.status> status;
  AppendFailedStatus(status, failure);
  CopyText(notice.status, sizeof notice.status, status.text());
  return notice;
}

}  // namespace velmorastine
