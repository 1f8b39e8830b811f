#include "app/session.h"

#include "app/board_view.h"
#include "app/start_with_windows.h"
#include "base/text_line.h"
#include "keys/key_label.h"
#include "settings/settings.h"
#include "settings/settings_path.h"
#include "settings/settings_problems.h"

namespace {

// One line of the debug output.
using DebugLine = TextLine<128>;

// "velmorastine: dartboard lost": the tip's words, and "ready" for a board
// that answers again.
void ReportBoardState(DebugOutput& debug, BoardState boardState) {
  DebugLine line;
  line << (boardState == BoardState::Ready ? "velmorastine: dartboard ready" : BoardTip(boardState))
       << "\n";
  debug.Write(line.text());
}

// "velmorastine: T20 -> . (190) [dartsgame.exe]": the segment's key in the
// file, the key sent and its code, the section that served it (none for
// the built-in key); a dart that was not sent says why.
void WriteDartLine(DebugOutput& debug, const DartReport& dart) {
  TextLine<400> line;  // room for the longest section name
  line << "velmorastine: " << BoardButtons[dart.button].keyName << " -> ";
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
    case DartFate::SettingsFileInFront:
      line << " not sent: the settings file is in front";
      break;
  }
  line << "\n";
  debug.Write(line.text());
}

// How each kind of request is served, in the order of TrayRequest; all but
// the board window's at most once between two polls.
struct Serving {
  TrayRequest request;
  bool oncePerPoll;
  void (Session::*serve)();
};

}  // namespace

void LoadMaps(LoadedMaps& maps, const SystemPorts& system, SettingsProblems& problems) {
  LoadGameMaps(maps.maps, maps.text, system.profile, system.module, system.debug, &problems,
               &system.folders);
}

Session::Session(InputManager& input, TrayRequests& requests, WindowHandle window,
                 const AppPlatform& platform, Settings& settings, LoadedMaps& maps,
                 SettingsProblems& problems, BoardView& boardView)
    : input_(input),
      requests_(requests),
      window_(window),
      platform_(platform),
      settings_(settings),
      maps_(maps),
      problems_(problems),
      boardView_(boardView),
      notices_(StartBoardNotices(input.boardState)) {}

bool Session::StartsWithWindows() {
  const SystemPorts& s = platform_.system;
  return ::StartsWithWindows(s.logon, s.module, s.debug);
}

HResult Session::Poll() {
  servedSincePoll_ = TrayRequests{};
  const HResult status = input_.Poll();
  ShowState();
  return status;
}

bool Session::KeepsPace() const {
  for (int r = 0; r < TrayRequestCount; ++r)
    if (requests_.noted[r] && servedSincePoll_.noted[r]) return true;
  return input_.HoldingRepeat();
}

DartReport Session::Judge(std::int32_t button) {
  const SystemPorts& s = platform_.system;
  const ProgramInFront inFront = maps_.inFront.Read(s.foreground, s.module);
  const ServedKey served = ServeKey(settings_, SelectMapChain(maps_.maps, inFront.program), button);
  DartReport dart{button, served.code, ServingSection(served), DartFate::Sent};
  dart.map = served.map;
  dart.hold = served.hold;
  dart.boardWindowInFront = platform_.tray.board.InFront();
  dart.elevatedProgram = inFront.elevated ? inFront.program.exeName : nullptr;
  if (paused_)
    dart.fate = DartFate::Paused;
  else if (dart.boardWindowInFront)
    dart.fate = DartFate::BoardWindowInFront;
  else if (inFront.ours)
    dart.fate = DartFate::OwnWindowInFront;
  else if (TitleNamesSettingsFile(inFront.program.title))
    dart.fate = DartFate::SettingsFileInFront;
  else if (!CodeSendsKey(dart.code))
    dart.fate = DartFate::NoKey;
  return dart;
}

void Session::Tell(const DartReport& dart) {
  DebugOutput& debug = platform_.system.debug;
  if (dart.elevatedProgram != nullptr)
    ReportElevatedOnce(maps_.reported, dart.elevatedProgram, debug);
  gameElevated_ = dart.elevatedProgram != nullptr;
  ShowState();
  WriteDartLine(debug, dart);
  NoteDart(boardView_, dart, dart.boardWindowInFront);
  platform_.tray.board.Refresh();
}

PlannedStroke Session::StrokeOf(const DartReport& dart) const {
  return StrokeForCode(dart.code, dart.hold, platform_.loop.layout);
}

void Session::ShowState(const BalloonNotice* reloaded, int problemCount) {
  const TrayPorts& tray = platform_.tray;
  const TipState tip{input_.boardState, paused_, gameElevated_};
  FollowTipState(tray.tip, window_, tip, &shownTip_);
  if (shownPaused_ != paused_) {
    shownPaused_ = paused_;
    tray.icon.ShowPaused(window_, paused_);
  }
  if (reportedBoard_ != input_.boardState) {
    reportedBoard_ = input_.boardState;
    ReportBoardState(platform_.system.debug, reportedBoard_);
    boardView_.boardState = reportedBoard_;
    tray.board.Refresh();
  }
  NotificationState& busy = platform_.system.notifications;
  if (reloaded != nullptr) {
    ShowNotice(tray.balloon, busy, window_, *reloaded, problemCount);
    return;
  }
  BalloonNotice notice{};
  if (BoardNoticeDue(&notices_, input_.boardState, platform_.loop.clock.Now(), &notice))
    ShowNotice(tray.balloon, busy, window_, notice);
}

bool Session::TakeOncePerPoll(TrayRequest request) {
  if (!requests_[request] || servedSincePoll_[request]) return false;
  requests_[request] = false;
  servedSincePoll_[request] = true;
  return true;
}

void Session::ServeRequests() {
  static constexpr Serving Servings[] = {
      {TrayRequest::DevicesChanged, true, &Session::DevicesChanged},
      {TrayRequest::ReloadSettings, true, &Session::Reload},
      {TrayRequest::TogglePause, true, &Session::TogglePause},
      {TrayRequest::ToggleStartWithWindows, true, &Session::ToggleStartWithWindows},
      {TrayRequest::OpenSettings, true, &Session::OpenSettings},
      {TrayRequest::ShowBoard, false, &Session::ShowBoard},
  };
  static_assert(sizeof Servings / sizeof Servings[0] == TrayRequestCount, "every request served");
  for (const Serving& s : Servings) {
    if (s.oncePerPoll ? !TakeOncePerPoll(s.request) : !requests_[s.request]) continue;
    requests_[s.request] = false;
    (this->*s.serve)();
  }
}

void Session::DevicesChanged() {
  input_.DevicesChanged();
  ShowState();
}

// A reload from the menu, told by a balloon: the file read again, with the
// number of problems found in it, or, when there is no usable file to
// read, the built-in keys in force. The problems are found afresh. The
// loop reads the records afresh at each use; its pacing tick, the tracker
// and the devices are left as they are.
void Session::Reload() {
  const SystemPorts& s = platform_.system;
  char path[SettingsPathCapacity];
  const bool fileRead = GetSettingsPath(s.module, path) && s.files.Exists(path);
  ClearProblems(problems_);
  ReloadSettings(settings_, s.profile, s.module, s.files, &s.debug, &problems_);
  LoadMaps(maps_, s, problems_);
  // The window finds its map again by name and shows the keys now in force.
  MapsReloaded(boardView_);
  platform_.tray.board.Refresh();
  const BalloonNotice told = ReloadNotice(fileRead, problems_.count);
  ShowState(&told, problems_.count);
}

// Pause and resume. Resuming first reads, still paused, whatever came
// while the menu was open, so no dart of the pause is sent late.
void Session::TogglePause() {
  if (paused_) {
    for (int pass = 0; pass < MostResumePasses; ++pass) {
      input_.Poll();
      if (input_.GetFiredButton() < 0) break;
    }
  }
  paused_ = !paused_;
  platform_.system.debug.Write(paused_ ? "velmorastine: paused\n" : "velmorastine: resumed\n");
  ShowState();
}

void Session::ToggleStartWithWindows() {
  const SystemPorts& s = platform_.system;
  ::ToggleStartWithWindows(s.logon, s.module, s.debug);
}

void Session::OpenSettings() {
  const SystemPorts& s = platform_.system;
  OpenSettingsFile(settings_, s.profile, s.module, s.files);
}

void Session::ShowBoard() { platform_.tray.board.Show(&boardView_); }
