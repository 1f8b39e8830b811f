// The feed over any bytes its clients send: the request head's reader and
// the frame reader each take the bytes in pieces of any size, and the
// server takes them from up to a dozen clients at once, among darts,
// clients that stop reading, break, or go, handshakes the system's hash
// fails, and the clock running on.
// Whatever comes: the readers read no byte twice and end as the bytes
// whole would end them, the server never holds more clients than its
// room, and every answer it sends begins with a status line.
#include <string>
#include <vector>

#include "fakes/dart_facts.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_sockets.h"
#include "feed/feed_server.h"
#include "feed/frames.h"
#include "feed/request_head.h"
#include "fuzz/fuzz_input.h"

using namespace velmorastine;

namespace {

// The bytes in pieces of the sizes the input gives: what the reader made
// of them must be what the bytes whole make of them.
void Readers(FuzzInput& input, const std::string& bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  RequestReader whole;
  std::size_t wholeUsed = 0;
  const HeadState wholeState = whole.Add(data, bytes.size(), &wholeUsed);
  FUZZ_CHECK(wholeUsed <= bytes.size());
  RequestReader pieces;
  std::size_t at = 0;
  HeadState state = HeadState::Incomplete;
  while (at < bytes.size() && state == HeadState::Incomplete) {
    const std::size_t piece = 1 + input.Byte() % 64;
    std::size_t used = 0;
    const std::size_t size = piece < bytes.size() - at ? piece : bytes.size() - at;
    state = pieces.Add(data + at, size, &used);
    FUZZ_CHECK(used <= size);
    at += used;
  }
  FUZZ_CHECK(state == wholeState);
  if (state == HeadState::Complete) {
    FUZZ_CHECK(at == wholeUsed);
    FUZZ_CHECK(pieces.Head().path.length > 0 && pieces.Head().path.text[0] == '/');
  }

  FrameReader frames;
  at = 0;
  while (at < bytes.size() && !frames.Ended()) {
    std::size_t used = 0;
    const FrameEvent e = frames.Add(data + at, bytes.size() - at, &used);
    FUZZ_CHECK(used <= bytes.size() - at);
    at += used;
    if (e.kind == FrameEvent::Kind::Ping || e.kind == FrameEvent::Kind::Pong)
      FUZZ_CHECK(e.length <= MaxControlPayload);
    if (e.kind == FrameEvent::Kind::None) FUZZ_CHECK(at == bytes.size() || used > 0);
  }
}

constexpr char Upgrade[] =
    "GET /api/events HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

void Server(FuzzInput& input) {
  FakeSockets sockets;
  FakeClock clock;
  FeedServer server(sockets, clock, EnglishFeedPhrases);
  FUZZ_CHECK(!server.Serve(3180, nullptr).failed());
  server.Model().Start(true);
  server.AllowOrigins("https://overlay.example");
  static const char* const Segments[] = {"T20", "D20", "SBULL", "DBULL", "ENTER", "UP", "SI01"};
  for (int step = 0; step < 200 && !input.Empty(); ++step) {
    const std::uint8_t op = input.Byte();
    FakeSockets::Client* c = sockets.clients.empty()
                                 ? nullptr
                                 : sockets.clients[input.Byte() % sockets.clients.size()].get();
    switch (op % 9) {
      case 0:
        sockets.Connect();
        server.SocketEvent(sockets.listener, SocketAccept, 0);
        break;
      case 1:
      case 2: {  // some bytes of its own
        if (c == nullptr) break;
        const std::size_t n = input.Byte();
        for (std::size_t i = 0; i < n && !input.Empty(); ++i)
          c->toServer += static_cast<char>(input.Byte());
        server.SocketEvent(c->socket, SocketRead, 0);
        break;
      }
      case 3:
        if (c == nullptr) break;
        sockets.hashFailure =
            input.Byte() % 4 == 0 ? SystemFailure("CryptCreateHash", 87) : NoFailure;
        c->toServer += Upgrade;
        server.SocketEvent(c->socket, SocketRead, 0);
        break;
      case 4:
        if (c == nullptr) break;
        c->room = input.Byte() % 2 == 0 ? ~std::size_t{0} : input.Byte();
        server.SocketEvent(c->socket, SocketWrite, 0);
        break;
      case 5:
        if (c == nullptr) break;
        (input.Byte() % 2 == 0 ? c->clientEnded : c->broken) = true;
        server.SocketEvent(c->socket, SocketClosed, 0);
        break;
      case 6:
        server.Throw(FactsFor(Segments[input.Byte() % 7]));
        break;
      case 7:
        server.Model().Paused(input.Byte() % 2 == 0);
        server.Model().Board(input.Byte() % 2 == 0);
        break;
      case 8:
        clock.now += input.Word() % 4000;
        server.CloseOverdue();
        break;
    }
    FUZZ_CHECK(server.ClientCount() <= MaxFeedClients);
  }
  for (const auto& c : sockets.clients) {
    const std::string& out = c->fromServer;
    const std::string status = "HTTP/1.1 ";
    FUZZ_CHECK(out.substr(0, status.size()) == status.substr(0, out.size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  if (input.Byte() % 2 == 0) {
    const std::size_t length = input.Word() % 20000;
    std::string bytes;
    for (std::size_t i = 0; i < length && !input.Empty(); ++i)
      bytes += static_cast<char>(input.Byte());
    Readers(input, bytes);
  } else {
    Server(input);
  }
  return 0;
}
