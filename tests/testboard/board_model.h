// The scripted test board's model: what each device holds and answers at a
// given time, after the script (records, losses, buffer overflow, faults,
// controllers that appear and disappear). Portable: it knows no COM and
// reads no clock; every call is handed the time as milliseconds after the
// first DirectInput8Create. The DLL's COM layer (board_dinput.cpp) checks
// the callers' arguments and traces; the model decides the rest.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "board_script.h"

namespace testboard {

// The DirectInput statuses the model answers, under the SDK's numbers (the
// COM layer checks each against the SDK's macro).
namespace status {
constexpr std::int32_t Ok = 0;
constexpr std::int32_t False = 1;  // S_FALSE, DI_NOEFFECT, DI_BUFFEROVERFLOW
constexpr std::int32_t InvalidParam = static_cast<std::int32_t>(0x80070057u);
constexpr std::int32_t NotAcquired = static_cast<std::int32_t>(0x8007000Cu);
constexpr std::int32_t InputLost = static_cast<std::int32_t>(0x8007001Eu);
constexpr std::int32_t Acquired = static_cast<std::int32_t>(0x800700AAu);
constexpr std::int32_t NotBuffered = static_cast<std::int32_t>(0x80040207u);
constexpr std::int32_t Unplugged = static_cast<std::int32_t>(0x80040209u);
}  // namespace status

// Where the model's own doings go: "Fault", "Drop" and "Lost" lines.
class ModelNotes {
 public:
  virtual void Note(const std::string& device, const char* what, const std::string& text) = 0;

 protected:
  ~ModelNotes() = default;
};

// A buffered record as a device delivers it (DIDEVICEOBJECTDATA's fields).
// The records of one time came in one report: they share its sequence
// number, as Wine's are.
struct BoardRecord {
  std::uint32_t ofs;
  std::uint32_t data;
  std::uint32_t stamp;  // base + the script's time
  std::uint32_t sequence;
};

// The board as a whole: the script, the time base, and the call counts the
// faults go by.
class BoardModel {
 public:
  explicit BoardModel(ModelNotes& notes) : notes_(notes) {}

  // Parses the script; false (with error()) when it has a bad line.
  bool Load(const std::string& text);
  const std::string& error() const { return error_; }
  const Script& script() const { return script_; }

  // Counts one more call of `call` on `device` and returns its number.
  std::uint32_t CountCall(const std::string& device, const char* call);
  // Counts this call and answers whether a fault of the script applies to
  // it at time t; *status is then the fault's status.
  bool Faulted(const std::string& device, const char* call, std::uint32_t t, std::int32_t* status);
  // A property step counts twice: any SetProperty, and this property
  // ("setproperty:<property>"); the first that applies gives the status.
  bool PropertyFaulted(const std::string& device, const char* property, std::uint32_t t,
                       std::int32_t* status);
  // The controllers attached at time t, by index in the script.
  std::vector<std::size_t> PresentControllers(std::uint32_t t) const;

 private:
  ModelNotes& notes_;
  Script script_;
  std::string error_;
  struct CallCount {
    std::string device, call;
    std::uint32_t count;
  };
  std::vector<CallCount> counts_;
};

// One device object: its buffer, its acquisition and its losses. Made
// when the caller creates the device, with its own copy of the records.
class DeviceModel {
 public:
  // id: the script's device; name: how the notes call this object.
  DeviceModel(const BoardModel& board, std::uint32_t base, const std::string& id,
              const std::string& name, ModelNotes& notes);

  // Moves every record that has come due by t into the buffer, as the
  // device would have at the record's time: one that finds the device not
  // acquired, or lost, is dropped; one that finds the buffer full is
  // dropped and the next read reports the overflow.
  void Advance(std::uint32_t t);
  bool Lost(std::uint32_t t) const;

  // The answers of an object that was advanced to t.
  std::int32_t Acquire(std::uint32_t t);
  std::int32_t Unacquire();
  std::int32_t SetDataFormat();
  std::int32_t SetBufferSize(std::uint32_t size);
  std::int32_t SetAxisMode();
  // pollStatus: what Poll answers while acquired.
  std::int32_t Poll(std::uint32_t t, std::int32_t pollStatus) const;
  // Up to `asked` records, oldest first, into *out; taken out of the
  // buffer unless peek. A read that delivers records starts a loss waiting
  // for one.
  std::int32_t Read(std::uint32_t t, std::uint32_t asked, bool peek, std::vector<BoardRecord>* out);
  // SetEventNotification: refused while acquired, as Windows refuses it.
  std::int32_t SetEventNotification() const;

  // The times of this device's records, each once, in order: the times
  // at which a device with an event sets it.
  std::vector<std::uint32_t> RecordTimes() const;
  // Whether the event is set for the records of time t, once the object
  // was advanced to t: only while acquired, never during a loss (an
  // unplugged device sets no event).
  bool SignalsAt(std::uint32_t t) const { return acquired_ && !Lost(t); }

  bool acquired() const { return acquired_; }
  std::uint32_t bufferSize() const { return bufferSize_; }

 private:
  struct Loss {
    std::uint32_t at;  // the script's time, or the read after which it starts
    std::uint32_t duration;
    bool afterRead;
    bool started;  // start is known
    bool applied;  // the device has been knocked out
    std::uint32_t start;
  };

  void ApplyLosses(std::uint32_t t);
  void StartLossAfterRead(std::uint32_t t);

  std::uint32_t base_;
  std::string name_;
  ModelNotes& notes_;
  bool formatSet_ = false;
  bool acquired_ = false;
  bool overflowed_ = false;
  std::uint32_t bufferSize_ = 0;
  std::uint32_t sequence_ = 0;
  std::uint32_t sequenceAt_ = 0;  // the time of the report sequence_ numbers
  std::vector<ScriptRecord> pending_;
  std::size_t next_ = 0;
  std::vector<Loss> losses_;
  std::deque<BoardRecord> queue_;
};

}  // namespace testboard
