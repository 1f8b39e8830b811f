// The live feed's server, on the window side: a listener on 127.0.0.1 and
// at most MaxFeedClients clients, every socket non-blocking and told by
// its events (platform/sockets.h), so no client holds anything up. It
// answers GET /api/state with the state, GET / with the page, and GET
// /api/events with a WebSocket (RFC 6455) that gets the state at once,
// then every message of the model. A message is made once, into a ring of
// the last MaxWaitingMessages, and each client sends from there at its own
// pace; one that lets that many wait is closed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "feed/feed_state.h"
#include "feed/frames.h"
#include "feed/page.h"
#include "feed/request_head.h"
#include "platform/failure.h"
#include "platform/sockets.h"

namespace velmorastine {

class Clock;

// An answer of a status line and a short text, after which the connection
// ends.
struct PlainAnswer {
  const char* status;  // "404 Not Found"
  const char* extra;   // more header lines, each with its CR LF
};

constexpr int MaxFeedClients = 8;
constexpr std::uint32_t MaxWaitingMessages = 64;
// Connections past the clients', which are only told 503 and closed.
constexpr int RefusedConnections = 4;
// How long a client may take to send its request's head, and how long a
// connection that was answered and ended its side may wait for the client
// to end its own, in ms.
constexpr Tick HeadWait = 10000;
constexpr Tick ClosingLinger = 2000;
// What one read event takes of a client at most: a flood is taken in
// turns with the window side's other messages.
constexpr std::size_t ReadPerEvent = 16384;

// Room for what a connection sends of its own: an HTTP answer with the page
// or the state, or a few control frames.
constexpr std::size_t OwnCapacity = MaxPageText + 512;

struct FeedConnection {
  enum class Phase : std::uint8_t {
    Free,
    Head,     // its request is read
    Socket,   // a WebSocket: messages go to it
    Closing,  // answered, its sending side ended: what it sends is passed over
  };
  Phase phase = Phase::Free;
  bool refused = false;  // past the clients': its answer is 503
  SocketHandle socket = NoSocket;
  RequestReader request;
  FrameReader frames;
  // Its own bytes waiting, [ownSent, ownSize), which go before the next
  // message and after the one being sent.
  std::uint8_t own[OwnCapacity];
  std::size_t ownSize = 0;
  std::size_t ownSent = 0;
  bool endAfterOwn = false;  // once its own bytes went: end its side and close
  std::uint32_t next = 0;    // the next message it sends
  std::size_t nextSent = 0;  // bytes of it already sent
  bool ended = false;        // its sending side was ended
  Tick deadline = 0;         // when it is closed: in Head, and in Closing once ended
};

struct FeedMessage {
  std::size_t start;  // where its frame begins in bytes
  std::size_t size;
  std::uint8_t bytes[MaxFrameHead + MaxStateText];
};

// What the feed keeps while it serves: allocated at the first serve, kept
// for the run.
struct FeedRoom {
  FeedConnection connections[MaxFeedClients + RefusedConnections];
  FeedMessage messages[MaxWaitingMessages];
  ThrowFacts lastDarts[PageDarts];  // a ring, for the page
  int lastDartCount = 0;
  int lastDartNext = 0;
};

class FeedServer final {
 public:
  FeedServer(Sockets& sockets, Clock& clock, const FeedPhrases& phrases);
  ~FeedServer();
  FeedServer(const FeedServer&) = delete;
  FeedServer& operator=(const FeedServer&) = delete;

  // Serves on 127.0.0.1:port, the sockets' events going to window; port 0
  // stops. A port other than the one served closes every client first. The
  // listen's failure, NoFailure when served or stopped; a failed one
  // leaves the feed off.
  Failure Serve(std::uint16_t port, WindowHandle window);
  // Closes every client (a WebSocket with 1001) and the listener.
  void Stop();
  bool Serving() const { return listener_ != NoSocket; }
  std::uint16_t Port() const { return port_; }
  // The origins the player allows besides this machine's (OriginAllowed);
  // the text must outlive the server's use of it.
  void AllowOrigins(const char* origins) { origins_ = origins; }

  // The model: the board at the start, its changes, the pause, each dart.
  FeedModel& Model() { return model_; }
  // Each dart's facts, for the model and the page.
  void Throw(const ThrowFacts& facts);

  // A socket's events, as its message told them.
  void SocketEvent(SocketHandle socket, std::uint32_t events, std::uint32_t error);
  // Closes the connections whose time ran out (HeadWait, ClosingLinger);
  // how long until the next one's does, in ms, or 0 for none.
  Tick CloseOverdue();

  // The system's failure of the last handshake it could not answer (the
  // client was told 500), once: NoFailure when none failed since the last
  // take.
  Failure TakeHandshakeFailure();

  // For the tests: the clients connected, and the messages made.
  int ClientCount() const;
  std::uint32_t MessagesMade() const { return made_; }

 private:
  // The model's changes, each a message; an object of its own, so that the
  // server is no polymorphic class of the product's that tests would call.
  struct Changes final : FeedChanges {
    explicit Changes(FeedServer& to) : server(to) {}
    void Changed(const FeedState& state) override { server.Changed(state); }
    FeedServer& server;
  };
  void Changed(const FeedState& state);

  void AcceptAll();
  FeedConnection* Find(SocketHandle socket);
  void ReadFrom(FeedConnection& c);
  void TakeBytes(FeedConnection& c, const std::uint8_t* data, std::size_t size);
  void TakeFrames(FeedConnection& c, const std::uint8_t* data, std::size_t size);
  void Answer(FeedConnection& c, HeadState state);
  void Plain(FeedConnection& c, const PlainAnswer& answer);
  void AnswerHead(FeedConnection& c);
  void Pump(FeedConnection& c);
  bool QueueOwn(FeedConnection& c, const void* data, std::size_t size);
  void EndAfterOwn(FeedConnection& c);
  void Drop(FeedConnection& c);
  void DropAll(bool goingAway);

  Sockets& sockets_;
  Clock& clock_;
  const FeedPhrases& phrases_;
  Changes changes_{*this};
  FeedModel model_{changes_};
  FeedRoom* room_ = nullptr;
  SocketHandle listener_ = NoSocket;
  std::uint16_t port_ = 0;
  const char* origins_ = "";
  std::uint32_t made_ = 0;  // messages made so far: the next one's number
  Failure handshakeFailure_ = NoFailure;
};

}  // namespace velmorastine
