/*
 * Puts DirectInput 8 behind the portable interfaces, so the core can find game devices, set them
 * up and read them without seeing an SDK type. Control starts in DirectInput8Create, whose object
 * enumerates devices and opens them by GUID; each opened device then takes its format, cooperative
 * level and properties and delivers buffered records. Numbers and statuses cross unconverted,
 * which the compile-time checks make possible, while GUIDs and enumeration records are copied into
 * portable types. Each wrapper owns one COM reference and ends with its own Release().
 */
#include "platform/win32/win32_direct_input.h"

// The order matters: windows.h first, as dinput.h builds on its types; then
// initguid.h, which makes dinput.h define the GUIDs it names here, so the exe
// keeps only those it uses instead of all of dxguid.
// clang-format off
#include <windows.h>
#include <initguid.h>
#include <dinput.h>
// clang-format on

#include <cstddef>
#include <cstring>
#include <new>

namespace velmorastine {

// The core passes these numbers as they stand; each must be the SDK's own.
static_assert(DirectInputVersion == DIRECTINPUT_VERSION, "DIRECTINPUT_VERSION");
static_assert(DevClassGameCtrl == DI8DEVCLASS_GAMECTRL, "DI8DEVCLASS_GAMECTRL");
static_assert(EnumAttachedOnly == DIEDFL_ATTACHEDONLY, "DIEDFL_ATTACHEDONLY");
static_assert(ObjectTypeAxis == DIDFT_AXIS, "DIDFT_AXIS");
static_assert(CoopForeground == (DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), "DISCL foreground");
static_assert(CoopBackground == (DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), "DISCL background");
static_assert(PropHowDevice == DIPH_DEVICE, "DIPH_DEVICE");
static_assert(PropHowById == DIPH_BYID, "DIPH_BYID");
static_assert(AxisModeAbsolute == DIPROPAXISMODE_ABS, "DIPROPAXISMODE_ABS");
static_assert(AxisModeRelative == DIPROPAXISMODE_REL, "DIPROPAXISMODE_REL");
static_assert(EnumContinue == DIENUM_CONTINUE, "DIENUM_CONTINUE");
static_assert(EnumStop == DIENUM_STOP, "DIENUM_STOP");
static_assert(StatusOk == DI_OK, "DI_OK");
static_assert(StatusFalse == S_FALSE, "S_FALSE");
// DI_BUFFEROVERFLOW and S_FALSE are both 1, a success code, so a status of 1 can only be read
// together with the call that gave it: lost records from GetDeviceData, already acquired from
// Acquire.
static_assert(StatusBufferOverflow == DI_BUFFEROVERFLOW, "DI_BUFFEROVERFLOW");
static_assert(StatusFail == E_FAIL, "E_FAIL");
static_assert(StatusPolledDevice == DI_POLLEDDEVICE, "DI_POLLEDDEVICE");
static_assert(ReadPeek == DIGDD_PEEK, "DIGDD_PEEK");
// With the c_dfDIJoystick2 format a record's dwOfs is an offset into DIJOYSTATE2. Six axes (24
// bytes), two sliders (8) and four POVs (16) come first, so button 0 is at 48 and button 5 at 53.
static_assert(FirstButtonOffset == offsetof(DIJOYSTATE2, rgbButtons), "rgbButtons of DIJOYSTATE2");

// Records are read straight into the portable buffer.
static_assert(sizeof(BufferedInputRecord) == sizeof(DIDEVICEOBJECTDATA), "record size");
// Equal size alone would let two swapped 32-bit fields through; GetDeviceData casts the record
// pointer, so each field must also sit at the same offset.
static_assert(offsetof(BufferedInputRecord, dwOfs) == offsetof(DIDEVICEOBJECTDATA, dwOfs) &&
                  offsetof(BufferedInputRecord, dwData) == offsetof(DIDEVICEOBJECTDATA, dwData) &&
                  offsetof(BufferedInputRecord, dwTimeStamp) ==
                      offsetof(DIDEVICEOBJECTDATA, dwTimeStamp) &&
                  offsetof(BufferedInputRecord, dwSequence) ==
                      offsetof(DIDEVICEOBJECTDATA, dwSequence) &&
                  offsetof(BufferedInputRecord, uAppData) == offsetof(DIDEVICEOBJECTDATA, uAppData),
              "record layout");
static_assert(sizeof(Guid) == sizeof(GUID), "GUID size");
// BridgeDevice copies as many bytes as the portable array holds, so a larger array here would read
// past the SDK's name.
static_assert(sizeof(DeviceInstance::tszProductName) == sizeof(DIDEVICEINSTANCEA::tszProductName),
              "product name capacity");
static_assert(sizeof(DeviceObjectInstance::dwType) == sizeof(DIDEVICEOBJECTINSTANCEA::dwType),
              "object type size");

namespace {

// Holds one COM reference and drops it when it goes.
template <class T>
class ComRef {
 public:
  // Takes over the caller's reference without AddRef, so the caller must not release it as well.
  explicit ComRef(T* p) : p_(p) {}
  ~ComRef() { Reset(); }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  T* operator->() const { return p_; }
  // Drops the reference now; the count COM answers.
  ULONG Reset() {
    // The pointer is cleared before Release, so a second Reset, such as the destructor's after an
    // explicit one, finds null and returns 0 instead of releasing twice.
    T* p = p_;
    p_ = nullptr;
    return p != nullptr ? p->Release() : 0;
  }

 private:
  T* p_;
};

GUID ToGuid(const Guid& g) {
  GUID r;
  r.Data1 = g.data1;
  r.Data2 = g.data2;
  r.Data3 = g.data3;
  std::memcpy(r.Data4, g.data4, sizeof r.Data4);
  return r;
}

Guid FromGuid(const GUID& g) {
  Guid r;
  r.data1 = g.Data1;
  r.data2 = g.Data2;
  r.data3 = g.Data3;
  std::memcpy(r.data4, g.Data4, sizeof r.data4);
  return r;
}

// The format chosen here decides what dwOfs means in every record the device later delivers.
const DIDATAFORMAT* FormatOf(DataFormat format) {
  switch (format) {
    case DataFormat::Keyboard:
      return &c_dfDIKeyboard;
    case DataFormat::Mouse2:
      return &c_dfDIMouse2;
    case DataFormat::Joystick2:
      return &c_dfDIJoystick2;
  }
  return nullptr;  // DirectInput answers DIERR_INVALIDPARAM
}

// The enumeration callbacks are stdcall and take the SDK's records; these
// bridges hand the portable callback what it reads of them.
struct DeviceBridge {
  EnumDevicesCallback callback;
  void* context;
};

// The portable record lives on this stack frame, so the callback must copy what it wants to keep.
// Its answer goes back unchanged, which works because EnumContinue and EnumStop equal the SDK's
// values.
BOOL CALLBACK BridgeDevice(LPCDIDEVICEINSTANCEA instance, LPVOID ref) {
  const auto* bridge = static_cast<const DeviceBridge*>(ref);
  DeviceInstance portable;
  portable.guidInstance = FromGuid(instance->guidInstance);
  std::memcpy(portable.tszProductName, instance->tszProductName, sizeof portable.tszProductName);
  return bridge->callback(&portable, bridge->context);
}

struct ObjectBridge {
  EnumObjectsCallback callback;
  void* context;
};

BOOL CALLBACK BridgeObject(LPCDIDEVICEOBJECTINSTANCEA object, LPVOID ref) {
  const auto* bridge = static_cast<const ObjectBridge*>(ref);
  DeviceObjectInstance portable;
  // dwType holds the object's instance number as well as its type, which is what a property call
  // addressed with PropHowById expects as its object.
  portable.dwType = object->dwType;
  return bridge->callback(&portable, bridge->context);
}

// Hands a COM object just created to its wrapper, which owns it from then
// on; without memory for the wrapper the object is released again.
template <class Wrapper, class Interface, class Portable>
HRESULT Wrap(Interface* raw, HRESULT created, Portable** out) {
  auto* wrapper = new (std::nothrow) Wrapper(raw);
  if (wrapper == nullptr) {
    raw->Release();
    return E_OUTOFMEMORY;
  }
  *out = wrapper;
  // The original success status is handed on rather than a plain 0, so a success code with a
  // meaning of its own survives.
  return created;
}

class Win32InputDevice final : public InputDevice {
 public:
  explicit Win32InputDevice(IDirectInputDevice8A* device) : device_(device) {}

  HResult SetDataFormat(DataFormat format) override {
    return device_->SetDataFormat(FormatOf(format));
  }

  HResult SetCooperativeLevel(WindowHandle window, std::uint32_t flags) override {
    return device_->SetCooperativeLevel(static_cast<HWND>(window), flags);
  }

  HResult SetDwordProperty(DwordProperty property, std::uint32_t how, std::uint32_t object,
                           std::uint32_t value) override {
    DIPROPDWORD dword;
    // dwSize covers the whole structure and dwHeaderSize only the header, 20 and 16 bytes here;
    // DirectInput rejects the call if either is wrong.
    dword.diph.dwSize = sizeof(DIPROPDWORD);
    dword.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    dword.diph.dwObj = object;
    dword.diph.dwHow = how;
    dword.dwData = value;
    switch (property) {
      case DwordProperty::BufferSize:
        return device_->SetProperty(DIPROP_BUFFERSIZE, &dword.diph);
      case DwordProperty::AxisMode:
        return device_->SetProperty(DIPROP_AXISMODE, &dword.diph);
    }
    // Reached only by a value outside the enumeration, since both cases return.
    return E_INVALIDARG;
  }

  HResult SetRangeProperty(std::uint32_t how, std::uint32_t object, std::int32_t min,
                           std::int32_t max) override {
    DIPROPRANGE range;
    range.diph.dwSize = sizeof(DIPROPRANGE);
    range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    range.diph.dwObj = object;
    range.diph.dwHow = how;
    range.lMin = min;
    range.lMax = max;
    return device_->SetProperty(DIPROP_RANGE, &range.diph);
  }

  HResult EnumObjects(EnumObjectsCallback callback, void* context, std::uint32_t flags) override {
    // The bridge can live on the stack because EnumObjects makes all its callbacks before it
    // returns.
    ObjectBridge bridge{callback, context};
    return device_->EnumObjects(BridgeObject, &bridge, flags);
  }

  HResult SetEventNotification(EventHandle event) override {
    return device_->SetEventNotification(static_cast<HANDLE>(event));
  }
  HResult Acquire() override { return device_->Acquire(); }
  HResult Unacquire() override { return device_->Unacquire(); }
  HResult Poll() override { return device_->Poll(); }

  HResult GetDeviceData(std::uint32_t recordSize, BufferedInputRecord* records,
                        std::uint32_t* count, std::uint32_t flags) override {
    // On entry *count is the room in records, on return the number delivered: 4096 asked with 3
    // waiting gives 3. After a failure it can still hold 4096, so the status must be checked
    // before the count is used. The local is needed because DWORD and std::uint32_t are distinct
    // types, whose pointers do not convert.
    DWORD delivered = *count;  // DirectInput leaves it alone when it fails
    const HRESULT status = device_->GetDeviceData(
        recordSize, reinterpret_cast<DIDEVICEOBJECTDATA*>(records), &delivered, flags);
    *count = delivered;
    return status;
  }

  std::uint32_t Release() override {
    // The count is taken before the wrapper deletes itself. The wrapper goes whatever count
    // remains, so the caller's pointer is dead after this call.
    const ULONG left = device_.Reset();
    delete this;
    return left;
  }

 private:
  // Private, so outside code can neither delete a wrapper nor put one on the stack; Release()
  // relies on the object having come from new.
  ~Win32InputDevice() = default;
  ComRef<IDirectInputDevice8A> device_;
};

class Win32DirectInput final : public DirectInput {
 public:
  explicit Win32DirectInput(IDirectInput8A* directInput) : directInput_(directInput) {}

  HResult CreateDevice(const Guid& guid, InputDevice** device) override {
    *device = nullptr;
    // *device stays null on every failing path, including the one where Wrap finds no memory.
    IDirectInputDevice8A* raw = nullptr;
    const HRESULT status = directInput_->CreateDevice(ToGuid(guid), &raw, nullptr);
    if (FAILED(status)) return status;
    return Wrap<Win32InputDevice>(raw, status, device);
  }

  HResult EnumDevices(std::uint32_t deviceType, EnumDevicesCallback callback, void* context,
                      std::uint32_t flags) override {
    DeviceBridge bridge{callback, context};
    return directInput_->EnumDevices(deviceType, BridgeDevice, &bridge, flags);
  }

  std::uint32_t Release() override {
    const ULONG left = directInput_.Reset();
    delete this;
    return left;
  }

 private:
  ~Win32DirectInput() = default;
  ComRef<IDirectInput8A> directInput_;
};

}  // namespace

HResult Win32DirectInputApi::DirectInput8Create(InstanceHandle instance, std::uint32_t version,
                                                DirectInput** directInput) {
  *directInput = nullptr;
  IDirectInput8A* raw = nullptr;
  // The leading :: selects the SDK's function; without it the name would mean this member itself.
  const HRESULT status =
      ::DirectInput8Create(static_cast<HINSTANCE>(instance), version, IID_IDirectInput8A,
                           reinterpret_cast<void**>(&raw), nullptr);
  if (FAILED(status)) return status;
  return Wrap<Win32DirectInput>(raw, status, directInput);
}

}  // namespace velmorastine
