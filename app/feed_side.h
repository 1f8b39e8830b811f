// The live feed on the window side: [FEED] as read at the start and at
// each reload, the server it serves with, and what the session takes from
// the input thread's reports: the board's state and each dart's facts. Nothing here reaches the
// input thread: the darts come as the board window's do, in the reports.
#pragma once

#include "app/app_platform.h"
#include "app/handover.h"
#include "feed/feed_server.h"
#include "settings/feed_values.h"

namespace velmorastine {

struct SettingsProblems;

class FeedSide final : public TraySocketLink {
 public:
  FeedSide(const AppPlatform& platform, WindowHandle window, BoardState boardAtStart);

  // Reads [FEED] and serves as it says: off at 0, a new port at once; a
  // port that cannot be served leaves the feed off, with a debug line and
  // a problem. At the start and at each reload, after the settings' read.
  void Apply(SettingsProblems& problems);
  // The board's state of each report the session takes, the facts of
  // each dart and control button's press among them, and the pause as the
  // player sets it.
  void Board(BoardState state) { server_.Model().Board(state == BoardState::Ready); }
  void Throw(const ThrowFacts& facts) { server_.Throw(facts); }
  void Paused(bool paused) { server_.Model().Paused(paused); }
  // The connections whose time ran out go; how long until the next one's
  // does, in ms, 0 for none.
  Tick CloseOverdue() { return server_.CloseOverdue(); }
  // At the close: every client and the listener go.
  void Stop() { server_.Stop(); }

  // The server takes the events; a handshake the system could not answer
  // gives its debug line.
  void SocketEvent(SocketHandle socket, std::uint32_t events, std::uint32_t error) override;

  const FeedServer& Server() const { return server_; }

 private:
  const AppPlatform& platform_;
  WindowHandle window_;
  FeedSettings settings_;
  FeedServer server_;
};

}  // namespace velmorastine
