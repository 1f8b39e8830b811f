/*
 * Carries the [FEED] values into the server and turns its failures into debug lines, a failed
 * start into a settings problem as well. Apply works on the same server at each reload, so it
 * compares the port before and after Serve to tell a change from a repeat. Socket events reach the
 * server first; the handshake failure is taken from it afterwards.
 */
#include "app/feed_side.h"

#include "app/failure_report.h"
#include "base/text_line.h"
#include "settings/settings_problems.h"

namespace velmorastine {

FeedSide::FeedSide(const AppPlatform& platform, WindowHandle window, BoardState boardAtStart)
    : platform_(platform),
      window_(window),
      server_(platform.feed.sockets, platform.loop.clock, platform.feed.phrases) {
  server_.Model().Start(boardAtStart == BoardState::Ready);
}

void FeedSide::Apply(SettingsProblems& problems) {
  const SystemPorts& s = platform_.system;
  ReadFeedValues(settings_, s.profile, s.module, &s.debug, &problems);
  server_.AllowOrigins(settings_.origins);
  // Read before Serve, which may change it; 0 stands for a feed that was off.
  const std::uint16_t served = server_.Serving() ? server_.Port() : 0;
  const auto port = static_cast<std::uint16_t>(settings_.port);
  const Failure failed = server_.Serve(port, window_);
  TextLine<12> number;
  number << settings_.port;
  if (failed.failed()) {
    TextLine<48> doing;
    doing << "the live feed on port " << settings_.port << " is off";
    ReportFailure(s.debug, doing.text(), failed);
    const bool inUse =
        failed.code == Failure::Code::SystemError && failed.status == SocketAddressInUse;
    TextLine<ProblemUsedCapacity> how;
    AppendFailedCall(how, failed);
    how << " returned ";
    AppendFailedStatus(how, failed);
    AddProblem(&problems, inUse ? ProblemKind::FeedPortInUse : ProblemKind::FeedNotServed, "FEED",
               "Port", number.text(), inUse ? "" : how.text());
    return;
  }
  // A reload that stays on port 8080 writes nothing; going from 8080 to 8081, or from off to 8080,
  // writes the line.
  if (server_.Serving() && server_.Port() != served) {
    TextLine<64> line;
    line << "velmorastine: the live feed serves http://127.0.0.1:" << settings_.port << "/\n";
    s.debug.Write(line.text());
  }
}

void FeedSide::SocketEvent(SocketHandle socket, std::uint32_t events, std::uint32_t error) {
  server_.SocketEvent(socket, events, error);
  // Called after every event, since a failure that names no call writes nothing.
  ReportFailure(platform_.system.debug, "a client of the live feed was refused",
                server_.TakeHandshakeFailure());
}

}  // namespace velmorastine
