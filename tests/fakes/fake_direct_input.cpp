#include "fakes/fake_direct_input.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace velmorastine {

namespace {

constexpr std::size_t LineCapacity = 160;

const char* FormatName(DataFormat format) {
  switch (format) {
    case DataFormat::Keyboard:
      return "Keyboard";
    case DataFormat::Mouse2:
      return "Mouse2";
    case DataFormat::Joystick2:
      return "Joystick2";
  }
  return "?";
}

const char* PropertyName(DwordProperty property) {
  return property == DwordProperty::BufferSize ? "BufferSize" : "AxisMode";
}

// A log line: "device.call", or the call alone for the DirectInput object.
void FormatLine(char* line, std::size_t size, const char* device, const char* format,
                va_list args) {
  int used = device != nullptr ? std::snprintf(line, size, "%s.", device) : 0;
  if (used < 0 || static_cast<std::size_t>(used) >= size) used = 0;
  std::vsnprintf(line + used, size - static_cast<std::size_t>(used), format, args);
}

unsigned long HandleValue(const void* handle) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
}

}  // namespace

// ---- devices ----

FakeInputDevice::FakeInputDevice(FakeDirectInput& world, std::string deviceName)
    : name(std::move(deviceName)), world_(world) {}

HResult FakeInputDevice::Call(const char* format, ...) {
  char line[LineCapacity + 32];
  va_list args;
  va_start(args, format);
  FormatLine(line, sizeof line, name.c_str(), format, args);
  va_end(args);
  if (released) ADD_FAILURE() << "call on a released device: " << line;
  return world_.Answer(line);
}

HResult FakeInputDevice::SetDataFormat(DataFormat format) {
  return Call("SetDataFormat(%s)", FormatName(format));
}

HResult FakeInputDevice::SetCooperativeLevel(WindowHandle window, std::uint32_t flags) {
  return Call("SetCooperativeLevel(%#lx, %u)", HandleValue(window), flags);
}

HResult FakeInputDevice::SetDwordProperty(DwordProperty property, std::uint32_t how,
                                          std::uint32_t object, std::uint32_t value) {
  return Call("SetDwordProperty(%s, %u, %u, %u)", PropertyName(property), how, object, value);
}

HResult FakeInputDevice::SetRangeProperty(std::uint32_t how, std::uint32_t object, std::int32_t min,
                                          std::int32_t max) {
  return Call("SetRangeProperty(%u, %#x, %d, %d)", how, object, min, max);
}

HResult FakeInputDevice::EnumObjects(EnumObjectsCallback callback, void* context,
                                     std::uint32_t flags) {
  const HResult status = Call("EnumObjects(%u)", flags);
  if (status < 0) return status;
  for (const auto& controller : world_.controllers_) {
    if (controller.name != name) continue;
    for (const std::uint32_t type : controller.axisTypes) {
      const DeviceObjectInstance object{type};
      if (callback(&object, context) == EnumStop) break;
    }
  }
  return status;
}

HResult FakeInputDevice::SetEventNotification(EventHandle event) {
  if (event == nullptr) return Call("SetEventNotification(null)");
  return Call("SetEventNotification(%#lx)", HandleValue(event));
}

HResult FakeInputDevice::Acquire() { return Call("Acquire()"); }
HResult FakeInputDevice::Unacquire() { return Call("Unacquire()"); }
HResult FakeInputDevice::Poll() { return Call("Poll()"); }

HResult FakeInputDevice::GetDeviceData(std::uint32_t recordSize, BufferedInputRecord* records,
                                       std::uint32_t* count, std::uint32_t flags) {
  const HResult status = Call("GetDeviceData(%u, %u, %u)", recordSize, *count, flags);
  lastBuffer = records;
  FakeDirectInput::Batch* batch = world_.NextBatch(name);
  // A failed read loses its batch too; a peek leaves it.
  if (batch != nullptr && (flags & ReadPeek) == 0) batch->taken = true;
  if (status < 0) return status;  // count untouched
  std::uint32_t delivered = 0;
  if (batch != nullptr) {
    for (; delivered < batch->records.size() && delivered < *count; ++delivered)
      records[delivered] = batch->records[delivered];
  }
  *count = delivered;
  return status;
}

std::uint32_t FakeInputDevice::Release() {
  Call("Release()");
  released = true;
  return 0;
}

// ---- DirectInput ----

FakeDirectInput::FakeDirectInput() = default;
FakeDirectInput::~FakeDirectInput() = default;

void FakeDirectInput::Attach(const std::string& name, const std::string& productName,
                             std::vector<std::uint32_t> axisTypes) {
  const auto index = static_cast<std::uint32_t>(controllers_.size());
  Guid guid{0xC0DE0000u + index, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  controllers_.push_back(Controller{name, productName, std::move(axisTypes), guid, true});
}

void FakeDirectInput::Detach(const std::string& name) {
  for (auto& controller : controllers_)
    if (controller.name == name) controller.attached = false;
}

void FakeDirectInput::Script(const std::string& prefix, HResult status, int times) {
  scripts_.push_back(ScriptedStatus{prefix, status, times});
}

void FakeDirectInput::QueueRead(const std::string& device,
                                std::vector<BufferedInputRecord> records) {
  batches_.push_back(Batch{device, std::move(records), false});
}

FakeInputDevice* FakeDirectInput::Device(const std::string& name) const {
  for (auto it = devices_.rbegin(); it != devices_.rend(); ++it)
    if ((*it)->name == name) return it->get();
  return nullptr;
}

std::vector<std::string> FakeDirectInput::LogLines(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const auto& line : log)
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  return lines;
}

HResult FakeDirectInput::Answer(const char* line) {
  if (logging) log.emplace_back(line);
  for (auto& script : scripts_) {
    if (script.times == 0) continue;
    if (std::strncmp(line, script.prefix.c_str(), script.prefix.size()) != 0) continue;
    if (script.times > 0) --script.times;
    return script.status;
  }
  return StatusOk;
}

HResult FakeDirectInput::Call(const char* format, ...) {
  char line[LineCapacity];
  va_list args;
  va_start(args, format);
  FormatLine(line, sizeof line, nullptr, format, args);
  va_end(args);
  return Answer(line);
}

const FakeDirectInput::Controller* FakeDirectInput::ControllerFor(const Guid& guid) const {
  for (const auto& controller : controllers_)
    if (controller.guid == guid) return &controller;
  return nullptr;
}

FakeDirectInput::Batch* FakeDirectInput::NextBatch(const std::string& device) {
  for (auto& batch : batches_)
    if (!batch.taken && batch.device == device) return &batch;
  return nullptr;
}

HResult FakeDirectInput::DirectInput8Create(InstanceHandle instance, std::uint32_t version,
                                            DirectInput** directInput) {
  const HResult status = Call("api.DirectInput8Create(%#lx, %#x)", HandleValue(instance), version);
  if (status >= 0) *directInput = this;
  return status;
}

HResult FakeDirectInput::CreateDevice(const Guid& guid, InputDevice** device) {
  std::string name = "unknown";
  if (guid == SysKeyboardGuid) {
    name = "keyboard";
  } else if (guid == SysMouseGuid) {
    name = "mouse";
  } else if (const Controller* controller = ControllerFor(guid)) {
    name = controller->name;
  }
  if (released) ADD_FAILURE() << "CreateDevice on a released DirectInput";
  const HResult status = Call("di.CreateDevice(%s)", name.c_str());
  if (status < 0) return status;  // *device untouched
  devices_.push_back(std::make_unique<FakeInputDevice>(*this, name));
  *device = devices_.back().get();
  return status;
}

HResult FakeDirectInput::EnumDevices(std::uint32_t deviceType, EnumDevicesCallback callback,
                                     void* context, std::uint32_t flags) {
  const HResult status = Call("di.EnumDevices(%u, %u)", deviceType, flags);
  controllersVisited = 0;
  if (status < 0) return status;
  for (const auto& controller : controllers_) {
    if (!controller.attached) continue;
    DeviceInstance instance{};
    instance.guidInstance = controller.guid;
    std::strncpy(instance.tszProductName, controller.productName.c_str(),
                 sizeof instance.tszProductName - 1);
    ++controllersVisited;
    if (callback(&instance, context) == EnumStop) break;
  }
  return status;
}

std::uint32_t FakeDirectInput::Release() {
  if (released) ADD_FAILURE() << "DirectInput released twice";
  Call("di.Release()");
  released = true;
  return 0;
}

}  // namespace velmorastine
