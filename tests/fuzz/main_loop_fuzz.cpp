// The whole run on the loop's simulation: RunUtility over a queue of
// posted and sent messages (menu commands: reload, open, pause, show board,
// start with Windows; device changes; slow handlers), boards that come and
// go, refuse to be acquired and deliver records, settings with game maps
// and key names that the messages rewrite between reloads, a window in
// front that changes (games, a title map's browser, our own hidden tray
// window, the board window, nothing), and the simulated clock. Checked at
// every step:
// - at most one key stroke per poll;
// - no key stroke while no board is ready;
// - each dart's line names the map of the window in front and its key in
//   the settings last read, and tells the dart not sent while paused or
//   while a window of ours is in front;
// - a stroke sends the key its dart's line names, and only a dart told as
//   sent makes one;
// - a due poll waits for at most one posted message's handling (and the
//   sent messages handled inside that one peek);
// - every device and DirectInput itself are released by the end.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/run.h"
#include "fakes/fake_run_ports.h"
#include "fuzz/fuzz_input.h"
#include "res/resource.h"
#include "settings/value_text.h"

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
  Device(std::vector<Slot>& slots, SimClock& clock, Log& log, int slotIndex)
      : slot(slotIndex), slots_(slots), clock_(clock), log_(log) {}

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

// The board window: shown on request, which brings it to the front; in
// front while the window in front is its own.
class Board final : public BoardDisplay {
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
// are then the file's.
class Balloon final : public TrayBalloon {
 public:
  Balloon(const FakeProfileStore& file, KeysInForce& keys) : file_(file), keys_(keys) {}
  void Show(WindowHandle, BalloonNotice notice, int) override {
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

// Follows the run's debug lines: the board state it reports on each
// change, the pause, and each dart's line, checked against the window in
// front and the keys in force. A dart told as sent leaves its key due.
class StateLines final : public DebugOutput {
 public:
  StateLines(const FakeForeground& foreground, Board& board, const KeysInForce& keys)
      : foreground_(foreground), board_(board), keys_(keys) {}

  void Write(const char* text) override {
    const std::string line = text;
    if (line == "velmorastine: paused\n") paused = true;
    if (line == "velmorastine: resumed\n") paused = false;
    const std::size_t arrow = line.find(" -> ");
    if (arrow != std::string::npos && line.compare(0, Lead.size(), Lead) == 0) {
      CheckDart(line, arrow);
      return;
    }
    if (std::strstr(text, "dartboard") == nullptr) return;
    ready = std::strstr(text, "dartboard ready") != nullptr;
  }

  bool ready = true;  // the window starts with the ready tip, unreported
  bool paused = false;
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
    if (paused)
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
  }

  const std::string Lead = "velmorastine: ";
  const FakeForeground& foreground_;
  Board& board_;
  const KeysInForce& keys_;
};

// Checks each stroke as it is sent, then hands it to the simulation.
class CheckingKeys final : public KeySender {
 public:
  CheckingKeys(KeySender& keys, SimClock& clock, Log& log, StateLines& state,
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
    // The key of the dart just told as sent, and only then.
    FUZZ_CHECK(state_.strokeDue && stroke.virtualKey == state_.strokeKey);
    state_.strokeDue = false;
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
  messages.push_back(Quit(at + 1 + std::uint64_t{loopTime} * 2));
  const std::uint64_t start = std::uint64_t{input.Word()} << (input.Byte() & 1 ? 0 : 8);
  for (ScriptedMessage& m : messages) m.arrival += start;

  Log log;
  LoopSim sim(start, messages);
  HotPlugInput di(slots, sim.clock, log);
  FakeRunPorts ports;
  FakeProfileStore& profile = ports.profile;
  profile.entries = {{"CONFIG", "LoopTime", std::to_string(loopTime)},
                     {"CONFIG", "KeyOnTime", std::to_string(keyOnTime)}};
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
  StateLines debug(foreground, board, keysInForce);
  CheckingKeys keys(sim.keys, sim.clock, log, debug, di);

  sim.pump.handler = [&](const ScriptedMessage& m) {
    log.handled.push_back({sim.clock.time - m.dispatchCost, sim.clock.time, m.sent});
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

  Balloon balloon(profile, keysInForce);
  const AppPlatform platform = ports.Wire({di, debug, board, balloon, sim, keys});
  Settings settings = DefaultSettings();
  FUZZ_CHECK(RunUtility(platform, settings, nullptr, nullptr, 0) == 0);

  // Release always runs: every object made is released, and DirectInput.
  for (const auto& d : di.devices) FUZZ_CHECK(d->released);
  FUZZ_CHECK(di.creates == 1 && di.releases == 1);
  CheckPace(log, loopTime);
  FUZZ_CHECK(!debug.strokeDue);
  return 0;
}
