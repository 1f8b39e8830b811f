/*
 * Serves the live feed from socket events, without blocking. SocketEvent accepts clients or reads
 * them; a finished request head goes through Answer, which queues a reply in the connection's own
 * buffer, and Pump sends whatever waits. Model changes arrive in Changed, which frames each one
 * once in the shared ring, where every WebSocket client keeps its own position counted against
 * made_. Serve has to succeed before any of this runs, and CloseOverdue has to be called again
 * after the wait it returns for silent connections to be closed. Any step that sends or reads may
 * drop the connection, so callers look at its phase afterwards.
 */
#include "feed/feed_server.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "base/text_line.h"
#include "feed/accept_key.h"
#include "feed/origin.h"
#include "platform/clock.h"

namespace velmorastine {

namespace {

bool IsDigits(const char* text, std::size_t length) {
  // An empty run is no number, so "localhost:" with nothing after the colon is refused.
  if (length == 0) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// A Host field of this machine: "localhost" or "127.0.0.1", with a port or
// not. Any other name may be a page's own, made to point here (DNS
// rebinding), which a browser would let read what it fetched.
bool IsLocalHost(const HeadText& host) {
  for (const char* name : {"localhost", "127.0.0.1"}) {
    const std::size_t n = std::strlen(name);
    // Only the first n characters are compared here; the rest must be nothing or a port.
    // "localhost:8080" has its colon at index 9 and four digits after it, while "localhostx"
    // matches the name and then fails at index 9.
    if (host.length < n || !HeadText{host.text, n}.IsAscii(name)) continue;
    if (host.length == n) return true;
    if (host.text[n] == ':' && IsDigits(host.text + n + 1, host.length - n - 1)) return true;
  }
  return false;
}

// A key is the base64 of 16 bytes: 22 characters and "==".
bool IsHandshakeKey(const HeadText& key) {
  constexpr std::size_t Pad = HandshakeKeyLength - 2;
  // The length is tested first, so that the indexes 22 and 23 are inside the key.
  if (key.length != HandshakeKeyLength || key.text[Pad] != '=' || key.text[Pad + 1] != '=')
    return false;
  for (std::size_t i = 0; i < Pad; ++i) {
    const char c = key.text[i];
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '+' || c == '/';
    if (!ok) return false;
  }
  return true;
}

constexpr PlainAnswer BadRequest{"400 Bad Request", ""};
constexpr PlainAnswer Forbidden{"403 Forbidden", ""};
constexpr PlainAnswer NotFound{"404 Not Found", ""};
constexpr PlainAnswer NotAllowed{"405 Method Not Allowed", "Allow: GET\r\n"};
// Sent both when a request for the events asks for no upgrade and when it asks for another
// protocol version.
constexpr PlainAnswer UpgradeRequired{"426 Upgrade Required",
                                      "Upgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"};
constexpr PlainAnswer HeadTooLarge{"431 Request Header Fields Too Large", ""};
constexpr PlainAnswer ServerError{"500 Internal Server Error", ""};
constexpr PlainAnswer Unavailable{"503 Service Unavailable", "Retry-After: 10\r\n"};

}  // namespace

FeedServer::FeedServer(Sockets& sockets, Clock& clock, const FeedPhrases& phrases)
    : sockets_(sockets), clock_(clock), phrases_(phrases) {}

// Stop still walks the room's connections and closes them through sockets_, so the room goes last
// and the Sockets object must outlive the server.
FeedServer::~FeedServer() {
  Stop();
  delete room_;
}

Failure FeedServer::Serve(std::uint16_t port, WindowHandle window) {
  // Serving the same port again keeps the clients, and window is then not used.
  if (port == port_ && Serving()) return NoFailure;
  Stop();
  if (port == 0) return NoFailure;
  // The room outlives Stop, so the last darts are still on the page after a change of port.
  if (room_ == nullptr) {
    room_ = new (std::nothrow) FeedRoom;
    if (room_ == nullptr) return HResultFailure("feed room allocation", StatusFail);
  }
  const Failure failed = sockets_.Listen(port, window, &listener_);
  // Stop has already set port_ to 0, so a later call with the same port tries again.
  if (failed.failed()) {
    listener_ = NoSocket;
    return failed;
  }
  port_ = port;
  return NoFailure;
}

void FeedServer::Stop() {
  if (room_ != nullptr) DropAll(true);
  if (listener_ != NoSocket) sockets_.Close(listener_);
  listener_ = NoSocket;
  port_ = 0;
}

void FeedServer::DropAll(bool goingAway) {
  for (FeedConnection& c : room_->connections) {
    if (c.phase == FeedConnection::Phase::Free) continue;
    // A last word to a WebSocket client, when it can go at once.
    if (goingAway && c.phase == FeedConnection::Phase::Socket && c.nextSent == 0) {
      std::uint8_t frame[CloseFrameSize];
      CloseFrame(CloseGoingAway, frame);
      if (c.ownSent == c.ownSize) sockets_.Send(c.socket, frame, CloseFrameSize);
    }
    Drop(c);
  }
}

// Refused connections are left out, so they never take up one of the MaxFeedClients places.
int FeedServer::ClientCount() const {
  if (room_ == nullptr) return 0;
  int n = 0;
  for (const FeedConnection& c : room_->connections)
    if (c.phase != FeedConnection::Phase::Free && !c.refused) ++n;
  return n;
}

void FeedServer::Throw(const ThrowFacts& facts) {
  // Darts thrown before the first Serve have no room to go to and reach the model alone.
  if (room_ != nullptr && IsDart(facts)) {
    room_->lastDarts[room_->lastDartNext] = facts;
    room_->lastDartNext = (room_->lastDartNext + 1) % PageDarts;
    if (room_->lastDartCount < PageDarts) ++room_->lastDartCount;
  }
  model_.Throw(facts);
}

// A message is made once, and each WebSocket client sends it from the ring.
void FeedServer::Changed(const FeedState& state) {
  if (!Serving()) return;
  // The slot being overwritten held message made_ - MaxWaitingMessages, which no client in
  // Phase::Socket still needs, because the loop below drops those that far behind. The counter may
  // wrap: 64 divides its range, so the slots stay in step.
  FeedMessage& m = room_->messages[made_ % MaxWaitingMessages];
  std::uint8_t* text = m.bytes + MaxFrameHead;
  const std::size_t length = StateMessage(state, reinterpret_cast<char*>(text), MaxStateText);
  // made_ has not moved yet, so a text that could not be made leaves no message behind.
  if (length == 0) return;
  std::uint8_t head[MaxFrameHead];
  // The head's size depends on the length, so the text is written first at a fixed offset and a
  // head of 4 bytes then starts at MaxFrameHead - 4.
  const std::size_t headSize = FrameHead(Opcode::Text, length, head);
  // The head right before the text, so the frame is one run of bytes.
  m.start = MaxFrameHead - headSize;
  std::memcpy(m.bytes + m.start, head, headSize);
  m.size = headSize + length;
  ++made_;
  // With made_ at 70, a client whose next is 6 has 64 messages waiting and is dropped, as message
  // 70 will take slot 6; one at 7 stays.
  for (FeedConnection& c : room_->connections) {
    if (c.phase != FeedConnection::Phase::Socket) continue;
    // A client that does not read is let go: the ring keeps no more for it.
    if (made_ - c.next >= MaxWaitingMessages) {
      Drop(c);
      continue;
    }
    Pump(c);
  }
}

Failure FeedServer::TakeHandshakeFailure() {
  const Failure failed = handshakeFailure_;
  handshakeFailure_ = NoFailure;
  return failed;
}

FeedConnection* FeedServer::Find(SocketHandle socket) {
  if (room_ == nullptr || socket == NoSocket) return nullptr;
  for (FeedConnection& c : room_->connections)
    if (c.phase != FeedConnection::Phase::Free && c.socket == socket) return &c;
  return nullptr;
}

void FeedServer::SocketEvent(SocketHandle socket, std::uint32_t events, std::uint32_t /*error*/) {
  if (!Serving()) return;
  if (socket == listener_) {
    if ((events & SocketAccept) != 0) AcceptAll();
    return;
  }
  // A message for a socket closed before it came finds none, or a new one
  // that got the same handle: each step below first asks the socket.
  FeedConnection* c = Find(socket);
  if (c == nullptr) return;
  // A closed socket is read too: what it sent before closing is still taken, and the end then
  // shows in Receive, which leads to Drop.
  if ((events & (SocketRead | SocketClosed)) != 0) ReadFrom(*c);
  if (c->phase != FeedConnection::Phase::Free && (events & SocketWrite) != 0) Pump(*c);
}

void FeedServer::AcceptAll() {
  SocketHandle client = NoSocket;
  while (sockets_.Accept(listener_, &client)) {
    // Decided before a slot is taken, so the new connection does not count itself. A refused one
    // still has its head read, and gets its 503 from Answer.
    const bool refused = ClientCount() >= MaxFeedClients;
    FeedConnection* slot = nullptr;
    for (FeedConnection& c : room_->connections)
      if (c.phase == FeedConnection::Phase::Free) {
        slot = &c;
        break;
      }
    if (slot == nullptr) {
      sockets_.Close(client);  // even the refusals' room is full
      continue;
    }
    FeedConnection& c = *slot;
    c.phase = FeedConnection::Phase::Head;
    c.refused = refused;
    c.socket = client;
    // Slots are reused, so new readers are needed to forget a request or frame that the last
    // client left half sent.
    c.request = RequestReader();
    c.frames = FrameReader();
    c.ownSize = c.ownSent = 0;
    c.endAfterOwn = false;
    c.next = made_;
    c.nextSent = 0;
    c.ended = false;
    c.deadline = clock_.Now() + HeadWait;
  }
}

void FeedServer::ReadFrom(FeedConnection& c) {
  std::uint8_t bytes[2048];
  std::size_t taken = 0;
  // The limit is checked before each read, so one event may take up to one buffer less a byte
  // beyond ReadPerEvent.
  while (c.phase != FeedConnection::Phase::Free && taken < ReadPerEvent) {
    const SocketIo got = sockets_.Receive(c.socket, bytes, sizeof bytes);
    if (got.kind == SocketIo::Kind::WouldBlock) return;
    if (got.kind != SocketIo::Kind::Done || got.count == 0) {
      Drop(c);  // the client went, or broke the connection
      return;
    }
    taken += got.count;
    TakeBytes(c, bytes, got.count);
  }
}

void FeedServer::TakeBytes(FeedConnection& c, const std::uint8_t* data, std::size_t size) {
  switch (c.phase) {
    case FeedConnection::Phase::Head: {
      std::size_t used = 0;
      const HeadState state = c.request.Add(data, size, &used);
      if (state == HeadState::Incomplete) return;
      // Answer may leave the connection a WebSocket, closing or already dropped; only the first
      // goes on to the bytes after the head.
      Answer(c, state);
      // A client may send its first frames right after its head.
      if (c.phase == FeedConnection::Phase::Socket) TakeFrames(c, data + used, size - used);
      return;
    }
    case FeedConnection::Phase::Socket:
      TakeFrames(c, data, size);
      return;
    // Bytes are still read in Closing, though thrown away, so that ReadFrom notices when the
    // client ends its side.
    case FeedConnection::Phase::Closing:
    case FeedConnection::Phase::Free:
      return;
  }
}

void FeedServer::TakeFrames(FeedConnection& c, const std::uint8_t* data, std::size_t size) {
  // A close frame changes the phase, which ends the loop: whatever follows it in the same read is
  // ignored.
  while (size > 0 && c.phase == FeedConnection::Phase::Socket) {
    std::size_t used = 0;
    const FrameEvent event = c.frames.Add(data, size, &used);
    data += used;
    size -= used;
    switch (event.kind) {
      case FrameEvent::Kind::None:
      case FrameEvent::Kind::Pong:
        break;
      case FrameEvent::Kind::Ping: {
        std::uint8_t head[MaxFrameHead];
        const std::size_t headSize = FrameHead(Opcode::Pong, event.length, head);
        // A client that sends pings and reads nothing fills its room.
        if (!QueueOwn(c, head, headSize) || !QueueOwn(c, event.payload, event.length)) {
          Drop(c);
          return;
        }
        break;
      }
      case FrameEvent::Kind::Close:
      case FrameEvent::Kind::Fail: {
        // The client's own code is echoed; a close without one, with none.
        std::uint8_t frame[CloseFrameSize];
        CloseFrame(event.code, frame);
        // For a close without a code only the first two bytes are sent, and the second, the
        // payload's length, is set to 0.
        const std::size_t frameSize = event.code == CloseNoCode ? 2 : CloseFrameSize;
        if (event.code == CloseNoCode) frame[1] = 0;
        if (!QueueOwn(c, frame, frameSize)) {
          Drop(c);
          return;
        }
        EndAfterOwn(c);
        break;
      }
    }
  }
  if (c.phase != FeedConnection::Phase::Free) Pump(c);
}

void FeedServer::Plain(FeedConnection& c, const PlainAnswer& answer) {
  TextLine<512> text;
  text << "HTTP/1.1 " << answer.status << "\r\n"
       << answer.extra
       << "Content-Type: text/plain; charset=utf-8\r\nConnection: close\r\nContent-Length: "
       << static_cast<std::int32_t>(std::strlen(answer.status) + 1) << "\r\n\r\n"
       << answer.status << "\n";
  // The length counts the line feed after the status: "404 Not Found" is 13 characters, so 14. The
  // connection has sent nothing before this, so its buffer is empty.
  QueueOwn(c, text.text(), text.length());
  EndAfterOwn(c);
}

void FeedServer::Answer(FeedConnection& c, HeadState state) {
  if (state == HeadState::TooLong) return Plain(c, HeadTooLarge);
  if (state == HeadState::Malformed) return Plain(c, BadRequest);
  // Tested after the head's own faults, so a refused client with a malformed head gets 400 and not
  // 503.
  if (c.refused) return Plain(c, Unavailable);
  AnswerHead(c);
}

void FeedServer::AnswerHead(FeedConnection& c) {
  const RequestHead& head = c.request.Head();
  // A request without a Host field passes this test, and one without an Origin passes the next.
  if (head.hasHost && !IsLocalHost(head.host)) return Plain(c, Forbidden);
  if (head.hasOrigin && !OriginAllowed(head.origin.text, head.origin.length, origins_))
    return Plain(c, Forbidden);
  const bool page = head.path.Is("/");
  const bool state = head.path.Is("/api/state");
  const bool events = head.path.Is("/api/events");
  // The path comes before the method: a POST to an unknown path gets 404, to a known one 405.
  if (!page && !state && !events) return Plain(c, NotFound);
  if (!head.method.Is("GET")) return Plain(c, NotAllowed);

  // A page of an allowed origin may read what it fetched.
  TextLine<320> allow;
  if (head.hasOrigin) {
    // Head fields are a pointer and a length, so the origin is copied to get its closing zero. At
    // most 255 characters are kept, and with 45 for the field names and line ends they fit in
    // allow.
    char origin[256];
    const std::size_t n =
        head.origin.length < sizeof origin - 1 ? head.origin.length : sizeof origin - 1;
    std::memcpy(origin, head.origin.text, n);
    origin[n] = '\0';
    allow << "Access-Control-Allow-Origin: " << origin << "\r\nVary: Origin\r\n";
  }

  if (events) {
    const bool upgrade = head.upgrade.HasToken("websocket") && head.connection.HasToken("upgrade");
    if (!upgrade) return Plain(c, UpgradeRequired);
    // AcceptKeyOf copies HandshakeKeyLength characters unchecked, so the key must have passed
    // IsHandshakeKey before it.
    if (head.minorVersion != 1 || !head.hasKey || !IsHandshakeKey(head.key))
      return Plain(c, BadRequest);
    if (!head.hasVersion || !head.version.Is("13")) return Plain(c, UpgradeRequired);
    char accept[AcceptKeyCapacity];
    const Failure failed = AcceptKeyOf(sockets_, head.key.text, accept);
    if (failed.failed()) {
      // The client learns only of a 500; the cause is kept until TakeHandshakeFailure fetches it.
      handshakeFailure_ = failed;
      return Plain(c, ServerError);
    }
    TextLine<512> text;
    text << "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         << "Sec-WebSocket-Accept: " << accept << "\r\n\r\n";
    QueueOwn(c, text.text(), text.length());
    // The state at once, as the first message.
    char json[MaxStateText];
    const std::size_t length = StateMessage(model_.State(), json, sizeof json);
    std::uint8_t frameHead[MaxFrameHead];
    // FrameHead fills frameHead while the arguments are evaluated, so it is ready when QueueOwn
    // copies it.
    QueueOwn(c, frameHead, FrameHead(Opcode::Text, length, frameHead));
    QueueOwn(c, json, length);
    c.phase = FeedConnection::Phase::Socket;
    // The state just queued already covers the earlier messages, so the client starts with the
    // next one made. Pump sends the own bytes first, which keeps the handshake ahead of any
    // message.
    c.next = made_;
    c.nextSent = 0;
    Pump(c);
    return;
  }

  // The body first, in place after the room for the head.
  constexpr std::size_t HeadRoom = 512;
  // The head states the body's length, so the body is made first, at offset 512. A head of 150
  // bytes is then put at 362, and own holds both as one run from ownSent = 362.
  char* body = reinterpret_cast<char*>(c.own) + HeadRoom;
  std::size_t length = 0;
  const char* type = "application/json";
  if (state) {
    length = StateJson(model_.State(), body, OwnCapacity - HeadRoom);
  } else {
    const ThrowFacts* darts[PageDarts];
    const int count = room_->lastDartCount;
    // Newest first, stepping back from the slot before lastDartNext. Adding PageDarts keeps the
    // index from going negative: with lastDartNext at 0, the newest is in the last slot.
    for (int i = 0; i < count; ++i)
      darts[i] = &room_->lastDarts[(room_->lastDartNext - 1 - i + PageDarts) % PageDarts];
    length = FeedPage(phrases_, darts, count, body, OwnCapacity - HeadRoom);
    type = "text/html";
  }
  TextLine<HeadRoom> text;
  text << "HTTP/1.1 200 OK\r\nContent-Type: " << type << "; charset=utf-8\r\n"
       << allow.text() << "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: "
       << static_cast<std::int32_t>(length) << "\r\n\r\n";
  std::memmove(c.own + HeadRoom - text.length(), text.text(), text.length());
  c.ownSent = HeadRoom - text.length();
  c.ownSize = HeadRoom + length;
  EndAfterOwn(c);
}

bool FeedServer::QueueOwn(FeedConnection& c, const void* data, std::size_t size) {
  if (c.ownSent == c.ownSize) c.ownSent = c.ownSize = 0;
  // Bytes already sent are squeezed out only when the new ones would not fit otherwise. If they
  // still do not fit, nothing is added and the waiting bytes stay whole.
  if (c.ownSize + size > OwnCapacity && c.ownSent > 0) {
    std::memmove(c.own, c.own + c.ownSent, c.ownSize - c.ownSent);
    c.ownSize -= c.ownSent;
    c.ownSent = 0;
  }
  if (c.ownSize + size > OwnCapacity) return false;
  std::memcpy(c.own + c.ownSize, data, size);
  c.ownSize += size;
  return true;
}

void FeedServer::EndAfterOwn(FeedConnection& c) {
  c.endAfterOwn = true;
  // The phase changes before Pump runs, so no further message is begun; one partly sent is still
  // finished, since Pump goes by nextSent there.
  c.phase = FeedConnection::Phase::Closing;
  Pump(c);
}

// Sends what waits, in order: the rest of a message begun, the
// connection's own bytes, then the messages, until the socket would block.
void FeedServer::Pump(FeedConnection& c) {
  for (;;) {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    bool message = false;
    const bool socket = c.phase == FeedConnection::Phase::Socket;
    // A message begun goes before the own bytes, or a control frame would land in the middle of
    // it.
    if (c.nextSent > 0 || (c.ownSent == c.ownSize && socket && c.next != made_)) {
      const FeedMessage& m = room_->messages[c.next % MaxWaitingMessages];
      data = m.bytes + m.start + c.nextSent;
      size = m.size - c.nextSent;
      message = true;
    } else if (c.ownSent < c.ownSize) {
      data = c.own + c.ownSent;
      size = c.ownSize - c.ownSent;
    } else {
      // Reached once nothing is left to send. ended makes this happen once, so that later calls do
      // not push the deadline back.
      if (c.endAfterOwn && !c.ended) {
        sockets_.EndSending(c.socket);
        c.ended = true;
        c.deadline = clock_.Now() + ClosingLinger;
      }
      return;
    }
    const SocketIo put = sockets_.Send(c.socket, data, static_cast<std::uint32_t>(size));
    // ownSent and nextSent hold the place, and the SocketWrite event calls Pump again to go on
    // from there.
    if (put.kind == SocketIo::Kind::WouldBlock) return;
    if (put.kind != SocketIo::Kind::Done) {
      Drop(c);
      return;
    }
    if (message) {
      c.nextSent += put.count;
      if (c.nextSent == room_->messages[c.next % MaxWaitingMessages].size) {
        c.nextSent = 0;
        ++c.next;
      }
    } else {
      c.ownSent += put.count;
    }
  }
}

Tick FeedServer::CloseOverdue() {
  if (room_ == nullptr) return 0;
  const Tick now = clock_.Now();
  Tick wait = 0;
  for (FeedConnection& c : room_->connections) {
    // A WebSocket client may wait as long as it likes; a head that does
    // not come, or a client that does not end, may not.
    if (c.phase == FeedConnection::Phase::Free || c.phase == FeedConnection::Phase::Socket)
      continue;
    // Until its sending side is ended, a closing connection still carries the old deadline from
    // its head, which no longer applies.
    if (c.phase == FeedConnection::Phase::Closing && !c.ended) continue;
    // The difference is unsigned, so a deadline 5 ms past wraps to a huge value and counts as
    // overdue, and the clock's own wrapping does no harm.
    const Tick left = static_cast<Tick>(c.deadline - now);
    if (left == 0 || left > 0x7FFFFFFFu) {
      Drop(c);
      continue;
    }
    if (wait == 0 || left < wait) wait = left;
  }
  // 0 can only mean that no connection is timed, since one with no time left was dropped above.
  return wait;
}

// The slot stays in the room's array, so a reference to it is still valid and its phase can be
// tested after the drop. AcceptAll resets the rest when the slot is taken again.
void FeedServer::Drop(FeedConnection& c) {
  if (c.socket != NoSocket) sockets_.Close(c.socket);
  c.socket = NoSocket;
  c.phase = FeedConnection::Phase::Free;
  c.refused = false;
  c.ended = false;
  c.ownSize = c.ownSent = 0;
  c.nextSent = 0;
}

}  // namespace velmorastine
