#include "app/session.h"

#include "app/feed_side.h"
#include "app/start_with_windows.h"
#include "app/window_loop.h"
#include "board_window/view.h"
#include "settings/settings.h"
#include "settings/settings_path.h"
#include "settings/settings_problems.h"

namespace velmorastine {

void LoadMaps(LoadedMaps& maps, const SystemPorts& system, SettingsProblems& problems) {
  LoadGameMaps(maps.maps, maps.text, system.profile, system.module, system.debug, &problems,
               &system.folders);
}

Session::Session(Handover& handover, TrayRequests& requests, WindowHandle window,
                 const AppPlatform& platform, Settings& settings, LoadedMaps& maps,
                 SettingsProblems& problems, BoardView& boardView, ThrowLog& log,
                 SessionFigures& figures, BoardState boardAtStart, FeedSide& feed)
    : handover_(handover),
      requests_(requests),
      window_(window),
      platform_(platform),
      settings_(settings),
      maps_(maps),
      problems_(problems),
      boardView_(boardView),
      log_(log),
      figures_(figures),
      feed_(feed),
      boardState_(boardAtStart),
      shownBoard_(boardAtStart),
      notices_(StartBoardNotices(boardAtStart)) {
  boardView_.SetBoardState(boardAtStart);
  log_.Start(settings_.Throws != 0);
}

bool Session::StartsWithWindows() {
  const SystemPorts& s = platform_.system;
  return velmorastine::StartsWithWindows(s.logon, s.module, s.debug);
}

void Session::PublishRules() {
  DartRules& draft = handover_.rules.Draft();
  draft.settings = settings_;
  draft.maps = maps_.maps;
  handover_.rules.Publish();
  publishedGeneration_ = boardView_.Generation();
  // A new LoopTime or SettleTime applies at once, not after the wait the
  // thread began with the old ones.
  platform_.loop.thread.WakeInput();
}

void Session::TakeReports() {
  if (!TakeEach()) return;
  ShowState();
  platform_.tray.board.Refresh();
}

bool Session::TakeEach() {
  handover_.reports.Woken();
  InputReport report{};
  bool any = false;
  while (handover_.reports.Take(&report)) {
    any = true;
    boardState_ = report.boardState;
    feed_.Board(report.boardState);
    if (report.kind != InputReportKind::Dart) continue;
    gameElevated_ = report.gameElevated;
    DartReport dart = report.dart;
    dart.mapSection = report.hasSection ? report.section : nullptr;
    boardView_.NoteDart(dart, dart.boardWindowInFront);
    ThrowFacts facts{};
    if (!FactsOf(report, platform_.system.module, &facts)) continue;
    if (CountDart(figures_, facts)) boardView_.DartCounted();
    log_.Add(facts);
    feed_.Throw(facts);
  }
  // The rows taken together go in one write, well within a second of
  // their darts.
  if (any) log_.Flush();
  return any;
}

void Session::StopInput() {
  if (inputStopped_) return;
  inputStopped_ = true;
  handover_.commands.Raise(InputCommand::Close);
  platform_.loop.thread.WakeInput();
  inputEnded_ = platform_.loop.thread.Join(InputCloseWait);
  if (!inputEnded_)
    platform_.system.debug.Write("velmorastine: the input thread did not end in time\n");
  TakeEach();
  log_.Close();
}

void Session::ShowState(const BalloonNotice* reloaded, int problemCount) {
  const TrayPorts& tray = platform_.tray;
  const TipState tip{boardState_, paused_, gameElevated_};
  FollowTipState(tray.icon, window_, tip, &shownTip_);
  if (shownPaused_ != paused_) {
    shownPaused_ = paused_;
    tray.icon.ShowPaused(window_, paused_);
  }
  if (shownBoard_ != boardState_) {
    shownBoard_ = boardState_;
    boardView_.SetBoardState(boardState_);
    tray.board.Refresh();
  }
  if (reloaded != nullptr) {
    ShowNotice(tray.icon, window_, *reloaded, problemCount);
    return;
  }
  BalloonNotice notice{};
  if (BoardNoticeDue(&notices_, boardState_, platform_.loop.clock.Now(), &notice))
    ShowNotice(tray.icon, window_, notice);
}

std::uint32_t Session::IdleWait() {
  Tick due = BoardNoticeWait(notices_, boardState_, platform_.loop.clock.Now());
  const Tick feedDue = feed_.CloseOverdue();
  if (feedDue != 0 && (due == 0 || feedDue < due)) due = feedDue;
  return due == 0 ? UntilAMessage : due + 1;
}

void Session::ServeRequests() {
  for (int r = 0; r < TrayRequestCount; ++r) {
    if (!requests_.noted[r]) continue;
    requests_.noted[r] = false;
    Serve(static_cast<TrayRequest>(r));
  }
  // A key the board window wrote is in force at once.
  if (boardView_.Generation() != publishedGeneration_) PublishRules();
  // Also here: a report whose message could not be posted waits no longer
  // than the next message.
  TakeReports();
  ShowState();
}

void Session::Serve(TrayRequest request) {
  switch (request) {
    case TrayRequest::DevicesChanged:
      DevicesChanged();
      return;
    case TrayRequest::ReloadSettings:
      Reload();
      return;
    case TrayRequest::TogglePause:
      TogglePause();
      return;
    case TrayRequest::ToggleStartWithWindows:
      ToggleStartWithWindows();
      return;
    case TrayRequest::OpenSettings:
      OpenSettings();
      return;
    case TrayRequest::ShowBoard:
      ShowBoard();
      return;
  }
}

void Session::DevicesChanged() {
  handover_.commands.Raise(InputCommand::DevicesChanged);
  platform_.loop.thread.WakeInput();
}

// A reload from the menu, told by a balloon: the file read again, with the
// number of problems found in it, or, when there is no usable file to
// read, the built-in keys in force. The input thread goes on with the set
// before until the new one is handed over, between two darts.
void Session::Reload() {
  const SystemPorts& s = platform_.system;
  char path[SettingsPathCapacity];
  const bool fileRead = GetSettingsPath(s.module, path) && s.files.Exists(path);
  ClearProblems(problems_);
  ReloadSettings(settings_, s.profile, s.module, s.files, &s.debug, &problems_);
  LoadMaps(maps_, s, problems_);
  // A log that could not write is tried again; the session's figures go on.
  log_.Start(settings_.Throws != 0);
  feed_.Apply(problems_);
  // The window finds its map again by name and shows the keys now in force.
  boardView_.MapsReloaded();
  PublishRules();
  platform_.tray.board.Refresh();
  const BalloonNotice told = ReloadNotice(fileRead, problems_.count);
  ShowState(&told, problems_.count);
}

// The input thread pauses at its next turn; resuming, it first reads,
// still paused, whatever came meanwhile, so no dart of the pause is sent
// late.
void Session::TogglePause() {
  paused_ = !paused_;
  handover_.commands.WantPaused(paused_);
  platform_.loop.thread.WakeInput();
  feed_.Paused(paused_);
  ShowState();
}

void Session::ToggleStartWithWindows() {
  const SystemPorts& s = platform_.system;
  velmorastine::ToggleStartWithWindows(s.logon, s.module, s.debug);
}

void Session::OpenSettings() {
  const SystemPorts& s = platform_.system;
  OpenSettingsFile(settings_, s.profile, s.module, s.files);
}

void Session::ShowBoard() { platform_.tray.board.Show(&boardView_); }

}  // namespace velmorastine
