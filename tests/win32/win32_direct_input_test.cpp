// The DirectInput adapter against the system's own dinput8 (Wine's under
// the test run): the system keyboard and mouse, and the enumerations.
#include "platform/win32/win32_direct_input.h"

#include <gtest/gtest.h>
#include <windows.h>
// After <windows.h>, whose types it uses.
#include <dinput.h>

#include <cstring>
#include <vector>

#include "platform/win32/win32_platform.h"
#include "test_window.h"

namespace velmorastine {

namespace {

bool SameGuid(const Guid& portable, const GUID& sdk) {
  return std::memcmp(&portable, &sdk, sizeof sdk) == 0;
}

class DirectInputTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(window_.handle(), nullptr);
    ASSERT_EQ(api_.DirectInput8Create(GetModuleHandleA(nullptr), DirectInputVersion, &di_),
              StatusOk);
    ASSERT_NE(di_, nullptr);
  }
  void TearDown() override {
    if (device_ != nullptr) {
      EXPECT_EQ(device_->Release(), 0u) << "the device's last reference";
    }
    if (di_ != nullptr) {
      EXPECT_EQ(di_->Release(), 0u) << "DirectInput's last reference";
    }
  }

  // A device set up as the input manager sets up the keyboard or the mouse.
  void Open(const Guid& guid, DataFormat format, std::uint32_t cooperation) {
    ASSERT_EQ(di_->CreateDevice(guid, &device_), StatusOk);
    ASSERT_NE(device_, nullptr);
    ASSERT_EQ(device_->SetDataFormat(format), StatusOk);
    ASSERT_EQ(device_->SetCooperativeLevel(window_.handle(), cooperation), StatusOk);
    ASSERT_EQ(
        device_->SetDwordProperty(DwordProperty::BufferSize, PropHowDevice, 0, RecordCapacity),
        StatusOk);
  }
  HResult Read(std::uint32_t* count) {
    *count = RecordCapacity;
    return device_->GetDeviceData(sizeof(BufferedInputRecord), records_, count, 0);
  }

  TestWindow window_;
  Win32DirectInputApi api_;
  DirectInput* di_ = nullptr;
  InputDevice* device_ = nullptr;
  BufferedInputRecord records_[RecordCapacity];
};

TEST(DirectInputGuidTest, PortableGuidsAreTheSystemDevices) {
  EXPECT_TRUE(SameGuid(SysKeyboardGuid, GUID_SysKeyboard));
  EXPECT_TRUE(SameGuid(SysMouseGuid, GUID_SysMouse));
}

TEST(DirectInputCreateTest, WrongVersionFailsAndLeavesNull) {
  Win32DirectInputApi api;
  DirectInput* di = reinterpret_cast<DirectInput*>(1);
  EXPECT_LT(api.DirectInput8Create(GetModuleHandleA(nullptr), 0x0100, &di), 0);
  EXPECT_EQ(di, nullptr);
}

TEST_F(DirectInputTest, UnknownDeviceFailsAndLeavesNull) {
  const Guid unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  device_ = reinterpret_cast<InputDevice*>(1);
  EXPECT_LT(di_->CreateDevice(unknown, &device_), 0);
  EXPECT_EQ(device_, nullptr);
}

TEST_F(DirectInputTest, KeyboardInForegroundModeIsSetUpAndAnswers) {
  Open(SysKeyboardGuid, DataFormat::Keyboard, CoopForeground);
  // The hidden test window is not in the foreground: either answer is one
  // the polls handle.
  const HResult acquired = device_->Acquire();
  EXPECT_TRUE(acquired == StatusOk || acquired < 0) << std::hex << acquired;
  std::uint32_t count = 0;
  const HResult read = Read(&count);
  if (acquired == StatusOk) {
    EXPECT_GE(read, 0);
  } else {
    EXPECT_EQ(read, DIERR_NOTACQUIRED);
  }
  EXPECT_GE(device_->Unacquire(), 0);
}

TEST_F(DirectInputTest, MouseTakesRelativeAxesAndAnswers) {
  Open(SysMouseGuid, DataFormat::Mouse2, CoopForeground);
  EXPECT_EQ(device_->SetDwordProperty(DwordProperty::AxisMode, PropHowDevice, 0, AxisModeRelative),
            StatusOk);
  const HResult acquired = device_->Acquire();
  EXPECT_TRUE(acquired == StatusOk || acquired < 0) << std::hex << acquired;
  EXPECT_GE(device_->Unacquire(), 0);
}

TEST_F(DirectInputTest, BackgroundKeyboardAcquiresReadsAndUnacquires) {
  Open(SysKeyboardGuid, DataFormat::Keyboard, CoopBackground);
  ASSERT_EQ(device_->Acquire(), StatusOk);
  EXPECT_EQ(device_->Acquire(), StatusFalse) << "already acquired";
  std::uint32_t count = 0;
  EXPECT_EQ(Read(&count), StatusOk);
  EXPECT_LE(count, RecordCapacity);
  EXPECT_EQ(device_->Unacquire(), StatusOk);
  EXPECT_EQ(Read(&count), DIERR_NOTACQUIRED);
}

TEST_F(DirectInputTest, KeyStrokeArrivesAsPressAndReleaseRecords) {
  Open(SysKeyboardGuid, DataFormat::Keyboard, CoopBackground);
  ASSERT_EQ(device_->Acquire(), StatusOk);
  std::uint32_t count = 0;
  Read(&count);  // drop whatever came before

  // With its scan code: DirectInput names keys by scan code, and Wine's
  // drops a stroke that carries none (as the utility's own strokes do).
  const DWORD before = timeGetTime();
  keybd_event('A', DIK_A, 0, 0);
  keybd_event('A', DIK_A, KEYEVENTF_KEYUP, 0);
  PumpFor(200);
  ASSERT_EQ(Read(&count), StatusOk);

  std::vector<BufferedInputRecord> a;
  for (std::uint32_t i = 0; i < count; ++i)
    if (records_[i].dwOfs == DIK_A) a.push_back(records_[i]);
  ASSERT_EQ(a.size(), 2u) << count << " records";
  EXPECT_EQ(a[0].dwData & 0x80, 0x80u) << "press first";
  EXPECT_EQ(a[1].dwData & 0x80, 0u) << "then release";
  EXPECT_LE(static_cast<Tick>(a[0].dwTimeStamp - before), 2000u) << "on the multimedia clock";
  device_->Unacquire();
}

// Wine's own DirectInput sets the event a device was given as its records
// arrive, and a peek (DIGDD_PEEK) leaves the record for the read.
TEST_F(DirectInputTest, TheEventIsSetAsRecordsArriveAndAPeekLeavesThem) {
  Open(SysKeyboardGuid, DataFormat::Keyboard, CoopBackground);
  Win32BoardSignal signal;
  Win32MessagePump pump;
  ASSERT_EQ(device_->SetEventNotification(signal.Event()), StatusOk);
  ASSERT_EQ(device_->Acquire(), StatusOk);
  std::uint32_t count = 0;
  Read(&count);  // drop whatever came before
  WaitForSingleObject(static_cast<HANDLE>(signal.Event()), 0);

  const DWORD before = timeGetTime();
  keybd_event('A', DIK_A, 0, 0);
  keybd_event('A', DIK_A, KEYEVENTF_KEYUP, 0);
  bool set = false;
  while (!set && timeGetTime() - before < 5000) {
    set = pump.WaitForInput(50, signal.Event());
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  EXPECT_TRUE(set);
  PumpFor(100);  // the release too

  BufferedInputRecord first{};
  std::uint32_t one = 1;
  ASSERT_GE(device_->GetDeviceData(sizeof first, &first, &one, ReadPeek), 0);
  ASSERT_EQ(one, 1u);
  ASSERT_EQ(Read(&count), StatusOk);
  ASSERT_GE(count, 1u);
  EXPECT_EQ(records_[0].dwOfs, first.dwOfs) << "the peek left the record";
  EXPECT_EQ(records_[0].dwTimeStamp, first.dwTimeStamp);
  EXPECT_LE(static_cast<Tick>(first.dwTimeStamp - before), 2000u) << "on the multimedia clock";
  EXPECT_EQ(device_->Unacquire(), StatusOk);
  EXPECT_EQ(device_->SetEventNotification(nullptr), StatusOk) << "taken back before the release";
}

TEST_F(DirectInputTest, ReadIntoTooSmallRecordSizeFails) {
  Open(SysKeyboardGuid, DataFormat::Keyboard, CoopBackground);
  ASSERT_EQ(device_->Acquire(), StatusOk);
  std::uint32_t count = 7;
  EXPECT_LT(device_->GetDeviceData(4, records_, &count, 0), 0);
  device_->Unacquire();
}

// ---------------------------------------------------------- enumerations

struct Seen {
  std::vector<DeviceInstance> devices;
  std::vector<std::uint32_t> objectTypes;
  int answer = EnumContinue;
};

int CountDevice(const DeviceInstance* instance, void* context) {
  auto* seen = static_cast<Seen*>(context);
  seen->devices.push_back(*instance);
  return seen->answer;
}

int CountObject(const DeviceObjectInstance* object, void* context) {
  auto* seen = static_cast<Seen*>(context);
  seen->objectTypes.push_back(object->dwType);
  return seen->answer;
}

TEST_F(DirectInputTest, GameControllerEnumerationAnswers) {
  Seen seen;
  EXPECT_EQ(di_->EnumDevices(DevClassGameCtrl, CountDevice, &seen, EnumAttachedOnly), StatusOk);
  for (const DeviceInstance& device : seen.devices) {
    SCOPED_TRACE(device.tszProductName);
    EXPECT_NE(std::memchr(device.tszProductName, 0, sizeof device.tszProductName), nullptr);
  }
}

TEST_F(DirectInputTest, EnumerationHandsOverTheDeviceAndStopsOnRequest) {
  Seen all;
  ASSERT_EQ(di_->EnumDevices(DI8DEVCLASS_KEYBOARD, CountDevice, &all, EnumAttachedOnly), StatusOk);
  bool keyboard = false;
  for (const DeviceInstance& device : all.devices) {
    if (!SameGuid(device.guidInstance, GUID_SysKeyboard)) continue;
    keyboard = true;
    EXPECT_NE(device.tszProductName[0], '\0');
    EXPECT_NE(std::memchr(device.tszProductName, 0, sizeof device.tszProductName), nullptr);
  }
  EXPECT_TRUE(keyboard) << "the system keyboard with its instance GUID";

  Seen first;
  first.answer = EnumStop;
  ASSERT_EQ(di_->EnumDevices(DI8DEVCLASS_ALL, CountDevice, &first, EnumAttachedOnly), StatusOk);
  EXPECT_EQ(first.devices.size(), 1u);
}

TEST_F(DirectInputTest, AxisEnumerationHandsOverEachAxisType) {
  Open(SysMouseGuid, DataFormat::Mouse2, CoopBackground);
  Seen axes;
  ASSERT_EQ(device_->EnumObjects(CountObject, &axes, ObjectTypeAxis), StatusOk);
  ASSERT_GE(axes.objectTypes.size(), 2u) << "X and Y at least";
  for (std::uint32_t type : axes.objectTypes) {
    SCOPED_TRACE(type);
    EXPECT_NE(type & DIDFT_AXIS, 0u);
    // Addressed by its type, as the board set-up does; a mouse may refuse
    // a range, but the object is found.
    EXPECT_NE(device_->SetRangeProperty(PropHowById, type, -1000, 1000), DIERR_NOTFOUND);
  }

  Seen first;
  first.answer = EnumStop;
  ASSERT_EQ(device_->EnumObjects(CountObject, &first, ObjectTypeAxis), StatusOk);
  EXPECT_EQ(first.objectTypes.size(), 1u);
}

}  // namespace

}  // namespace velmorastine
