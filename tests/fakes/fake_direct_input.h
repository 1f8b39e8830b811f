// A scriptable DirectInput 8: the system keyboard and mouse, and game
// controllers a test attaches. Every call of the API, of the DirectInput
// object and of each device goes into one ordered log, one line each, such
// as "pad.SetCooperativeLevel(0x2000, 10)". Any call can be made to answer
// a given status by the start of its log line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/direct_input.h"

namespace velmorastine {

class FakeDirectInput;

class FakeInputDevice final : public InputDevice {
 public:
  FakeInputDevice(FakeDirectInput& world, std::string name);

  HResult SetDataFormat(DataFormat format) override;
  HResult SetCooperativeLevel(WindowHandle window, std::uint32_t flags) override;
  HResult SetDwordProperty(DwordProperty property, std::uint32_t how, std::uint32_t object,
                           std::uint32_t value) override;
  HResult SetRangeProperty(std::uint32_t how, std::uint32_t object, std::int32_t min,
                           std::int32_t max) override;
  HResult EnumObjects(EnumObjectsCallback callback, void* context, std::uint32_t flags) override;
  HResult SetEventNotification(EventHandle event) override;
  HResult Acquire() override;
  HResult Unacquire() override;
  HResult Poll() override;
  HResult GetDeviceData(std::uint32_t recordSize, BufferedInputRecord* records,
                        std::uint32_t* count, std::uint32_t flags) override;
  std::uint32_t Release() override;

  const std::string name;
  bool released = false;
  // The buffer the latest GetDeviceData filled.
  const BufferedInputRecord* lastBuffer = nullptr;

 private:
  HResult Call(const char* format, ...) __attribute__((format(printf, 2, 3)));

  FakeDirectInput& world_;
};

class FakeDirectInput final : public DirectInputApi, public DirectInput {
 public:
  FakeDirectInput();
  ~FakeDirectInput();

  // A game controller that EnumDevices reports, in the order attached;
  // "name" stands for it in the log, productName is what DirectInput gives.
  void Attach(const std::string& name, const std::string& productName,
              std::vector<std::uint32_t> axisTypes = {});
  // The controller is unplugged: EnumDevices no longer reports it (its
  // devices answer as scripted, e.g. an Acquire that fails).
  void Detach(const std::string& name);
  // The next call whose log line begins with prefix answers status, for
  // `times` calls (-1: every call). Scripts are used in the order made.
  void Script(const std::string& prefix, HResult status, int times = 1);
  // The records one GetDeviceData of the named device delivers; every read
  // takes the oldest batch (a peek, DIGDD_PEEK, leaves it), a read with no
  // batch delivers none. A read that
  // answers a negative status delivers nothing and leaves the count as it
  // came in, as DirectInput does.
  void QueueRead(const std::string& device, std::vector<BufferedInputRecord> records);
  // A batch of one record.
  void QueueRead(const std::string& device, const BufferedInputRecord& record) {
    QueueRead(device, std::vector<BufferedInputRecord>{record});
  }
  // The latest device created under name, or null.
  FakeInputDevice* Device(const std::string& name) const;
  // Lines of the log that begin with prefix.
  std::vector<std::string> LogLines(const std::string& prefix) const;

  HResult DirectInput8Create(InstanceHandle instance, std::uint32_t version,
                             DirectInput** directInput) override;
  HResult CreateDevice(const Guid& guid, InputDevice** device) override;
  HResult EnumDevices(std::uint32_t deviceType, EnumDevicesCallback callback, void* context,
                      std::uint32_t flags) override;
  std::uint32_t Release() override;

  std::vector<std::string> log;
  // Off: calls are still scripted but not logged, so a pass can be run
  // without the fake allocating.
  bool logging = true;
  int controllersVisited = 0;  // callbacks made by the latest EnumDevices
  bool released = false;

 private:
  friend class FakeInputDevice;

  struct Controller {
    std::string name;
    std::string productName;
    std::vector<std::uint32_t> axisTypes;
    Guid guid;
    bool attached;
  };
  struct ScriptedStatus {
    std::string prefix;
    HResult status;
    int times;
  };
  struct Batch {
    std::string device;
    std::vector<BufferedInputRecord> records;
    bool taken;
  };

  // Logs line and answers its scripted status, or 0.
  HResult Answer(const char* line);
  const Controller* ControllerFor(const Guid& guid) const;
  Batch* NextBatch(const std::string& device);
  HResult Call(const char* format, ...) __attribute__((format(printf, 2, 3)));

  std::vector<Controller> controllers_;
  std::vector<ScriptedStatus> scripts_;
  std::vector<Batch> batches_;
  std::vector<std::unique_ptr<FakeInputDevice>> devices_;
};

// Records for tests.
inline BufferedInputRecord Record(std::uint32_t offset, std::uint32_t data,
                                  std::uint32_t timeStamp = 0) {
  return BufferedInputRecord{offset, data, timeStamp, 0, 0};
}

}  // namespace velmorastine
