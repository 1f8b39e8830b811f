#include "board_model.h"

#include <cstdio>

namespace testboard {
namespace {

std::string StatusText(std::int32_t status) {
  char text[12];
  std::snprintf(text, sizeof text, "0x%08lX",
                static_cast<unsigned long>(static_cast<std::uint32_t>(status)));
  return text;
}

}  // namespace

// ---- the board ----------------------------------------------------------------

bool BoardModel::Load(const std::string& text) { return ParseScript(text, &script_, &error_); }

std::uint32_t BoardModel::CountCall(const std::string& device, const char* call) {
  for (auto& c : counts_)
    if (c.device == device && c.call == call) return ++c.count;
  counts_.push_back({device, call, 1});
  return 1;
}

bool BoardModel::Faulted(const std::string& device, const char* call, std::uint32_t t,
                         std::int32_t* status) {
  const std::uint32_t n = CountCall(device, call);
  for (auto& f : script_.faults) {
    if (f.device != device || f.call != call || f.used) continue;
    bool hit = false;
    switch (f.when.kind) {
      case FaultWhen::Always:
        hit = true;
        break;
      case FaultWhen::Calls:
        hit = n >= f.when.first && n <= f.when.last;
        break;
      case FaultWhen::Window:
        hit = t >= f.when.from && t < f.when.to;
        break;
    }
    if (!hit) continue;
    if (f.when.oneShot) f.used = true;
    *status = f.status;
    notes_.Note(device, "Fault",
                std::string("call=") + call + " n=" + std::to_string(n) +
                    " status=" + StatusText(f.status));
    return true;
  }
  return false;
}

bool BoardModel::PropertyFaulted(const std::string& device, const char* property, std::uint32_t t,
                                 std::int32_t* status) {
  const std::string own = std::string("setproperty:") + property;
  const bool any = Faulted(device, "setproperty", t, status);
  std::int32_t ownStatus = 0;
  const bool mine = Faulted(device, own.c_str(), t, &ownStatus);
  if (!any && mine) *status = ownStatus;
  return any || mine;
}

std::vector<std::size_t> BoardModel::PresentControllers(std::uint32_t t) const {
  std::vector<std::size_t> present;
  for (std::size_t i = 0; i < script_.controllers.size(); ++i)
    if (script_.controllers[i].PresentAt(t)) present.push_back(i);
  return present;
}

// ---- one device object ----------------------------------------------------------

DeviceModel::DeviceModel(const BoardModel& board, std::uint32_t base, const std::string& id,
                         const std::string& name, ModelNotes& notes)
    : base_(base), name_(name), notes_(notes) {
  const Script& script = board.script();
  if (const auto* records = script.RecordsFor(id)) pending_ = *records;
  for (const auto& l : script.losses)
    if (l.device == id)
      losses_.push_back({l.at, l.duration, l.afterRead, !l.afterRead, false, l.at});
  // A controller that disappears is unplugged from then on, for good.
  for (const auto& c : script.controllers)
    if (c.id == id && c.disappear != ScriptController::Forever)
      losses_.push_back({c.disappear, ScriptController::Forever, false, true, false, c.disappear});
}

bool DeviceModel::Lost(std::uint32_t t) const {
  for (const Loss& l : losses_)
    if (l.started && t >= l.start && t - l.start < l.duration) return true;
  return false;
}

// A loss that starts by time t knocks the device out: it is no longer
// acquired and its buffered records are gone.
void DeviceModel::ApplyLosses(std::uint32_t t) {
  for (Loss& l : losses_) {
    if (!l.started || l.applied || l.start > t) continue;
    l.applied = true;
    acquired_ = false;
    queue_.clear();
    notes_.Note(name_, "Lost",
                "at=" + std::to_string(base_ + l.start) + " for=" + std::to_string(l.duration));
  }
}

void DeviceModel::StartLossAfterRead(std::uint32_t t) {
  for (Loss& l : losses_) {
    if (l.started || t < l.at) continue;
    l.started = true;
    l.start = t + 1;  // from the next tick on
  }
}

void DeviceModel::Advance(std::uint32_t t) {
  while (next_ < pending_.size() && pending_[next_].at <= t) {
    const ScriptRecord& r = pending_[next_++];
    ApplyLosses(r.at);
    const std::uint32_t stamp = base_ + r.at;
    const char* dropped = nullptr;
    if (Lost(r.at))
      dropped = "lost";
    else if (!acquired_)
      dropped = "unacquired";
    else if (queue_.size() >= bufferSize_)
      dropped = "overflow";
    if (dropped != nullptr) {
      if (queue_.size() >= bufferSize_ && acquired_) overflowed_ = true;
      char data[12];
      std::snprintf(data, sizeof data, "0x%lX", static_cast<unsigned long>(r.data));
      notes_.Note(name_, "Drop",
                  "ofs=" + std::to_string(r.ofs) + " data=" + data +
                      " stamp=" + std::to_string(stamp) + " reason=" + dropped);
      continue;
    }
    if (sequence_ == 0 || sequenceAt_ != r.at) {
      ++sequence_;
      sequenceAt_ = r.at;
    }
    queue_.push_back({r.ofs, r.data, stamp, sequence_});
  }
  ApplyLosses(t);
}

std::int32_t DeviceModel::Acquire(std::uint32_t t) {
  if (!formatSet_) return status::InvalidParam;
  if (Lost(t)) return status::Unplugged;
  if (acquired_) return status::False;  // already acquired
  acquired_ = true;
  return status::Ok;
}

std::int32_t DeviceModel::Unacquire() {
  if (!acquired_) return status::False;  // DI_NOEFFECT
  acquired_ = false;
  return status::Ok;
}

std::int32_t DeviceModel::SetDataFormat() {
  if (acquired_) return status::Acquired;
  formatSet_ = true;
  return status::Ok;
}

std::int32_t DeviceModel::SetBufferSize(std::uint32_t size) {
  if (acquired_) return status::Acquired;
  bufferSize_ = size;
  return status::Ok;
}

std::int32_t DeviceModel::SetAxisMode() { return acquired_ ? status::Acquired : status::Ok; }

std::int32_t DeviceModel::SetEventNotification() const {
  return acquired_ ? status::Acquired : status::Ok;
}

std::vector<std::uint32_t> DeviceModel::RecordTimes() const {
  std::vector<std::uint32_t> times;
  for (const ScriptRecord& r : pending_)
    if (times.empty() || times.back() != r.at) times.push_back(r.at);
  return times;
}

std::int32_t DeviceModel::Poll(std::uint32_t t, std::int32_t pollStatus) const {
  if (Lost(t)) return status::InputLost;
  if (!acquired_) return status::NotAcquired;
  return pollStatus;
}

std::int32_t DeviceModel::Read(std::uint32_t t, std::uint32_t asked, bool peek,
                               std::vector<BoardRecord>* out) {
  out->clear();
  if (bufferSize_ == 0) return status::NotBuffered;
  if (Lost(t)) return status::InputLost;
  if (!acquired_) return status::NotAcquired;
  const std::size_t delivered = asked < queue_.size() ? asked : queue_.size();
  out->assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(delivered));
  if (!peek) queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(delivered));
  const std::int32_t answer = overflowed_ ? status::False : status::Ok;  // DI_BUFFEROVERFLOW
  overflowed_ = false;
  if (delivered > 0) StartLossAfterRead(t);
  return answer;
}

}  // namespace testboard
