#include "app/run.h"

#include <cstddef>
#include <new>

#include "app/balloons.h"
#include "app/board_tip.h"
#include "app/board_view.h"
#include "app/dart.h"
#include "app/foreground_program.h"
#include "app/start_with_windows.h"
#include "base/text_line.h"
#include "keys/key_stroke.h"
#include "keys/virtual_keys.h"
#include "settings/game_maps.h"
#include "settings/settings_path.h"
#include "settings/settings_problems.h"

namespace {

// One line of the debug output.
using DebugLine = TextLine<128>;

constexpr HResult StatusOutOfMemory = static_cast<HResult>(0x8007000Eu);  // E_OUTOFMEMORY

// "velmorastine: start-up failed: keyboard SetDataFormat returned 0x80070057"
void ReportStartUpFailure(DebugOutput& debug, const char* device, const char* step,
                          HResult status) {
  DebugLine line;
  line << "velmorastine: start-up failed: ";
  if (device != nullptr) line << device << " ";
  line << step << " returned " << Hex32{static_cast<std::uint32_t>(status)} << "\n";
  debug.Write(line.text());
}

// "velmorastine: dartboard lost": the tip's words, and "ready" for a board
// that answers again.
void ReportBoardState(DebugOutput& debug, BoardState boardState) {
  DebugLine line;
  line << (boardState == BoardState::Ready ? "velmorastine: dartboard ready" : BoardTip(boardState))
       << "\n";
  debug.Write(line.text());
}

// "velmorastine: T20 -> . (190) [dartsgame.exe]": the segment's key in the
// file, the key sent and its code, the game map that served it; a dart
// that was not sent says why.
void WriteDartLine(DebugOutput& debug, const DartReport& dart) {
  TextLine<400> line;  // room for the longest section name
  line << "velmorastine: " << KeyTable[dart.button].keyName << " -> ";
  AppendKeyCode(line, dart.code);
  if (dart.mapSection != nullptr) line << " [" << dart.mapSection << "]";
  switch (dart.fate) {
    case DartFate::Sent:
    case DartFate::NoKey:  // "no key" says it already
      break;
    case DartFate::Paused:
      line << " not sent: paused";
      break;
    case DartFate::BoardWindowInFront:
      line << " not sent: the board window is in front";
      break;
    case DartFate::OwnWindowInFront:
      line << " not sent: velmorastine's own window is in front";
      break;
  }
  line << "\n";
  debug.Write(line.text());
}

// The game maps and what choosing one at a stroke needs: about 150 KB,
// allocated once for the run, so neither a stroke nor a reload allocates.
struct GameMapRoom {
  GameMaps maps;
  GameMapsText text;  // the file's sections as read, at start and reload
  ForegroundReader inFront;
  ElevatedReports reported;
};

void LoadMaps(GameMapRoom& room, const AppPlatform& p, SettingsProblems& problems) {
  LoadGameMaps(room.maps, room.text, p.profile, p.module, p.debug, &problems, &p.folders);
}

// Passes that resuming may take to read what the board queued while the
// menu was open: a dart thrown then, or a held-repeat schedule catching up,
// each takes one pass. About a minute and a half of a held button.
constexpr int MostResumePasses = 256;

// True, and the request taken, when it is noted and its kind was not
// served since the last poll.
bool Take(bool& noted, bool& served) {
  if (!noted || served) return false;
  noted = false;
  served = true;
  return true;
}

// The main loop's view of the run: the input object, the requests the
// tray window noted while it handled the message just dispatched, and the
// icon's tip, which follows the board's state (each change of that state is
// also written to the debug output). A request is served here,
// between two turns of the loop, so a key stroke in progress always ends
// with the code and the hold it began with. It also answers the menu's
// check marks.
class LoopInput final : public TrayMenuState {
 public:
  LoopInput(InputManager& input, TrayRequests& requests, WindowHandle window,
            const AppPlatform& platform, Settings& settings, GameMapRoom& maps,
            SettingsProblems& problems, BoardView& boardView)
      : input_(input),
        requests_(requests),
        window_(window),
        notices_(StartBoardNotices(input.boardState)),
        platform_(platform),
        settings_(settings),
        maps_(maps),
        problems_(problems),
        boardView_(boardView) {}

  bool Paused() override { return paused_; }
  bool StartsWithWindows() override {
    return ::StartsWithWindows(platform_.logon, platform_.module, platform_.debug);
  }

  HResult Poll() {
    servedSincePoll_ = TrayRequests{};
    const HResult status = input_.Poll();
    ShowBoardState();
    return status;
  }
  std::int32_t GetFiredButton() const { return input_.GetFiredButton(); }
  bool BoardSignals() const { return input_.BoardSignals(); }
  // The fixed pace is kept while a held-repeat button is down, and while a
  // request noted again after it was served waits for the next poll, so
  // that it is served within LoopTime and not at the next dart.
  bool KeepsPace() const {
    const TrayRequests& r = requests_;
    const TrayRequests& s = servedSincePoll_;
    const bool waits = (r.devicesChanged && s.devicesChanged) ||
                       (r.reloadSettings && s.reloadSettings) || (r.togglePause && s.togglePause) ||
                       (r.toggleStartWithWindows && s.toggleStartWithWindows) ||
                       (r.openSettings && s.openSettings);
    return input_.HoldingRepeat() || waits;
  }
  bool FirstUnreadStamp(Tick* stamp) { return input_.FirstUnreadStamp(stamp); }

  // What a fired button sends: its stroke under the map of the program in
  // front, reported as a dart whether sent or not. While paused nothing is
  // sent; the board is still read at every poll, so nothing waits to be
  // sent at resume. A code that names no key makes no call at all, and the
  // loop paces on as if nothing had fired; with the board window in front
  // nothing is sent either, since the window would type into itself, nor
  // with any other window of ours in front (the hidden tray window, say,
  // where an Alt or F10 would start its keyboard menu).
  bool PlanStroke(std::int32_t button, PlannedStroke* planned) {
    bool oursInFront = false;
    const ServedKey served = ServeKey(settings_, MapsInFront(&oursInFront), button);
    const std::int32_t code = served.code;
    DartReport dart{button, code, served.map != nullptr ? served.map->section : nullptr,
                    DartFate::Sent};
    boardInFront_ = platform_.board.InFront();
    if (paused_)
      dart.fate = DartFate::Paused;
    else if (boardInFront_)
      dart.fate = DartFate::BoardWindowInFront;
    else if (oursInFront)
      dart.fate = DartFate::OwnWindowInFront;
    else if (!CodeSendsKey(code))
      dart.fate = DartFate::NoKey;
    if (dart.fate == DartFate::Sent) *planned = StrokeForKey(served, platform_.loop.layout);
    ReportDart(dart);
    return dart.fate == DartFate::Sent;
  }

  // Where a dart is told to the player: one line of the debug output, and
  // the board window, whether it is open or not.
  void ReportDart(const DartReport& dart) {
    WriteDartLine(platform_.debug, dart);
    NoteDart(boardView_, dart, boardInFront_);
    platform_.board.Refresh();
  }

  // The maps chosen from the window in front at this moment, and whether
  // that window is one of ours; a program found to run higher is said on
  // the tip (until a stroke goes to one that is not) and once in the debug
  // output.
  MapChain MapsInFront(bool* ours) {
    const ProgramInFront inFront = maps_.inFront.Read(platform_.foreground, platform_.module);
    *ours = inFront.ours;
    if (inFront.elevated)
      ReportElevatedOnce(maps_.reported, inFront.program.exeName, platform_.debug);
    tipState_.gameElevated = inFront.elevated;
    FollowTipState(platform_.tip, window_, tipState_, &shown_);
    return SelectMapChain(maps_.maps, inFront.program);
  }

  // The tip follows the board and the run's other states; each change of
  // the board's state is also written to the debug output and shown in the
  // board window, and a balloon tells of a board that stops or starts
  // serving darts.
  void ShowBoardState() {
    tipState_.boardState = input_.boardState;
    FollowTipState(platform_.tip, window_, tipState_, &shown_);
    if (reportedBoard_ != tipState_.boardState) {
      reportedBoard_ = tipState_.boardState;
      ReportBoardState(platform_.debug, reportedBoard_);
      boardView_.boardState = reportedBoard_;
      platform_.board.Refresh();
    }
    BalloonNotice notice{};
    if (BoardNoticeDue(&notices_, input_.boardState, platform_.loop.clock.Now(), &notice))
      ShowNotice(platform_.balloon, platform_.notifications, window_, notice);
  }

  // Pause and resume. Resuming first reads, still paused, whatever came
  // while the menu was open, so no dart of the pause is sent late.
  void TogglePause() {
    if (paused_) {
      for (int pass = 0; pass < MostResumePasses; ++pass) {
        input_.Poll();
        if (input_.GetFiredButton() < 0) break;
      }
    }
    paused_ = !paused_;
    platform_.debug.Write(paused_ ? "velmorastine: paused\n" : "velmorastine: resumed\n");
    platform_.icon.ShowPaused(window_, paused_);
    tipState_.paused = paused_;
    ShowBoardState();
  }

  // A reload from the menu, told by a balloon: the file read again, with
  // the number of problems found in it, or, when there is no usable file
  // to read, the built-in keys in force. The problems are found afresh. The
  // loop reads the records afresh at each use; its pacing tick, the
  // tracker and the devices are left as they are.
  void Reload() {
    char path[SettingsPathCapacity];
    const bool fileRead = GetSettingsPath(platform_.module, path) && platform_.files.Exists(path);
    ClearProblems(problems_);
    ReloadSettings(settings_, platform_.profile, platform_.module, platform_.files,
                   &platform_.debug, &problems_);
    LoadMaps(maps_, platform_, problems_);
    // The window finds its map again by name and shows the keys now in force.
    MapsReloaded(boardView_);
    platform_.board.Refresh();
    ShowNotice(platform_.balloon, platform_.notifications, window_,
               ReloadNotice(fileRead, problems_.count), problems_.count);
  }

  // Each kind of request is served at most once between two polls: one
  // noted again after it was served waits for the next poll, so a flood of
  // them (a thousand posted reloads) is served as one and the board is
  // still read in between.
  void ServeRequests() {
    if (Take(requests_.devicesChanged, servedSincePoll_.devicesChanged)) {
      input_.DevicesChanged();
      ShowBoardState();
    }
    if (Take(requests_.reloadSettings, servedSincePoll_.reloadSettings)) Reload();
    if (Take(requests_.togglePause, servedSincePoll_.togglePause)) TogglePause();
    if (Take(requests_.toggleStartWithWindows, servedSincePoll_.toggleStartWithWindows))
      ToggleStartWithWindows(platform_.logon, platform_.module, platform_.debug);
    if (Take(requests_.openSettings, servedSincePoll_.openSettings))
      OpenSettingsFile(settings_, platform_.profile, platform_.module, platform_.files);
    if (requests_.showBoard) {
      requests_.showBoard = false;
      platform_.board.Show(&boardView_);
    }
  }

 private:
  InputManager& input_;
  TrayRequests& requests_;
  WindowHandle window_;
  TipState tipState_;
  ShownTip shown_;
  BoardState reportedBoard_ = BoardState::Ready;  // the window starts with the ready tip
  TrayRequests servedSincePoll_{};
  BoardNotices notices_;
  bool paused_ = false;  // a start is never paused: nothing of it is kept
  const AppPlatform& platform_;
  Settings& settings_;
  GameMapRoom& maps_;
  SettingsProblems& problems_;
  BoardView& boardView_;
  bool boardInFront_ = false;  // at the dart being planned
};

}  // namespace

int RunUtility(const AppPlatform& p, Settings& settings, InstanceHandle instance,
               InstanceHandle previous, int showCommand) {
  // A second copy leaves before it touches the settings file, and asks the
  // copy that runs to show its board window: the player who starts it
  // again is looking for it.
  if (p.guard.AnotherInstanceRuns()) {
    p.window.ShowRunningCopysBoard();
    return 0;
  }

  // The mistakes each read of the settings finds: allocated once, cleared
  // and filled afresh at start-up and at every reload.
  SettingsProblems* problems = new (std::nothrow) SettingsProblems;
  if (problems == nullptr) {
    ReportStartUpFailure(p.debug, nullptr, "settings problem list allocation", StatusOutOfMemory);
    return -1;
  }
  ClearProblems(*problems);
  LoadSettings(settings, p.profile, p.module, &p.debug, problems);

  // A window that cannot be made is a failure, never a normal end.
  // Outlives every message the window handles during this run.
  TrayRequests requests{};
  WindowHandle window = nullptr;
  const HResult made = p.window.Create(instance, previous, showCommand, &requests, &window);
  if (made < 0) {
    ReportStartUpFailure(p.debug, nullptr, "tray window creation", made);
    return -1;
  }

  // Allocated once; every poll works inside it.
  InputManager* input = new (std::nothrow) InputManager(p.input);
  if (input == nullptr) {
    ReportStartUpFailure(p.debug, nullptr, "InputManager allocation", StatusOutOfMemory);
    return -1;
  }
  // On a failed set-up the process ends at once; the system reclaims the
  // devices and the window.
  if (input->Init(instance, window) < 0) {
    const SetupFailure& failed = input->FailedStep();
    ReportStartUpFailure(p.debug, failed.device, failed.call, failed.status);
    return -1;
  }

  GameMapRoom* maps = new (std::nothrow) GameMapRoom;
  if (maps == nullptr) {
    ReportStartUpFailure(p.debug, nullptr, "game map allocation", StatusOutOfMemory);
    return -1;
  }
  LoadMaps(*maps, p, *problems);

  // The board window's model: it shows and changes [KEYCODE] and the game
  // maps in the records the loop reads.
  BoardView boardView = MakeBoardView(settings, &maps->maps, p.profile, p.module, p.loop.clock);
  boardView.problems = problems;  // what the last read of the settings found
  LoopInput loopInput(*input, requests, window, p, settings, *maps, *problems, boardView);
  loopInput.ShowBoardState();  // no board found shows at once, not at the first poll
  requests.menuState = &loopInput;
  const std::uintptr_t code = RunMainLoop(p.loop, loopInput, settings);
  requests.menuState = nullptr;  // the window outlives the loop's view

  p.board.Close();  // before the model it paints goes
  input->Release();
  delete input;  // runs Release once more, which finds nothing left
  delete maps;
  delete problems;
  // Gone already after Exit; still there when the quit came from outside.
  p.window.Destroy(window);
  return static_cast<int>(code);
}
