// The whole run on the loop's simulation: RunUtility over a queue of
// posted and sent messages (menu commands, device changes, slow handlers),
// boards that come and go, refuse to be acquired and deliver records, and
// the simulated clock. Checked at every step:
// - at most one key stroke per poll;
// - no key stroke while no board is ready;
// - a due poll waits for at most one posted message's handling (and the
//   sent messages handled inside that one peek);
// - every device and DirectInput itself are released by the end.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/run.h"
#include "fakes/fake_board_display.h"
#include "fakes/fake_cursor.h"
#include "fakes/fake_file_shell.h"
#include "fakes/fake_foreground.h"
#include "fakes/fake_loop.h"
#include "fakes/fake_module_path.h"
#include "fakes/fake_profile_store.h"
#include "fakes/fake_run_at_logon.h"
#include "fakes/fake_tray_notices.h"
#include "fakes/fake_tray_tip.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr std::uint32_t WmCommand = 0x0111;
constexpr std::uint32_t WmDeviceChange = 0x0219;
constexpr std::uint32_t WmEffect = 0x8000;  // + the index of an effect on the boards
constexpr std::uintptr_t OpenItem = 40003;
constexpr std::uintptr_t ReloadItem = 40004;
constexpr int Slots = 3;

constexpr HResult InputLost = static_cast<HResult>(0x8007001Eu);    // DIERR_INPUTLOST
constexpr HResult NotAcquired = static_cast<HResult>(0x8007000Cu);  // DIERR_NOTACQUIRED
constexpr HResult Unplugged = static_cast<HResult>(0x80070419u);    // DIERR_UNPLUGGED
constexpr HResult OtherHolds = static_cast<HResult>(0x80070005u);   // DIERR_OTHERAPPHASPRIO

// One controller as the system sees it: attached or not, whether it lets
// itself be acquired, and the records it has for whoever reads it.
struct Slot {
  const char* product = "PC-DARTS";
  bool attached = false;
  bool refusesAcquire = false;
  std::vector<BufferedInputRecord> pending;
};

// What the checks keep of the run, on the unwrapped 64-bit clock.
struct Log {
  struct Handled {
    std::uint64_t begin, end;
    bool sent;
  };
  std::vector<std::uint64_t> polls;  // each poll's keyboard read
  std::vector<std::size_t> strokePolls;
  std::vector<std::uint64_t> keyDowns, keyUps;
  std::vector<Handled> handled;
};

// A device object. The keyboard's read marks each poll; a board object
// reads its slot, and is unplugged for good once the slot is detached.
class Device final : public InputDevice {
 public:
  Device(std::vector<Slot>& slots, SimClock& clock, Log& log, int slot)
      : slot(slot), slots_(slots), clock_(clock), log_(log) {}

  HResult SetDataFormat(DataFormat) override { return Use(); }
  HResult SetCooperativeLevel(WindowHandle, std::uint32_t) override { return Use(); }
  HResult SetDwordProperty(DwordProperty, std::uint32_t, std::uint32_t, std::uint32_t) override {
    return Use();
  }
  HResult SetRangeProperty(std::uint32_t, std::uint32_t, std::int32_t, std::int32_t) override {
    return Use();
  }
  HResult EnumObjects(EnumObjectsCallback, void*, std::uint32_t) override { return Use(); }
  HResult SetEventNotification(EventHandle) override { return Use(); }
  HResult Acquire() override {
    Use();
    if (slot < 0) return StatusOk;
    if (gone) return Unplugged;
    if (slots_[slot].refusesAcquire) return OtherHolds;
    if (acquired) return StatusFalse;
    acquired = true;
    return StatusOk;
  }
  HResult Unacquire() override {
    acquired = false;
    return Use();
  }
  HResult Poll() override {
    Use();
    if (slot < 0) return StatusFalse;
    if (gone) return InputLost;
    return acquired ? StatusFalse : NotAcquired;
  }
  HResult GetDeviceData(std::uint32_t, BufferedInputRecord* buffer, std::uint32_t* count,
                        std::uint32_t) override {
    Use();
    if (slot < 0) {
      if (slot == KeyboardSlot) log_.polls.push_back(clock_.time);
      *count = 0;
      return StatusOk;
    }
    if (gone) return InputLost;
    if (!acquired) return NotAcquired;
    std::vector<BufferedInputRecord>& pending = slots_[slot].pending;
    std::uint32_t n = 0;
    for (; n < pending.size() && n < *count; ++n) buffer[n] = pending[n];
    pending.erase(pending.begin(), pending.begin() + n);
    *count = n;
    readInPoll = log_.polls.size();
    return StatusOk;
  }
  std::uint32_t Release() override {
    FUZZ_CHECK(!released);
    released = true;
    acquired = false;
    return 0;
  }

  static constexpr int KeyboardSlot = -1;
  static constexpr int MouseSlot = -2;
  const int slot;
  bool released = false;
  bool acquired = false;
  bool gone = false;
  std::size_t readInPoll = 0;  // the poll that read it last

 private:
  HResult Use() const {
    FUZZ_CHECK(!released);  // nothing is called on a released object
    return StatusOk;
  }

  std::vector<Slot>& slots_;
  SimClock& clock_;
  Log& log_;
};

class HotPlugInput final : public DirectInputApi, public DirectInput {
 public:
  HotPlugInput(std::vector<Slot>& slots, SimClock& clock, Log& log)
      : slots_(slots), clock_(clock), log_(log) {}

  HResult DirectInput8Create(InstanceHandle, std::uint32_t, DirectInput** out) override {
    ++creates;
    *out = this;
    return StatusOk;
  }
  HResult CreateDevice(const Guid& guid, InputDevice** device) override {
    const int slot = guid == SysKeyboardGuid ? Device::KeyboardSlot
                     : guid == SysMouseGuid  ? Device::MouseSlot
                                             : static_cast<int>(guid.data1);
    if (slot >= 0 && (slot >= static_cast<int>(slots_.size()) || !slots_[slot].attached))
      return Unplugged;
    devices.push_back(std::make_unique<Device>(slots_, clock_, log_, slot));
    *device = devices.back().get();
    return StatusOk;
  }
  HResult EnumDevices(std::uint32_t, EnumDevicesCallback callback, void* context,
                      std::uint32_t) override {
    for (std::size_t s = 0; s < slots_.size(); ++s) {
      if (!slots_[s].attached) continue;
      DeviceInstance instance{};
      instance.guidInstance.data1 = static_cast<std::uint32_t>(s);
      std::strncpy(instance.tszProductName, slots_[s].product, sizeof instance.tszProductName - 1);
      if (callback(&instance, context) == EnumStop) break;
    }
    return StatusOk;
  }
  std::uint32_t Release() override {
    ++releases;
    return 0;
  }

  // A board plugged in or pulled out: the objects of a pulled one are
  // unplugged for good, as DirectInput's are.
  void Toggle(std::size_t s) {
    slots_[s].attached = !slots_[s].attached;
    if (slots_[s].attached) return;
    slots_[s].pending.clear();
    for (auto& d : devices)
      if (d->slot == static_cast<int>(s)) d->gone = true;
  }

  std::vector<std::unique_ptr<Device>> devices;
  int creates = 0;
  int releases = 0;

 private:
  std::vector<Slot>& slots_;
  SimClock& clock_;
  Log& log_;
};

class Guard final : public InstanceGuard {
 public:
  bool AnotherInstanceRuns() override { return false; }
};

// The window hands out the requests record its messages note.
class Window final : public WindowSetup {
 public:
  HResult Create(InstanceHandle, InstanceHandle, int, TrayRequests* noted,
                 WindowHandle* out) override {
    requests = noted;
    *out = reinterpret_cast<WindowHandle>(0x2000);
    return StatusOk;
  }
  void Destroy(WindowHandle) override {}
  TrayRequests* requests = nullptr;
};

// Follows the board state the run reports on each change; other lines
// (each dart's, say) leave it.
class StateLines final : public DebugOutput {
 public:
  void Write(const char* text) override {
    if (std::strstr(text, "dartboard") == nullptr) return;
    ready = std::strstr(text, "dartboard ready") != nullptr;
  }
  bool ready = true;  // the window starts with the ready tip, unreported
};

// Checks each stroke as it is sent, then hands it to the simulation.
class CheckingKeys final : public KeySender {
 public:
  CheckingKeys(KeySender& keys, SimClock& clock, Log& log, const StateLines& state,
               const HotPlugInput& di)
      : keys_(keys), clock_(clock), log_(log), state_(state), di_(di) {}

  void KeyDown(const KeyStroke& stroke) override {
    FUZZ_CHECK(!log_.polls.empty());
    const std::size_t poll = log_.polls.size();
    FUZZ_CHECK(log_.strokePolls.empty() || log_.strokePolls.back() != poll);
    log_.strokePolls.push_back(poll);
    FUZZ_CHECK(state_.ready);
    // The stroke comes from a board read in this very poll, live and acquired.
    bool fromLiveBoard = false;
    for (const auto& d : di_.devices)
      if (d->slot >= 0 && d->readInPoll == poll && !d->released && !d->gone && d->acquired)
        fromLiveBoard = true;
    FUZZ_CHECK(fromLiveBoard);
    log_.keyDowns.push_back(clock_.time);
    keys_.KeyDown(stroke);
  }
  void KeyUp(const KeyStroke& stroke) override {
    log_.keyUps.push_back(clock_.time);
    keys_.KeyUp(stroke);
  }

 private:
  KeySender& keys_;
  SimClock& clock_;
  Log& log_;
  const StateLines& state_;
  const HotPlugInput& di_;
};

// What a message does to the boards when it is handled.
struct Effect {
  std::uint8_t kind;
  std::uint8_t slot;
  std::uint8_t button;
};

// A due poll waits for one posted message at most: every poll after the
// first came by the time the pace was due or the last message begun before
// then ended, with at most one posted message begun after it was due. The
// pace counts from the poll, or from the key-down of its stroke but not
// before the key-up; a turn's clock readings come on top.
void CheckPace(const Log& log, std::uint32_t loopTime) {
  constexpr std::uint64_t Slack = 8;
  std::size_t stroke = 0, message = 0;
  for (std::size_t k = 1; k < log.polls.size(); ++k) {
    std::uint64_t due = log.polls[k - 1] + loopTime + 1;
    if (stroke < log.strokePolls.size() && log.strokePolls[stroke] == k) {
      due = log.keyDowns[stroke] + loopTime + 1;
      if (stroke < log.keyUps.size() && log.keyUps[stroke] > due) due = log.keyUps[stroke];
      ++stroke;
    }
    std::uint64_t lastEnd = 0;
    int postedAfterDue = 0;
    for (; message < log.handled.size() && log.handled[message].begin < log.polls[k]; ++message) {
      const Log::Handled& h = log.handled[message];
      if (h.end > lastEnd) lastEnd = h.end;
      if (h.begin >= due && !h.sent) ++postedAfterDue;
    }
    FUZZ_CHECK(postedAfterDue <= 1);
    FUZZ_CHECK(log.polls[k] <= (lastEnd > due ? lastEnd : due) + Slack);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);

  const std::uint32_t loopTimes[] = {0, 1, 5, 20, 100, 100, 250, 2000};
  const std::uint8_t timing = input.Byte();
  const std::uint32_t loopTime = loopTimes[timing % 8];
  const std::uint32_t keyOnTime = (timing >> 3) % 16;
  const bool fileExists = (timing & 0x80) == 0;
  std::vector<Slot> slots(Slots);
  const std::uint8_t first = input.Byte();
  for (int s = 0; s < Slots; ++s) {
    slots[s].attached = (first >> s) & 1;
    slots[s].refusesAcquire = (first >> (s + 3)) & 1;
  }
  if (first & 0x40) slots[1].product = "OTHER PAD";

  // The queue: each message at its arrival, with what its handling does.
  std::vector<ScriptedMessage> messages;
  std::vector<Effect> effects;
  std::uint64_t at = 0;
  // At most 400 messages over 10 s of simulated time, which keeps a run
  // polling every millisecond short.
  for (int i = 0; i < 400 && !input.Empty() && at < 10000; ++i) {
    const std::uint8_t kind = input.Byte();
    const std::uint8_t gap = input.Byte();
    at += gap % 4 == 0 ? 0 : gap % 4 == 1 ? gap / 4u : gap * 8u;
    ScriptedMessage m{at, 0, 0};
    m.sent = (kind & 0x80) != 0;
    m.dispatchCost = (kind & 0x40) != 0 ? input.Byte() % 200u : 0u;
    switch (kind % 6) {
      case 0:
        m.message = WmCommand;
        m.wParam = ReloadItem;
        break;
      case 1:
        m.message = WmCommand;
        m.wParam = OpenItem;
        break;
      case 2:  // a device change, often with a board plugged in or pulled out
        m.message = WmDeviceChange;
        m.wParam = input.Byte();
        break;
      default: {
        const std::uint8_t what = input.Byte();
        effects.push_back(Effect{what, static_cast<std::uint8_t>(what >> 4), input.Byte()});
        m.message = WmEffect + static_cast<std::uint32_t>(effects.size() - 1);
        break;
      }
    }
    messages.push_back(m);
  }
  messages.push_back(Quit(at + 1 + loopTime * 2u));
  const std::uint64_t start = std::uint64_t{input.Word()} << (input.Byte() & 1 ? 0 : 8);
  for (ScriptedMessage& m : messages) m.arrival += start;

  Log log;
  LoopSim sim(start, messages, {}, WaitMode::Sleep);
  HotPlugInput di(slots, sim.clock, log);
  FakeProfileStore profile;
  profile.entries = {{"CONFIG", "LoopTime", std::to_string(loopTime)},
                     {"CONFIG", "KeyOnTime", std::to_string(keyOnTime)}};
  FakeModulePath module;
  FakeTrayTip tip;
  FakeFileShell files(profile);
  files.exists = fileExists;
  FakeCursor cursor;
  Guard guard;
  Window window;
  StateLines debug;
  CheckingKeys keys(sim.keys, sim.clock, log, debug, di);

  sim.pump.handler = [&](const ScriptedMessage& m) {
    log.handled.push_back({sim.clock.time - m.dispatchCost, sim.clock.time, m.sent});
    TrayRequests* requests = window.requests;
    if (requests == nullptr) return;
    if (m.message == WmCommand && m.wParam == ReloadItem) requests->reloadSettings = true;
    if (m.message == WmCommand && m.wParam == OpenItem) requests->openSettings = true;
    if (m.message == WmDeviceChange) {
      if (m.wParam & 1) di.Toggle((m.wParam >> 1) % Slots);
      requests->devicesChanged = true;
    }
    if (m.message >= WmEffect && m.message - WmEffect < effects.size()) {
      const Effect& e = effects[m.message - WmEffect];
      Slot& slot = slots[e.slot % Slots];
      switch (e.kind % 5) {
        case 0:
          di.Toggle(e.slot % Slots);  // without the system's notice
          break;
        case 1:
          slot.refusesAcquire = !slot.refusesAcquire;
          break;
        default: {
          BufferedInputRecord r{};
          r.dwOfs = FirstButtonOffset + e.button % 100u;
          r.dwData = (e.kind & 0x80) != 0 ? 0 : 0x80;
          r.dwTimeStamp = static_cast<Tick>(sim.clock.time);
          if (slot.attached) slot.pending.push_back(r);
          break;
        }
      }
    }
  };

  FakeForeground foreground;
  FakeBoardDisplay board;
  FakeTrayIconImage icon;
  FakeTrayBalloon balloon;
  FakeNotificationState notifications;
  FakeRunAtLogon logon;
  const AppPlatform platform{guard,
                             profile,
                             module,
                             window,
                             tip,
                             files,
                             InputPlatform{di, sim.clock, cursor},
                             LoopPlatform{sim.clock, sim.pump, keys, sim.layout, sim.signal},
                             debug,
                             foreground,
                             board,
                             icon,
                             balloon,
                             notifications,
                             logon};
  Settings settings = DefaultSettings();
  FUZZ_CHECK(RunUtility(platform, settings, nullptr, nullptr, 0) == 0);

  // Release always runs: every object made is released, and DirectInput.
  for (const auto& d : di.devices) FUZZ_CHECK(d->released);
  FUZZ_CHECK(di.creates == 1 && di.releases == 1);
  CheckPace(log, loopTime);
  return 0;
}
