// The DirectInput 8 operations the input manager uses, as small portable
// interfaces over IDirectInput8A and IDirectInputDevice8A. The Win32
// backend is a thin wrapper; tests use a fake that costs the same.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace velmorastine {

struct Guid {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
};

inline bool operator==(const Guid& a, const Guid& b) {
  if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.data4[i] != b.data4[i]) return false;
  return true;
}

// GUID_SysKeyboard and GUID_SysMouse.
constexpr Guid SysKeyboardGuid = {
    0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr Guid SysMouseGuid = {
    0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// DirectInput values the core passes, under the SDK's numbers (the Win32
// backend checks each against the SDK's own macro).
constexpr std::uint32_t DirectInputVersion = 0x0800;
constexpr std::uint32_t DevClassGameCtrl = 4;  // DI8DEVCLASS_GAMECTRL
constexpr std::uint32_t EnumAttachedOnly = 1;  // DIEDFL_ATTACHEDONLY
constexpr std::uint32_t ObjectTypeAxis = 3;    // DIDFT_AXIS
constexpr std::uint32_t CoopForeground = 6;    // DISCL_NONEXCLUSIVE | DISCL_FOREGROUND
constexpr std::uint32_t CoopBackground = 10;   // DISCL_NONEXCLUSIVE | DISCL_BACKGROUND
constexpr std::uint32_t PropHowDevice = 0;     // DIPH_DEVICE
constexpr std::uint32_t PropHowById = 2;       // DIPH_BYID
constexpr std::uint32_t AxisModeAbsolute = 0;  // DIPROPAXISMODE_ABS
constexpr std::uint32_t AxisModeRelative = 1;  // DIPROPAXISMODE_REL
constexpr int EnumContinue = 1;                // DIENUM_CONTINUE
constexpr int EnumStop = 0;                    // DIENUM_STOP
constexpr HResult StatusFalse = 1;             // S_FALSE, e.g. "already acquired"
constexpr HResult StatusBufferOverflow = 1;    // DI_BUFFEROVERFLOW (== S_FALSE)
constexpr HResult StatusPolledDevice = 2;      // DI_POLLEDDEVICE
constexpr std::uint32_t ReadPeek = 1;          // DIGDD_PEEK: records stay in the buffer

// rgbButtons in DIJOYSTATE2: a board's button n reports at this offset + n.
constexpr std::uint32_t FirstButtonOffset = 48;

// The predefined data formats c_dfDIKeyboard, c_dfDIMouse2, c_dfDIJoystick2.
enum class DataFormat { Keyboard, Mouse2, Joystick2 };

// DIPROP_BUFFERSIZE and DIPROP_AXISMODE, set through a DIPROPDWORD.
enum class DwordProperty { BufferSize, AxisMode };

// What the enumeration callbacks read of DIDEVICEINSTANCEA and
// DIDEVICEOBJECTINSTANCEA.
struct DeviceInstance {
  Guid guidInstance;
  char tszProductName[260];  // MAX_PATH
};
struct DeviceObjectInstance {
  std::uint32_t dwType;
};

// DIENUM_CONTINUE or DIENUM_STOP.
using EnumDevicesCallback = int (*)(const DeviceInstance* instance, void* context);
using EnumObjectsCallback = int (*)(const DeviceObjectInstance* object, void* context);

class InputDevice {
 public:
  virtual HResult SetDataFormat(DataFormat format) = 0;
  virtual HResult SetCooperativeLevel(WindowHandle window, std::uint32_t flags) = 0;
  // DIPROPDWORD: header sizes are the SDK's, filled by the backend.
  virtual HResult SetDwordProperty(DwordProperty property, std::uint32_t how, std::uint32_t object,
                                   std::uint32_t value) = 0;
  // DIPROP_RANGE through a DIPROPRANGE.
  virtual HResult SetRangeProperty(std::uint32_t how, std::uint32_t object, std::int32_t min,
                                   std::int32_t max) = 0;
  virtual HResult EnumObjects(EnumObjectsCallback callback, void* context, std::uint32_t flags) = 0;
  // The event DirectInput sets when the device's state changes (null: no
  // event). Only on a device that is not acquired: an acquired one answers
  // DIERR_ACQUIRED. DI_POLLEDDEVICE: the event is set only by Poll().
  virtual HResult SetEventNotification(EventHandle event) = 0;
  virtual HResult Acquire() = 0;
  virtual HResult Unacquire() = 0;
  virtual HResult Poll() = 0;
  // *count: records asked for on the way in, records delivered on the way
  // out (left untouched by DirectInput when the call fails).
  virtual HResult GetDeviceData(std::uint32_t recordSize, BufferedInputRecord* records,
                                std::uint32_t* count, std::uint32_t flags) = 0;
  // Drops the reference; the object is gone afterwards.
  virtual std::uint32_t Release() = 0;

 protected:
  ~InputDevice() = default;
};

class DirectInput {
 public:
  virtual HResult CreateDevice(const Guid& guid, InputDevice** device) = 0;
  virtual HResult EnumDevices(std::uint32_t deviceType, EnumDevicesCallback callback, void* context,
                              std::uint32_t flags) = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~DirectInput() = default;
};

// DirectInput8Create(instance, version, IID_IDirectInput8A, out, null).
class DirectInputApi {
 public:
  virtual HResult DirectInput8Create(InstanceHandle instance, std::uint32_t version,
                                     DirectInput** directInput) = 0;

 protected:
  ~DirectInputApi() = default;
};

}  // namespace velmorastine
