// The whole run on the loop's simulation: RunUtility over a queue of
// posted and sent messages (menu commands: reload, open, pause, show board,
// start with Windows; device changes; slow handlers such as a menu held
// open), boards that come and go, refuse to be acquired and deliver
// records, settings with game maps and key names that the messages rewrite
// between reloads, a window in front that changes (games, a title map's
// browser, our own hidden tray window, the board window, nothing), and the
// simulated clock on which the input thread runs beside the window side.
//
// The board is read at the fixed pace, or on arrival: in a share of runs
// the board's event is given and the file sets SettleTime (0 to 1000; the
// file's range, 0 to LoopTime, gives 10 otherwise) and ReadOnArrival, and
// the board delivers darts by their time stamps: clusters of contacts a
// few ms apart, bounces, darts close together, records that set no event
// or arrive late and are read together, a board clock a little off.
//
// Checked at every step:
// - no key stroke while no board is ready;
// - each key-down more than LoopTime after the one before;
// - each dart's line names the map of the window in front and its key in
//   the settings last read, and tells the dart not sent while paused or
//   while a window of ours is in front;
// - a stroke sends the key its dart's line names, and only a dart told as
//   sent makes one;
// - the devices are made, called and released on the input thread only,
//   DirectInput and the devices left released within its End.
// At the fixed pace:
// - at most one dart told per poll, from a board read in that very poll,
//   and a dart thrown while paused is never typed;
// - each poll comes within LoopTime (or the stroke's hold) of the poll or
//   key-down before, plus a few ms, whatever the window side does.
// On arrival, with the same clustering kept beside the run:
// - each record that sets the event is read within a few ms of its
//   arrival, or of the thread's work then (darts told, a stroke's hold,
//   the resume's reads); the board is read once a second all the same,
//   and every LoopTime while the fixed pace rules;
// - each dart is told once, in order, with the lowest button of its
//   cluster and every contact that had come by the end of its SettleTime;
//   never before SettleTime has passed since its first press, nor within
//   LoopTime of the key before; and within a few ms of the later of those,
//   of its first read and of the dart before, however long a window-side
//   message takes;
// - a dart thrown while paused is never typed;
// - at the end no dart that was due waits, and no record is left unread.
// Every device and DirectInput itself are released by the end.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/input_loop.h"
#include "app/run.h"
#include "app/tray_tip.h"
#include "fakes/fake_run_ports.h"
#include "fuzz/fuzz_input.h"
#include "res/resource.h"
#include "settings/value_text.h"

using namespace velmorastine;

namespace {

constexpr std::uint32_t WmCommand = 0x0111;
constexpr std::uint32_t WmDeviceChange = 0x0219;
constexpr std::uint32_t WmEffect = 0x8000;  // + the index of an effect on the boards
constexpr std::uint32_t WmFront = 0x7000;   // + the window brought to the front
constexpr std::uint32_t WmEdit = 0x7100;    // + the index of an edit of the settings
constexpr int Slots = 3;

constexpr HResult InputLost = static_cast<HResult>(0x8007001Eu);    // DIERR_INPUTLOST
constexpr HResult NotAcquired = static_cast<HResult>(0x8007000Cu);  // DIERR_NOTACQUIRED
constexpr HResult Unplugged = static_cast<HResult>(0x80070419u);    // DIERR_UNPLUGGED
constexpr HResult OtherHolds = static_cast<HResult>(0x80070005u);   // DIERR_OTHERAPPHASPRIO

// The windows that may be in front: games, a browser whose title has a
// map, a program without one, the utility's own hidden tray window and
// board window, an editor showing the settings file, a window whose
// process is not found, and none at all.
constexpr std::uint32_t OwnProcess = 0xC0DE;
const auto TrayHandle = reinterpret_cast<WindowHandle>(0x2000);
const auto BoardHandle = reinterpret_cast<WindowHandle>(0x3000);
struct Program {
  WindowHandle window;
  std::uint32_t processId;
  const char* path;
  const char* title;
};
const Program Programs[] = {
    {reinterpret_cast<WindowHandle>(0x10), 10, "C:\\g\\g0.exe", "Game Zero"},
    {reinterpret_cast<WindowHandle>(0x11), 11, "C:\\g\\G1.EXE", "Game One"},
    {reinterpret_cast<WindowHandle>(0x12), 12, "C:\\w\\browser.exe", "Darts Lobby - Browser"},
    {reinterpret_cast<WindowHandle>(0x13), 13, "C:\\w\\notepad.exe", "Untitled"},
    {TrayHandle, OwnProcess, "C:\\v\\velmorastine.exe", "\x83\x5E\x83\x43\x83\x67\x83\x8B"},
    {BoardHandle, OwnProcess, "C:\\v\\velmorastine.exe", "velmorastine - board"},
    {reinterpret_cast<WindowHandle>(0x17), 13, "C:\\w\\notepad.exe", "velmorastine.INI - Notepad"},
    {reinterpret_cast<WindowHandle>(0x16), 0, "", "lost"},
    {nullptr, 0, "", ""},
};
constexpr int ProgramCount = sizeof Programs / sizeof Programs[0];

// The sections a key may stand in, and the texts a value may hold.
const char* const Sections[] = {"KEYCODE", "g0.exe", "g1.exe", "title:lobby"};
constexpr int SectionCount = sizeof Sections / sizeof Sections[0];
const char* const ValueTexts[] = {
    "65",         "Alt",   "F10", "Foo", "0",    "num 5",
    "\b\b\b\bF8", "5",     "321", "",    "0x41", "  B ",
    "'C'",        "12abc", "-1",  "256", "\x01", "Browser Favorites Browser"};
constexpr int ValueTextCount = sizeof ValueTexts / sizeof ValueTexts[0];
// The buttons the edits and the darts use, a few per ring.
constexpr int Buttons[] = {0, 1, 16, 23, 24, 48, 79, 80, 90};
constexpr int ButtonCount = sizeof Buttons / sizeof Buttons[0];

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

// The keys in force, as the checks expect them: a snapshot of the settings
// file taken when it was read.
struct KeysInForce {
  FakeProfileStore file;
  // The snapshot is of the file before the start's write-back, which adds
  // each missing [KEYCODE] key and rewrites an empty one: [KEYCODE] then
  // gives them. A reload's snapshot is taken after it read the file.
  bool beforeWriteBack = true;

  // The maps that serve the program in front, in the chain's order: a
  // title map over a program map.
  std::vector<std::string> ChainFor(const Program& p) const {
    std::vector<std::string> chain;
    const std::string exe = Lower(std::strrchr(p.path, '\\') ? std::strrchr(p.path, '\\') + 1 : "");
    if (Lower(p.title).find("lobby") != std::string::npos && HasSection("title:lobby"))
      chain.push_back("title:lobby");
    for (const char* s : {"g0.exe", "g1.exe"})
      if (exe == s && HasSection(s)) chain.push_back(s);
    return chain;
  }
  bool HasSection(const char* name) const {
    for (const std::string& s : file.sections)
      if (Lower(s) == name) return true;
    for (const FakeProfileStore::Entry& e : file.entries)
      if (Lower(e.section) == name) return true;
    return false;
  }
  // The first section of the chain whose value for the button gives a key:
  // a map, then [KEYCODE]; "" for the built-in key below them.
  std::string SectionFor(const Program& p, int button) const {
    std::vector<std::string> chain = ChainFor(p);
    chain.push_back("KEYCODE");
    for (const std::string& section : chain) {
      const FakeProfileStore::Entry* e =
          const_cast<FakeProfileStore&>(file).Find(section, BoardButtons[button].keyName);
      const std::string value = e != nullptr ? FakeProfileStore::ValueText(e->text) : "";
      if (value.empty()) {
        if (section == "KEYCODE" && beforeWriteBack) return section;
        continue;
      }
      if (ReadKeyValue(value.c_str(), 0).kind != KeyValueKind::Unknown) return section;
    }
    return "";
  }
  // A button's code under the section that serves it: the map's own value,
  // or [KEYCODE]'s, else the built-in one.
  std::int32_t CodeFor(const std::string& section, int button) const {
    FakeProfileStore& f = const_cast<FakeProfileStore&>(file);
    const std::int32_t builtIn = BoardButtons[button].defaultCode;
    const FakeProfileStore::Entry* e =
        f.Find(section.empty() ? "KEYCODE" : section, BoardButtons[button].keyName);
    if (e == nullptr) return builtIn;
    return ReadKeyValue(FakeProfileStore::ValueText(e->text).c_str(), builtIn).code;
  }
};

// How the board is read in this run, as the settings file and the boards
// make it.
struct Pace {
  std::uint32_t loopTime = DefaultLoopTime;
  std::uint32_t settleTime = DefaultSettleTime;  // in force
  bool eventGiven = false;                       // the run is handed the board's event
  bool readOnArrival = true;                     // in force
  bool boardsSignal = true;                      // a board takes the event
  // Read on arrival while a board is ready, so every dart is a cluster
  // (but for a held-repeat button, which brings the fixed pace back).
  bool OnArrival() const { return eventGiven && readOnArrival && boardsSignal; }
  // While no board is there at all, read on arrival (once a second).
  bool ArrivalWithoutBoard() const { return eventGiven && readOnArrival; }
};

// A few ms for the clock readings of a turn, on top of what the pace asks.
constexpr std::uint64_t Slack = 8;

// One record a board has for its reader.
struct TimedRecord {
  std::uint64_t arrival;  // when it comes, on the unwrapped clock
  std::int64_t stamp;     // its time stamp on the board's clock; the record holds the low 32 bits
  std::uint32_t button;   // its offset past FirstButtonOffset
  bool press;
  bool silent;  // its arrival sets no event
};

// One controller as the system sees it: attached or not, whether it lets
// itself be acquired, and the records it has for whoever holds it
// acquired; those that come while nobody does are lost.
struct Slot {
  const char* product = "PC-DARTS";
  bool attached = false;
  bool refusesAcquire = false;
  std::vector<TimedRecord> records;  // by arrival
  std::size_t next = 0;              // the first neither delivered nor lost

  void LoseArrived(std::uint64_t now) {
    while (next < records.size() && records[next].arrival <= now) ++next;
  }
  // After every record that came by its arrival.
  void Add(const TimedRecord& record) {
    const auto at = std::upper_bound(
        records.begin() + static_cast<std::ptrdiff_t>(next), records.end(), record.arrival,
        [](std::uint64_t arrival, const TimedRecord& r) { return arrival < r.arrival; });
    records.insert(at, record);
  }
};

// What the checks keep of the run, on the unwrapped 64-bit clock.
struct Log {
  enum class Kind : std::uint8_t {
    Read,     // a board delivered its records
    Told,     // a dart's line
    KeyDown,  // a stroke
    KeyUp,
    Paused,  // the input thread's lines
    Resumed,
    Ready,
    Lost,
    NoBoard,
  };
  struct Entry {
    Kind kind;
    std::uint64_t time;
    int turn;                          // the input thread's turn it came in
    std::size_t poll;                  // polls begun by then
    int button = -1;                   // Told: the dart's button
    bool sent = false;                 // Told: its stroke goes out
    std::uint64_t clock = 0;           // Read: the clock reading that began the poll
    std::size_t first = 0, count = 0;  // Read: its records in delivered
  };
  std::vector<Entry> entries;
  std::vector<TimedRecord> delivered;
  std::vector<std::uint64_t> polls;  // each poll's keyboard read
  std::vector<std::size_t> strokePolls;
  std::vector<std::uint64_t> keyDowns, keyUps;
  std::uint64_t pollClock = 0;  // the clock reading before the latest poll's first read
  // The input thread's latest work: a dart told, a key-up that ended a
  // stroke's hold, the resume's reads. A turn tells every dart due, one
  // after another; a record that comes meanwhile is read after them.
  std::uint64_t lastWork = 0;
  std::uint64_t endTime = 0;    // DirectInput's release in the input thread's End
  bool heldRepeatRead = false;  // a held-repeat button's press was read: the fixed pace may rule
  std::vector<std::uint64_t> windowReadings;  // when the window side read the clock

  // Whoever follows the entries as they come.
  std::function<void()> added;

  void Add(const Entry& entry) {
    entries.push_back(entry);
    if (added) added();
  }
  void Note(Kind kind, const SimClock& clock, const SimInputThread& thread) {
    Add(Entry{kind, clock.time, thread.turns, polls.size()});
  }
  // The ms from..to in which the window side read the clock. Each reading
  // lets 1 ms pass in which the simulation cannot run the input thread,
  // which a thread of its own would: the checks give those ms back (a
  // message's dispatch cost is no such ms: the thread runs on through it).
  std::uint64_t WindowHeld(std::uint64_t from, std::uint64_t to) const {
    if (to <= from) return 0;
    const auto begin = std::lower_bound(windowReadings.begin(), windowReadings.end(), from);
    const auto end = std::lower_bound(windowReadings.begin(), windowReadings.end(), to);
    return static_cast<std::uint64_t>(end - begin);
  }
};

// The clock the run reads: the simulation's, noting the window side's
// readings.
class SidedClock final : public Clock {
 public:
  SidedClock(SimClock& clock, const SimInputThread& thread, Log& log)
      : clock_(clock), thread_(thread), log_(log) {}
  Tick Now() override {
    if (!thread_.OnThread()) log_.windowReadings.push_back(clock_.time);
    return clock_.Now();
  }
  WallTime LocalNow() override { return clock_.LocalNow(); }
  void BeginPeriod() override { clock_.BeginPeriod(); }
  void EndPeriod() override { clock_.EndPeriod(); }

 private:
  SimClock& clock_;
  const SimInputThread& thread_;
  Log& log_;
};

// What the boards and DirectInput reach of the run.
struct Rig {
  std::vector<Slot>& slots;
  SimClock& clock;
  const SimInputThread& thread;
  Log& log;
  const Pace& pace;
};

// A device object. The mouse's read notes the clock reading that began
// the poll, the keyboard's marks each poll; a board object reads its slot,
// and is unplugged for good once the slot is detached. Every call comes
// from the input thread.
class Device final : public InputDevice {
 public:
  Device(const Rig& rig, int slotIndex) : slot(slotIndex), rig_(rig) {}

  HResult SetDataFormat(DataFormat) override { return Use(); }
  HResult SetCooperativeLevel(WindowHandle, std::uint32_t) override { return Use(); }
  HResult SetDwordProperty(DwordProperty, std::uint32_t, std::uint32_t, std::uint32_t) override {
    return Use();
  }
  HResult SetRangeProperty(std::uint32_t, std::uint32_t, std::int32_t, std::int32_t) override {
    return Use();
  }
  HResult EnumObjects(EnumObjectsCallback, void*, std::uint32_t) override { return Use(); }
  // An acquired board refuses, as Windows does; one that does not signal
  // answers DI_POLLEDDEVICE.
  HResult SetEventNotification(EventHandle event) override {
    Use();
    takesEvent = false;
    if (slot < 0 || event == nullptr) return StatusOk;
    if (acquired && !gone) return Refused;
    takesEvent = rig_.pace.boardsSignal;
    return takesEvent ? StatusOk : StatusPolledDevice;
  }
  HResult Acquire() override {
    Use();
    if (slot < 0) return StatusOk;
    if (gone) return Unplugged;
    if (rig_.slots[slot].refusesAcquire) return OtherHolds;
    if (acquired) return StatusFalse;
    acquired = true;
    rig_.slots[slot].LoseArrived(rig_.clock.time);
    return StatusOk;
  }
  HResult Unacquire() override {
    Use();
    if (rig_.thread.Ending()) CheckNothingLeft();
    acquired = false;
    return StatusOk;
  }
  HResult Poll() override {
    Use();
    if (slot < 0) return StatusFalse;
    if (gone) return InputLost;
    return acquired ? StatusFalse : NotAcquired;
  }
  HResult GetDeviceData(std::uint32_t, BufferedInputRecord* buffer, std::uint32_t* count,
                        std::uint32_t flags) override {
    Use();
    Log& log = rig_.log;
    if (slot < 0) {
      if (slot == KeyboardSlot) log.polls.push_back(rig_.clock.time);
      if (slot == MouseSlot) log.pollClock = rig_.clock.lastReading;
      *count = 0;
      return StatusOk;
    }
    if (gone) return InputLost;
    if (!acquired) return NotAcquired;
    Slot& s = rig_.slots[slot];
    const bool peek = (flags & ReadPeek) != 0;
    Log::Entry read{Log::Kind::Read, rig_.clock.time, rig_.thread.turns, log.polls.size()};
    read.clock = log.pollClock;
    read.first = log.delivered.size();
    std::uint32_t n = 0;
    std::size_t i = s.next;
    for (; i < s.records.size() && s.records[i].arrival <= rig_.clock.time && n < *count;
         ++i, ++n) {
      const TimedRecord& r = s.records[i];
      buffer[n] = BufferedInputRecord{FirstButtonOffset + r.button, r.press ? 0x80u : 0u,
                                      static_cast<Tick>(static_cast<std::uint64_t>(r.stamp)), 0, 0};
      if (peek) continue;
      log.delivered.push_back(r);
      if (r.press && IsHeldRepeat(static_cast<int>(r.button))) log.heldRepeatRead = true;
    }
    *count = n;
    if (peek) return StatusOk;
    s.next = i;
    read.count = n;
    log.Add(read);
    readInPoll = log.polls.size();
    return StatusOk;
  }
  std::uint32_t Release() override {
    Use();
    // The keyboard and the mouse live until the thread ends.
    if (slot < 0) FUZZ_CHECK(rig_.thread.Ending());
    released = true;
    acquired = false;
    return 0;
  }

  static constexpr int KeyboardSlot = -1;
  static constexpr int MouseSlot = -2;
  static constexpr HResult Refused = static_cast<HResult>(0x800700AAu);  // DIERR_ACQUIRED
  const int slot;
  bool released = false;
  bool acquired = false;
  bool gone = false;
  bool takesEvent = false;
  std::size_t readInPoll = 0;  // the poll that read it last

 private:
  HResult Use() const {
    FUZZ_CHECK(!released);  // nothing is called on a released object
    FUZZ_CHECK(rig_.thread.OnThread());
    return StatusOk;
  }
  // On arrival, the board held at the close has no record left unread
  // that set the event before the thread's last few ms (or its work
  // then).
  void CheckNothingLeft() const {
    const Log& log = rig_.log;
    if (slot < 0 || !acquired || gone || !takesEvent || !rig_.pace.OnArrival() ||
        log.heldRepeatRead)
      return;
    const Slot& s = rig_.slots[slot];
    const std::uint64_t now = rig_.clock.time;
    for (std::size_t i = s.next; i < s.records.size() && s.records[i].arrival <= now; ++i)
      if (!s.records[i].silent) {
        const std::uint64_t due = std::max(s.records[i].arrival, log.lastWork);
        FUZZ_CHECK(due + Slack + log.WindowHeld(due, now) >= now);
      }
  }

  const Rig& rig_;
};

class HotPlugInput final : public DirectInputApi, public DirectInput {
 public:
  explicit HotPlugInput(const Rig& rig) : rig_(rig) {}

  HResult DirectInput8Create(InstanceHandle, std::uint32_t, DirectInput** out) override {
    FUZZ_CHECK(rig_.thread.OnThread());
    ++creates;
    *out = this;
    return StatusOk;
  }
  HResult CreateDevice(const Guid& guid, InputDevice** device) override {
    FUZZ_CHECK(rig_.thread.OnThread());
    const int slot = guid == SysKeyboardGuid ? Device::KeyboardSlot
                     : guid == SysMouseGuid  ? Device::MouseSlot
                                             : static_cast<int>(guid.data1);
    if (slot >= 0 && (slot >= static_cast<int>(rig_.slots.size()) || !rig_.slots[slot].attached))
      return Unplugged;
    devices.push_back(std::make_unique<Device>(rig_, slot));
    *device = devices.back().get();
    return StatusOk;
  }
  HResult EnumDevices(std::uint32_t, EnumDevicesCallback callback, void* context,
                      std::uint32_t) override {
    FUZZ_CHECK(rig_.thread.OnThread());
    for (std::size_t s = 0; s < rig_.slots.size(); ++s) {
      if (!rig_.slots[s].attached) continue;
      DeviceInstance instance{};
      instance.guidInstance.data1 = static_cast<std::uint32_t>(s);
      std::strncpy(instance.tszProductName, rig_.slots[s].product,
                   sizeof instance.tszProductName - 1);
      if (callback(&instance, context) == EnumStop) break;
    }
    return StatusOk;
  }
  std::uint32_t Release() override {
    FUZZ_CHECK(rig_.thread.Ending());
    ++releases;
    rig_.log.endTime = rig_.clock.time;
    return 0;
  }

  // A board plugged in or pulled out: the objects of a pulled one are
  // unplugged for good, as DirectInput's are, and what it had is lost.
  void Toggle(std::size_t s) {
    Slot& slot = rig_.slots[s];
    slot.attached = !slot.attached;
    slot.LoseArrived(rig_.clock.time);
    if (slot.attached) return;
    for (auto& d : devices)
      if (d->slot == static_cast<int>(s)) d->gone = true;
  }

  std::vector<std::unique_ptr<Device>> devices;
  int creates = 0;
  int releases = 0;

 private:
  const Rig& rig_;
};

// The board window: shown on request, which brings it to the front; in
// front while the window in front is its own.
class Board final : public BoardWindow {
 public:
  explicit Board(FakeForeground& foreground) : foreground_(foreground) {}
  void Show(BoardView*) override {
    shown = true;
    foreground_.front = BoardHandle;
  }
  bool InFront() override { return shown && foreground_.front == BoardHandle; }
  void Refresh() override {}
  void Close() override { shown = false; }
  bool shown = false;

 private:
  FakeForeground& foreground_;
};

// A reload's balloon comes once the file was read again: the keys in force
// are then the file's. The tray icon tells it of each balloon it shows.
class Balloon final {
 public:
  Balloon(const FakeProfileStore& file, KeysInForce& keys) : file_(file), keys_(keys) {}
  void Shown(BalloonNotice notice) {
    if (notice == BalloonNotice::BoardConnected || notice == BalloonNotice::BoardDisconnected)
      return;
    keys_.file.entries = file_.entries;
    keys_.file.sections = file_.sections;
    keys_.beforeWriteBack = false;
  }

 private:
  const FakeProfileStore& file_;
  KeysInForce& keys_;
};

// Follows the input thread's debug lines: the board state it reports on
// each change, the pause, and each dart's line, checked against the window
// in front and the keys in force. A dart told as sent leaves its key due.
class StateLines final : public DebugOutput {
 public:
  StateLines(const FakeForeground& foreground, Board& board, const KeysInForce& keys, Log& log,
             const SimClock& clock, const SimInputThread& thread)
      : foreground_(foreground),
        board_(board),
        keys_(keys),
        log_(log),
        clock_(clock),
        thread_(thread) {}

  void Write(const char* text) override {
    const std::string line = text;
    if (line == "velmorastine: paused\n") {
      paused = true;
      log_.Note(Log::Kind::Paused, clock_, thread_);
    }
    if (line == "velmorastine: resumed\n") {
      paused = false;
      everPaused = true;
      log_.lastWork = clock_.time;
      log_.Note(Log::Kind::Resumed, clock_, thread_);
    }
    const std::size_t arrow = line.find(" -> ");
    if (arrow != std::string::npos && line.compare(0, Lead.size(), Lead) == 0) {
      CheckDart(line, arrow);
      return;
    }
    if (line == "velmorastine: dartboard ready\n") {
      ready = true;
      log_.Note(Log::Kind::Ready, clock_, thread_);
    } else if (line == std::string(BoardTip(BoardState::Lost)) + "\n") {
      ready = false;
      log_.Note(Log::Kind::Lost, clock_, thread_);
    } else if (line == std::string(BoardTip(BoardState::None)) + "\n") {
      ready = false;
      log_.Note(Log::Kind::NoBoard, clock_, thread_);
    }
  }

  bool ready = true;  // the window starts with the ready tip, unreported
  bool paused = false;
  // A pause has ended: a dart read during it may be told after the resume,
  // still as paused (the arrival model checks that it was).
  bool everPaused = false;
  bool strokeDue = false;
  std::uint8_t strokeKey = 0;

 private:
  // "velmorastine: T20 -> A (65) [g0.exe] not sent: paused"
  void CheckDart(const std::string& line, std::size_t arrow) {
    FUZZ_CHECK(!strokeDue);  // the stroke of the dart before was sent
    const std::string keyName = line.substr(Lead.size(), arrow - Lead.size());
    int button = -1;
    for (int b = 0; b < KeyCount; ++b)
      if (keyName == BoardButtons[b].keyName) button = b;
    FUZZ_CHECK(button >= 0);
    const std::size_t open = line.find(" (", arrow);
    const std::size_t close = line.find(')', open);
    FUZZ_CHECK(open != std::string::npos && close != std::string::npos);
    const auto code = static_cast<std::int32_t>(
        std::strtol(line.substr(open + 2, close - open - 2).c_str(), nullptr, 10));
    std::string rest = line.substr(close + 1, line.size() - close - 2);  // without the "\n"
    std::string section;
    if (rest.compare(0, 2, " [") == 0) {
      const std::size_t end = rest.find(']');
      section = rest.substr(2, end - 2);
      rest = rest.substr(end + 1);
    }

    const Program* front = &Programs[ProgramCount - 1];
    for (const Program& p : Programs)
      if (p.window == foreground_.front) front = &p;
    FUZZ_CHECK(section == keys_.SectionFor(*front, button));
    FUZZ_CHECK(code == keys_.CodeFor(section, button));
    const char* fate = "";
    if (paused || (everPaused && rest == " not sent: paused"))
      fate = " not sent: paused";
    else if (board_.InFront())
      fate = " not sent: the board window is in front";
    else if (front->processId == OwnProcess)
      fate = " not sent: velmorastine's own window is in front";
    else if (Lower(front->title).find("velmorastine.ini") != std::string::npos)
      fate = " not sent: the settings file is in front";
    FUZZ_CHECK(rest == fate);
    strokeDue = rest.empty() && CodeSendsKey(code);
    strokeKey = static_cast<std::uint8_t>(code & 0xFF);
    Log::Entry told{Log::Kind::Told, clock_.time, thread_.turns, log_.polls.size()};
    told.button = button;
    told.sent = strokeDue;
    log_.lastWork = clock_.time;
    log_.Add(told);
  }

  const std::string Lead = "velmorastine: ";
  const FakeForeground& foreground_;
  Board& board_;
  const KeysInForce& keys_;
  Log& log_;
  const SimClock& clock_;
  const SimInputThread& thread_;
};

// Checks each stroke as it is sent, then hands it to the simulation.
class CheckingKeys final : public KeySender {
 public:
  CheckingKeys(KeySender& keys, const Rig& rig, StateLines& state, const HotPlugInput& di)
      : keys_(keys), rig_(rig), state_(state), di_(di) {}

  void KeyDown(const KeyStroke& stroke) override {
    Log& log = rig_.log;
    FUZZ_CHECK(rig_.thread.OnThread());
    FUZZ_CHECK(!log.polls.empty());
    FUZZ_CHECK(state_.ready);
    const std::size_t poll = log.polls.size();
    if (!rig_.pace.OnArrival()) {
      // At the fixed pace one stroke a poll, from a board read in this
      // very poll, live and acquired.
      FUZZ_CHECK(log.strokePolls.empty() || log.strokePolls.back() != poll);
      bool fromLiveBoard = false;
      for (const auto& d : di_.devices)
        if (d->slot >= 0 && d->readInPoll == poll && !d->released && !d->gone && d->acquired)
          fromLiveBoard = true;
      FUZZ_CHECK(fromLiveBoard);
    }
    log.strokePolls.push_back(poll);
    // The key of the dart just told as sent, and only then.
    FUZZ_CHECK(state_.strokeDue && stroke.virtualKey == state_.strokeKey);
    state_.strokeDue = false;
    log.keyDowns.push_back(rig_.clock.time);
    log.Note(Log::Kind::KeyDown, rig_.clock, rig_.thread);
    keys_.KeyDown(stroke);
  }
  void KeyUp(const KeyStroke& stroke) override {
    rig_.log.keyUps.push_back(rig_.clock.time);
    rig_.log.lastWork = rig_.clock.time;
    rig_.log.Note(Log::Kind::KeyUp, rig_.clock, rig_.thread);
    keys_.KeyUp(stroke);
  }

 private:
  KeySender& keys_;
  const Rig& rig_;
  StateLines& state_;
  const HotPlugInput& di_;
};

// What a message does to the boards when it is handled.
struct Effect {
  std::uint8_t kind;
  std::uint8_t slot;
  std::uint8_t button;
};

// An edit of the settings file, as a player makes it between reloads: a
// key's value set or removed, or a whole map removed.
struct Edit {
  std::uint8_t section, button, text, op;
};

bool SameName(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

void ApplyEdit(FakeProfileStore& file, const Edit& edit) {
  const char* section = Sections[edit.section % SectionCount];
  const char* key = BoardButtons[Buttons[edit.button % ButtonCount]].keyName;
  auto& entries = file.entries;
  switch (edit.op % 4) {
    case 3:
      if (edit.section % SectionCount != 0) {
        for (std::size_t i = entries.size(); i-- > 0;)
          if (SameName(entries[i].section, section)) entries.erase(entries.begin() + i);
        for (std::size_t i = file.sections.size(); i-- > 0;)
          if (SameName(file.sections[i], section)) file.sections.erase(file.sections.begin() + i);
        return;
      }
      [[fallthrough]];
    case 2:
      for (std::size_t i = 0; i < entries.size(); ++i)
        if (SameName(entries[i].section, section) && SameName(entries[i].key, key)) {
          entries.erase(entries.begin() + i);
          return;
        }
      return;
    default:
      if (FakeProfileStore::Entry* e = file.Find(section, key)) {
        e->text = ValueTexts[edit.text % ValueTextCount];
        return;
      }
      entries.push_back({section, key, ValueTexts[edit.text % ValueTextCount]});
      file.NoteSection(section);
      return;
  }
}

// The buttons a dart's contacts hit: the edits' buttons, most often, a
// segment that shares its built-in key with another, the last button the
// board reports and the first it does not, and a held-repeat button.
constexpr std::uint32_t ThrowButtons[32] = {0,  1,  16, 23, 24, 48, 79, 80, 90,  0,  1,
                                            16, 23, 24, 48, 79, 80, 90, 0,  1,   16, 23,
                                            24, 48, 79, 80, 90, 8,  2,  99, 100, 84};

// A record of a dart, on the board it hit.
struct Thrown {
  int slot;
  TimedRecord record;
};

// One dart as a board delivers it, from at (ms into the run): its contacts
// a few ms apart, each pressed and lifted, the first perhaps bouncing; the
// records come as they happen, or set no event, or come late all at once
// (a backlog read together). Their stamps run offset ms off the clock.
// Returns the last record's arrival.
std::uint64_t Throw(FuzzInput& input, std::uint64_t at, int offset, std::vector<Thrown>& out) {
  const std::uint8_t shape = input.Byte();
  const std::uint8_t where = input.Byte();
  const int contacts = 1 + (shape & 3);
  const std::uint64_t spread = (shape >> 2) & 7;
  const bool bounce = (shape & 0x20) != 0;
  const bool silent = (shape & 0x40) != 0;
  const bool late = (shape & 0x80) != 0;
  const std::uint64_t lag = std::uint64_t{where} / 4 * 4;
  std::vector<TimedRecord> made;
  for (int c = 0; c < contacts; ++c) {
    const std::uint8_t hit = input.Byte();
    const std::uint32_t button = ThrowButtons[hit & 31];
    std::uint64_t t = at + static_cast<std::uint64_t>(c) * spread;
    if (bounce && c == 0) {
      made.push_back({t, 0, button, true, silent});
      made.push_back({t + 1, 0, button, false, silent});
      t += 2;
    }
    made.push_back({t, 0, button, true, silent});
    made.push_back({t + 2 + std::uint64_t{hit} / 32 * 8, 0, button, false, silent});
  }
  std::uint64_t last = 0;
  for (TimedRecord& r : made) {
    r.stamp = static_cast<std::int64_t>(r.arrival) + offset;
    last = std::max(last, r.arrival);
  }
  for (TimedRecord& r : made) {
    if (late) r.arrival = last + lag;
    out.push_back(Thrown{(where & 3) % Slots, r});
  }
  return late ? last + lag : last;
}

// The thread's pause at a record's arrival: from its "paused" line up to
// its "resumed" line, which comes after the resume read what had arrived.
bool PausedAt(const Log& log, std::uint64_t arrival) {
  bool paused = false;
  for (const Log::Entry& e : log.entries) {
    if (e.time > arrival) break;
    if (e.kind == Log::Kind::Paused) paused = true;
    if (e.kind == Log::Kind::Resumed) paused = false;
  }
  return paused;
}

// LoopTime spaces the keys, at either pace.
void CheckKeySpacing(const Log& log, const Pace& pace) {
  for (std::size_t k = 1; k < log.keyDowns.size(); ++k)
    FUZZ_CHECK(log.keyDowns[k] > log.keyDowns[k - 1] + pace.loopTime);
}

// At the fixed pace each poll after the first comes once more than
// LoopTime has passed since the poll before, or since the key-down of its
// stroke but not before the key-up, and a few ms later at most, however
// long a window-side message takes; while no board is there at all and
// the board is read on arrival, the polls come once a second instead.
// Each dart told comes from a board read in its poll, one a poll, and one
// typed was not thrown while paused.
void CheckFixedPace(const Log& log, const Pace& pace) {
  if (pace.OnArrival()) return;
  std::size_t stroke = 0, entry = 0;
  bool noBoard = false;  // as the last line said
  for (std::size_t k = 1; k < log.polls.size(); ++k) {
    std::uint64_t due = log.polls[k - 1] + pace.loopTime + 1;
    if (stroke < log.strokePolls.size() && log.strokePolls[stroke] == k) {
      due = log.keyDowns[stroke] + pace.loopTime + 1;
      if (stroke < log.keyUps.size() && log.keyUps[stroke] > due) due = log.keyUps[stroke];
      ++stroke;
    }
    bool noBoardBetween = noBoard;
    for (; entry < log.entries.size() && log.entries[entry].time <= log.polls[k]; ++entry) {
      const Log::Kind kind = log.entries[entry].kind;
      if (kind == Log::Kind::Ready || kind == Log::Kind::Lost) noBoard = false;
      if (kind == Log::Kind::NoBoard) noBoard = noBoardBetween = true;
    }
    if (pace.ArrivalWithoutBoard() && noBoardBetween) continue;
    FUZZ_CHECK(log.polls[k] <= due + Slack + log.WindowHeld(due, log.polls[k]));
  }

  std::size_t toldPoll = 0;
  for (std::size_t i = 0; i < log.entries.size(); ++i) {
    const Log::Entry& told = log.entries[i];
    if (told.kind != Log::Kind::Told) continue;
    FUZZ_CHECK(told.poll > toldPoll);
    toldPoll = told.poll;
    const Log::Entry* read = nullptr;
    for (std::size_t j = i; j-- > 0 && log.entries[j].poll == told.poll;)
      if (log.entries[j].kind == Log::Kind::Read) read = &log.entries[j];
    FUZZ_CHECK(read != nullptr);
    if (!told.sent || IsHeldRepeat(told.button)) continue;
    bool thrownUnpaused = false;
    for (std::size_t r = read->first; r < read->first + read->count; ++r) {
      const TimedRecord& record = log.delivered[r];
      if (record.press && static_cast<int>(record.button) == told.button &&
          !PausedAt(log, record.arrival))
        thrownUnpaused = true;
    }
    FUZZ_CHECK(thrownUnpaused);
  }
}

// Read on arrival, the board is read at least once a second all the same
// (a board that is unplugged sets no event), or, while the fixed pace
// rules, once LoopTime has passed since the read or the key-down before;
// after the thread's work (darts told, strokes held, the resume) at the
// latest.
void CheckSafetyReads(const Log& log, const Pace& pace) {
  if (!pace.ArrivalWithoutBoard()) return;
  const std::uint64_t most = std::max<std::uint64_t>(SafetyPollTime, pace.loopTime + 1u);
  std::size_t entry = 0;
  std::uint64_t lastWork = 0, spaced = 0;
  for (std::size_t k = 1; k < log.polls.size(); ++k) {
    for (; entry < log.entries.size() && log.entries[entry].time < log.polls[k]; ++entry) {
      const Log::Entry& e = log.entries[entry];
      if (e.kind == Log::Kind::Told || e.kind == Log::Kind::KeyUp || e.kind == Log::Kind::Resumed)
        lastWork = e.time;
      if (e.kind == Log::Kind::KeyDown) spaced = e.time + pace.loopTime + 1;
    }
    const std::uint64_t due = std::max({log.polls[k - 1] + most, spaced, lastWork});
    FUZZ_CHECK(log.polls[k] <= due + Slack + log.WindowHeld(due, log.polls[k]));
  }
}

// A dart read and not yet told, as the checks cluster it.
struct WaitingDart {
  std::int64_t first;  // its first press's stamp, as the clock counts it
  int button;          // the lowest among its presses
  std::uint64_t firstArrival, firstRead;
};

// On arrival, the clusters kept beside the run as its entries come: every
// press read (but those the resume reads, still paused) joins the newest
// dart waiting when its stamp lies at most SettleTime after that dart's
// first, or starts a dart of its own; a stamp ahead of the clock counts as
// the clock reading of its read. Each dart told is the oldest waiting.
// Until a held-repeat button's press, which may bring the fixed pace back.
class ArrivalDarts {
 public:
  ArrivalDarts(const Log& log, const Pace& pace, const std::vector<Slot>& slots,
               const HotPlugInput& di)
      : log_(log),
        slots_(slots),
        di_(di),
        on_(pace.OnArrival()),
        settle_(static_cast<std::int64_t>(pace.settleTime)),
        loopTime_(static_cast<std::int64_t>(pace.loopTime)) {}

  // Follows the entries logged since the last call. A read waits for the
  // entry after it: the reads in the turn of a "resumed" line, before it,
  // are the resume's.
  void Take() {
    for (; taken_ < log_.entries.size(); ++taken_) {
      if (!on_) return;
      const Log::Entry& e = log_.entries[taken_];
      // The resume's reads may tell the board's state between them.
      const bool sameTurn = !reads_.empty() && e.turn == log_.entries[reads_.back()].turn;
      const bool betweenReads = e.kind == Log::Kind::Read || e.kind == Log::Kind::Ready ||
                                e.kind == Log::Kind::Lost || e.kind == Log::Kind::NoBoard;
      if (!reads_.empty() && !(sameTurn && betweenReads))
        TakeReads(sameTurn && e.kind == Log::Kind::Resumed);
      if (!on_) return;
      if (e.kind == Log::Kind::Read) reads_.push_back(taken_);
      // A board found lost or gone takes the darts waiting with it, once
      // the reads before are followed.
      if (e.kind == Log::Kind::Lost || e.kind == Log::Kind::NoBoard) {
        if (reads_.empty())
          waiting_.clear();
        else
          dropAfterReads_ = true;
      }
      if (e.kind == Log::Kind::Told) Told(e);
      if (e.kind == Log::Kind::KeyDown) {
        keySent_ = true;
        lastKeyDown_ = static_cast<std::int64_t>(e.time);
      }
      if (e.kind == Log::Kind::KeyUp || e.kind == Log::Kind::Resumed)
        lastWork_ = static_cast<std::int64_t>(e.time);
    }
  }

  // The close drops only darts not yet due.
  void Finish() {
    Take();
    if (on_ && !reads_.empty()) TakeReads(false);
    if (!on_ || waiting_.empty()) return;
    const auto due = static_cast<std::uint64_t>(Latest(waiting_.front()));
    FUZZ_CHECK(due + Slack + log_.WindowHeld(due, log_.endTime) >= log_.endTime);
  }

 private:
  // When the oldest dart's line is due at the latest, but for the Slack.
  std::int64_t Latest(const WaitingDart& d) const {
    std::int64_t due = std::max(d.first + settle_, static_cast<std::int64_t>(d.firstRead));
    if (keySent_) due = std::max(due, lastKeyDown_ + loopTime_ + 1);
    return std::max(due, lastWork_);
  }

  void TakeReads(bool resume) {
    for (const std::size_t i : reads_) {
      const Log::Entry& e = log_.entries[i];
      for (std::size_t r = e.first; r < e.first + e.count; ++r) {
        const TimedRecord& record = log_.delivered[r];
        if (!record.silent) {
          // Read as it comes, or after the thread's work then.
          const std::uint64_t due = std::max(record.arrival, static_cast<std::uint64_t>(lastWork_));
          FUZZ_CHECK(e.time <= due + Slack + log_.WindowHeld(due, e.time));
        }
        if (!record.press || record.button >= static_cast<std::uint32_t>(TrackedButtons)) continue;
        if (IsHeldRepeat(static_cast<int>(record.button))) {
          on_ = false;
          return;
        }
        if (resume) continue;
        const std::int64_t stamp = std::min(record.stamp, static_cast<std::int64_t>(e.clock));
        const int button = static_cast<int>(record.button);
        if (!waiting_.empty() && (stamp - waiting_.back().first <= settle_ ||
                                  waiting_.size() == static_cast<std::size_t>(MostWaitingDarts))) {
          waiting_.back().button = std::min(waiting_.back().button, button);
          continue;
        }
        waiting_.push_back(WaitingDart{stamp, button, record.arrival, e.time});
      }
    }
    reads_.clear();
    if (dropAfterReads_) waiting_.clear();
    dropAfterReads_ = false;
  }

  void Told(const Log::Entry& e) {
    FUZZ_CHECK(!waiting_.empty());  // every dart told was read, and told once
    const WaitingDart dart = waiting_.front();
    waiting_.pop_front();
    const auto time = static_cast<std::int64_t>(e.time);
    FUZZ_CHECK(e.button == dart.button);
    FUZZ_CHECK(time >= dart.first + settle_);
    if (keySent_) FUZZ_CHECK(time > lastKeyDown_ + loopTime_);
    const auto due = static_cast<std::uint64_t>(Latest(dart));
    FUZZ_CHECK(e.time <= due + Slack + log_.WindowHeld(due, e.time));
    if (e.sent) FUZZ_CHECK(!PausedAt(log_, dart.firstArrival));
    // A contact of the dart whose record came late joins it still: nothing
    // that came by the end of its SettleTime is left unread on the board.
    for (const auto& d : di_.devices) {
      if (d->slot < 0 || !d->acquired || d->gone || d->released) continue;
      const Slot& slot = slots_[d->slot];
      if (slot.next < slot.records.size())
        FUZZ_CHECK(static_cast<std::int64_t>(slot.records[slot.next].arrival) >
                   dart.first + settle_);
    }
    lastWork_ = time;
  }

  const Log& log_;
  const std::vector<Slot>& slots_;
  const HotPlugInput& di_;
  bool on_;
  const std::int64_t settle_, loopTime_;
  std::size_t taken_ = 0;
  std::vector<std::size_t> reads_;  // taken, not yet followed
  std::deque<WaitingDart> waiting_;
  bool dropAfterReads_ = false;  // the board went in the reads not yet followed
  bool keySent_ = false;
  std::int64_t lastKeyDown_ = 0;
  std::int64_t lastWork_ = 0;  // the thread's latest work: a dart told, a key-up, the resume
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);

  const std::uint32_t loopTimes[] = {0, 1, 5, 20, 100, 100, 250, 2000};
  const std::uint8_t timing = input.Byte();
  Pace pace;
  pace.loopTime = loopTimes[timing % 8];
  const std::uint32_t keyOnTime = (timing >> 3) % 16;
  const bool fileExists = (timing & 0x80) == 0;
  std::vector<Slot> slots(Slots);
  const std::uint8_t first = input.Byte();
  for (int s = 0; s < Slots; ++s) {
    slots[s].attached = (first >> s) & 1;
    slots[s].refusesAcquire = (first >> (s + 3)) & 1;
  }
  if (first & 0x40) slots[1].product = "OTHER PAD";

  // The board's pace, when the input says: the event given or not, the
  // boards' answer to it, SettleTime and ReadOnArrival in the file, the
  // board's clock, and the darts the boards deliver by their time stamps.
  std::string settleText, arrivalText;
  std::vector<Thrown> thrown;
  std::uint64_t lastArrival = 0;
  if (first & 0x80) {
    const std::uint8_t how = input.Byte();
    pace.eventGiven = (how & 1) != 0;
    pace.boardsSignal = (how & 2) == 0;
    const char* const arrivalTexts[] = {"", "0", "1", "2"};
    arrivalText = arrivalTexts[(how >> 2) & 3];
    const std::uint8_t settle = input.Byte();
    if ((how & 0x10) == 0) {
      const std::uint32_t value = settle < 0x80 ? settle : std::min(1000u, (settle & 0x7Fu) * 8u);
      settleText = std::to_string(value);
      // The file's range is 0 to 1000, whatever LoopTime is.
      pace.settleTime = value;
    }
    pace.readOnArrival = arrivalText != "0";
    const int offset = static_cast<int>(input.Byte() % 16) - 12;
    std::uint64_t at = 0;
    const int darts = input.Byte() % 48;
    for (int d = 0; d < darts && at < 10000; ++d) {
      const std::uint8_t gap = input.Byte();
      at += gap < 0x80 ? gap / 2u : (gap - 0x80u) * 16u;
      lastArrival = std::max(lastArrival, Throw(input, at, offset, thrown));
    }
  }

  // The settings file at start: a few keys set, and the window in front.
  std::vector<Edit> edits;
  const int startEdits = input.Byte() % 12;
  edits.reserve(static_cast<std::size_t>(startEdits));
  for (int i = 0; i < startEdits; ++i)
    edits.push_back(Edit{input.Byte(), input.Byte(), input.Byte(), 0});
  const Program& firstFront = Programs[input.Byte() % ProgramCount];
  const std::size_t firstEdit = edits.size();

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
    // The menu's items by kind; 2 is a device change.
    constexpr std::uintptr_t MenuItems[] = {
        IDM_RELOAD_SETTINGS, IDM_OPEN_SETTINGS, 0,
        IDM_PAUSE,           IDM_SHOW_BOARD,    IDM_START_WITH_WINDOWS};
    switch (kind % 12) {
      case 0:
      case 1:
      case 3:
      case 4:
      case 5:
        m.message = WmCommand;
        m.wParam = MenuItems[kind % 12];
        break;
      case 2:  // a device change, often with a board plugged in or pulled out
        m.message = WmDeviceChange;
        m.wParam = input.Byte();
        break;
      case 6:  // the player brings another window to the front
        m.message = WmFront + input.Byte() % ProgramCount;
        break;
      case 7:
        edits.push_back(Edit{input.Byte(), input.Byte(), input.Byte(), input.Byte()});
        m.message = WmEdit + static_cast<std::uint32_t>(edits.size() - 1);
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
  // The quit once the last dart is due, and the last message served.
  const std::uint64_t quiet = thrown.empty() ? at : std::max(at, lastArrival + pace.settleTime);
  messages.push_back(Quit(quiet + 1 + std::uint64_t{pace.loopTime} * 2));
  const std::uint64_t start = std::uint64_t{input.Word()} << (input.Byte() & 1 ? 0 : 8);
  for (ScriptedMessage& m : messages) m.arrival += start;

  Log log;
  LoopSim sim(start, messages);
  const Rig rig{slots, sim.clock, sim.thread, log, pace};
  // The darts on their boards; each record that comes sets the board's
  // event, whichever board it came on (a set with nothing to read costs a
  // read only).
  for (Thrown& t : thrown) {
    t.record.arrival += start;
    t.record.stamp += static_cast<std::int64_t>(start);
  }
  // A board hands its records over in the order of their stamps: one held
  // back holds back those after it.
  std::stable_sort(thrown.begin(), thrown.end(), [](const Thrown& a, const Thrown& b) {
    return a.record.stamp < b.record.stamp;
  });
  for (const Thrown& t : thrown) {
    std::vector<TimedRecord>& records = slots[t.slot].records;
    TimedRecord r = t.record;
    if (!records.empty()) r.arrival = std::max(r.arrival, records.back().arrival);
    records.push_back(r);
    if (!r.silent) sim.signal.setTimes.push_back(r.arrival);
  }
  std::sort(sim.signal.setTimes.begin(), sim.signal.setTimes.end());
  sim.signal.setTimes.erase(std::unique(sim.signal.setTimes.begin(), sim.signal.setTimes.end()),
                            sim.signal.setTimes.end());
  HotPlugInput di(rig);
  FakeRunPorts ports;
  FakeProfileStore& profile = ports.profile;
  profile.entries = {{"CONFIG", "LoopTime", std::to_string(pace.loopTime)},
                     {"CONFIG", "KeyOnTime", std::to_string(keyOnTime)}};
  if (!settleText.empty()) profile.entries.push_back({"CONFIG", "SettleTime", settleText});
  if (!arrivalText.empty()) profile.entries.push_back({"CONFIG", "ReadOnArrival", arrivalText});
  for (std::size_t i = 0; i < firstEdit; ++i) ApplyEdit(profile, edits[i]);
  KeysInForce keysInForce;
  keysInForce.file.entries = profile.entries;
  keysInForce.file.sections = profile.sections;
  FakeForeground& foreground = ports.foreground;
  foreground.ownProcessId = OwnProcess;
  for (const Program& p : Programs) {
    if (p.window == nullptr) continue;
    FakeForeground::Program program;
    program.processId = p.processId;
    program.path = p.path;
    program.title = p.title;
    foreground.windows[p.window] = program;
  }
  foreground.front = firstFront.window;
  Board board(foreground);
  if (firstFront.window == BoardHandle) board.shown = true;
  ports.files.exists = fileExists;
  const FakeTrayWindow& window = ports.window;
  StateLines debug(foreground, board, keysInForce, log, sim.clock, sim.thread);
  CheckingKeys keys(sim.keys, rig, debug, di);

  sim.pump.handler = [&](const ScriptedMessage& m) {
    if (ports.window.TakeReports(m)) return;
    TrayRequests* requests = window.requests;
    if (requests == nullptr) return;
    if (m.message == WmCommand) ports.window.Choose(static_cast<std::uint32_t>(m.wParam));
    if (m.message >= WmFront && m.message < WmFront + ProgramCount) {
      const Program& p = Programs[m.message - WmFront];
      foreground.front = p.window;
      if (p.window == BoardHandle) board.shown = true;  // a window in front shows
    }
    if (m.message >= WmEdit && m.message - WmEdit < edits.size())
      ApplyEdit(profile, edits[m.message - WmEdit]);
    if (m.message == WmDeviceChange) {
      if (m.wParam & 1) di.Toggle((m.wParam >> 1) % Slots);
      requests->Note(TrayRequest::DevicesChanged);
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
          // A record that comes now, and sets the event now.
          if (!slot.attached) break;
          const std::uint64_t now = sim.clock.time;
          slot.Add(TimedRecord{now, static_cast<std::int64_t>(now), e.button % 100u,
                               (e.kind & 0x80) == 0, false});
          std::vector<std::uint64_t>& sets = sim.signal.setTimes;
          sets.insert(std::upper_bound(sets.begin(), sets.end(), now), now);
          break;
        }
      }
    }
  };

  Balloon balloon(profile, keysInForce);
  const EventHandle event = pace.eventGiven ? sim.signal.Event() : nullptr;
  ArrivalDarts arrivalDarts(log, pace, slots, di);
  log.added = [&arrivalDarts] { arrivalDarts.Take(); };
  SidedClock clock(sim.clock, sim.thread, log);
  ports.icon.onBalloon = [&balloon](BalloonNotice notice) { balloon.Shown(notice); };
  const AppPlatform platform = ports.Wire({di, debug, board, sim, keys, event, &clock});
  Settings settings = DefaultSettings();
  FUZZ_CHECK(RunUtility(platform, settings, nullptr, nullptr, 0) == 0);

  // Release always runs: every object made is released, and DirectInput.
  for (const auto& d : di.devices) FUZZ_CHECK(d->released);
  FUZZ_CHECK(di.creates == 1 && di.releases == 1);
  FUZZ_CHECK(!debug.strokeDue);
  CheckKeySpacing(log, pace);
  CheckFixedPace(log, pace);
  CheckSafetyReads(log, pace);
  arrivalDarts.Finish();
  return 0;
}
