// The feed's server over fake sockets: what each request is answered, the
// WebSocket's first state and its messages, the limits on clients, on a
// client that does not read and on what a client sends, and the times a
// connection may take.
#include "feed/feed_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/dart_facts.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_sockets.h"

namespace velmorastine {

namespace {

// A made-up handle: the tests only pass it to Serve and compare it with what the fake sockets were
// given.
const WindowHandle Window = reinterpret_cast<WindowHandle>(0x2000);

// The key here and the Sec-WebSocket-Accept value expected in the handshake test belong together:
// the answer is worked out from the key, so changing one means changing the other.
constexpr char Upgrade[] =
    "GET /api/events HTTP/1.1\r\nHost: 127.0.0.1:3180\r\nUpgrade: websocket\r\n"
    "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
    "Sec-WebSocket-Version: 13\r\n\r\n";

// A client's masked frame.
std::string Frame(std::uint8_t first, const std::string& payload) {
  // The first byte goes in as given: 0x80 marks a whole message and the low four bits are the
  // opcode, so 0x81 is a text, 0x88 a close, 0x89 a ping and 0x8A a pong.
  std::string f(1, static_cast<char>(first));
  // Up to 125 bytes the length stands in the second byte itself, beside the mask bit 0x80: "hello"
  // gives 0x85.
  if (payload.size() < 126) {
    f += static_cast<char>(0x80 | payload.size());
  } else {
    // 0xFE is the mask bit with 126, which says that the length follows in two bytes, high byte
    // first: 5000 is 0x13, 0x88. The eight-byte form is not written, so a payload must stay below
    // 65536 bytes.
    f += '\xFE';
    f += static_cast<char>(payload.size() >> 8);
    f += static_cast<char>(payload.size() & 0xFF);
  }
  // The mask's four bytes are 1 to 4, so that the key byte for position i is simply i % 4 + 1.
  // None of them is zero, which lets the string be built without a length.
  f += std::string("\x01\x02\x03\x04");
  for (std::size_t i = 0; i < payload.size(); ++i)
    f += static_cast<char>(payload[i] ^ static_cast<char>(i % 4 + 1));
  return f;
}

// A frame as the server sent it; the bit that marks a message's last frame is not kept.
struct ServerFrame {
  int opcode;
  std::string payload;
};

// The frames after the answer's head.
std::vector<ServerFrame> FramesOf(const std::string& bytes) {
  // Meant for a client whose upgrade was accepted: after any other answer the body would be read
  // as if it were frames. Without a complete head there are none.
  std::vector<ServerFrame> frames;
  std::size_t at = bytes.find("\r\n\r\n");
  if (at == std::string::npos) return frames;
  at += 4;
  while (at + 2 <= bytes.size()) {
    const int opcode = bytes[at] & 0x0F;
    // The server's frames carry no mask, so the payload follows the length directly. The casts to
    // unsigned char keep a byte of 0x80 or more from turning negative: a length of 200 comes as
    // 126, 0x00, 0xC8.
    std::size_t length = static_cast<unsigned char>(bytes[at + 1]) & 0x7F;
    at += 2;
    if (length == 126) {
      length =
          static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]);
      at += 2;
    }
    // A frame whose payload has not wholly arrived is left out, so a count of frames is a count of
    // complete messages.
    if (at + length > bytes.size()) break;
    frames.push_back(ServerFrame{opcode, bytes.substr(at, length)});
    at += length;
  }
  return frames;
}

// With no line end in the bytes, find gives npos and the whole text comes back.
std::string StatusLine(const std::string& bytes) { return bytes.substr(0, bytes.find("\r\n")); }

// Each test gets a fixture of its own, with a server already listening on 3180 and a running
// model. The server is declared after the sockets and the clock because it is built from them and
// must go before them.
struct FeedServerTest : ::testing::Test {
  FakeSockets sockets;
  FakeClock clock;
  FeedServer server{sockets, clock, EnglishFeedPhrases};

  void SetUp() override {
    ASSERT_FALSE(server.Serve(3180, Window).failed());
    // This is what makes the first state read connected, running and "Started" in the tests below.
    server.Model().Start(true);
  }

  // A client connects and is accepted.
  FakeSockets::Client& Connect() {
    // The server learns of a client only through the socket event, so the fake's connection comes
    // first and the accept event second. Tests hold the returned reference while others connect,
    // which needs the fake to keep its clients in place.
    FakeSockets::Client& c = sockets.Connect();
    server.SocketEvent(sockets.listener, SocketAccept, 0);
    return c;
  }
  void Send(FakeSockets::Client& c, const std::string& bytes) {
    // Bytes add up in toServer until the server reads them; the event only says that there are
    // some.
    c.toServer += bytes;
    server.SocketEvent(c.socket, SocketRead, 0);
  }
  FakeSockets::Client& WebSocket() {
    // On return the client already holds the handshake's answer and the first state, so its frames
    // start at one, not at none.
    FakeSockets::Client& c = Connect();
    Send(c, Upgrade);
    return c;
  }
};

TEST_F(FeedServerTest, ServesOnThePortAndStops) {
  EXPECT_EQ(sockets.listenedPort, 3180);
  EXPECT_EQ(sockets.listenedWindow, Window);
  EXPECT_FALSE(server.Serve(3180, Window).failed());
  EXPECT_EQ(sockets.listens, 1);  // the same port is kept
  FakeSockets::Client& c = WebSocket();
  EXPECT_FALSE(server.Serve(3181, Window).failed());
  EXPECT_EQ(sockets.listens, 2);
  EXPECT_TRUE(c.closed);  // a new port lets every client go, a WebSocket with 1001
  // The payload is the close code alone, high byte first: 0x03E9 is 3 * 256 + 233 = 1001.
  EXPECT_EQ(FramesOf(c.fromServer).back().payload, std::string("\x03\xE9", 2));
  // Port 0 turns the feed off, which is no failure.
  EXPECT_FALSE(server.Serve(0, Window).failed());
  EXPECT_TRUE(sockets.listenerClosed);
  EXPECT_FALSE(server.Serving());
}

TEST_F(FeedServerTest, APortTakenLeavesTheFeedOff) {
  FakeSockets taken;
  taken.listenFailure = SystemFailure("bind", SocketAddressInUse);
  FeedServer other(taken, clock, EnglishFeedPhrases);
  // A server of its own is needed, as the fixture's is listening by now. The failure must name the
  // call and keep its status.
  const Failure failed = other.Serve(3180, Window);
  EXPECT_STREQ(failed.call, "bind");
  EXPECT_EQ(failed.status, SocketAddressInUse);
  EXPECT_FALSE(other.Serving());
}

TEST_F(FeedServerTest, TheHandshakeThenTheStateThenEachChange) {
  FakeSockets::Client& c = WebSocket();
  EXPECT_EQ(c.fromServer.substr(0, c.fromServer.find("\r\n\r\n") + 4),
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
  server.Throw(FactsFor("T20"));
  server.Model().Paused(true);
  const std::vector<ServerFrame> frames = FramesOf(c.fromServer);
  // One state from the handshake, one message from the throw and one from the pause. The model's
  // changes go out within the calls themselves, with no socket event between.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].opcode, 1);
  EXPECT_EQ(frames[0].payload,
            R"({"type":"state","data":{"connected":true,"running":true,"status":"Throw",)"
            R"("event":"Started","numThrows":0,"throws":[]}})");
  EXPECT_NE(frames[1].payload.find(R"("event":"Throw detected","numThrows":1)"), std::string::npos);
  EXPECT_NE(frames[2].payload.find(R"("running":false,"status":"Stopped")"), std::string::npos);
  EXPECT_EQ(server.ClientCount(), 1);
  EXPECT_FALSE(c.closed);
}

TEST_F(FeedServerTest, AHandshakeTheSystemCannotHashIsTold500AndClosed) {
  sockets.hashFailure = SystemFailure("CryptCreateHash", 87);
  FakeSockets::Client& c = WebSocket();
  EXPECT_EQ(StatusLine(c.fromServer), "HTTP/1.1 500 Internal Server Error");
  // Ending is done in two steps: the server ends its side after the answer, and closes the socket
  // only when the client has ended its own.
  EXPECT_TRUE(c.serverEnded);
  c.clientEnded = true;
  server.SocketEvent(c.socket, SocketClosed, 0);
  EXPECT_TRUE(c.closed);
  const Failure failed = server.TakeHandshakeFailure();
  EXPECT_STREQ(failed.call, "CryptCreateHash");
  EXPECT_EQ(failed.status, 87u);
  EXPECT_FALSE(server.TakeHandshakeFailure().failed()) << "told once";
}

TEST_F(FeedServerTest, WhatEachRequestIsAnswered) {
  struct Row {
    std::string request;
    const char* status;
    const char* field;  // a field the answer holds, or ""
  } rows[] = {
      {"GET /api/state HTTP/1.1\r\nHost: localhost:3180\r\n\r\n", "HTTP/1.1 200 OK",
       "Content-Type: application/json; charset=utf-8"},
      {"GET / HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK", "Content-Type: text/html; charset=utf-8"},
      {"GET /api/state HTTP/1.1\r\nHost: localhost\r\nOrigin: http://localhost:8080\r\n\r\n",
       "HTTP/1.1 200 OK", "Access-Control-Allow-Origin: http://localhost:8080"},
      {"GET /api/state HTTP/1.1\r\nHost: localhost\r\nOrigin: https://overlay.example\r\n\r\n",
       "HTTP/1.1 200 OK", "Access-Control-Allow-Origin: https://overlay.example"},
      {"GET /api/state HTTP/1.1\r\nHost: localhost\r\nOrigin: https://evil.example\r\n\r\n",
       "HTTP/1.1 403 Forbidden", ""},
      {"GET /api/state HTTP/1.1\r\nHost: evil.example:3180\r\n\r\n", "HTTP/1.1 403 Forbidden", ""},
      {"GET /nothing HTTP/1.1\r\nHost: localhost\r\n\r\n", "HTTP/1.1 404 Not Found", ""},
      {"POST /api/state HTTP/1.1\r\nHost: localhost\r\n\r\n", "HTTP/1.1 405 Method Not Allowed",
       "Allow: GET"},
      {"GET /api/events HTTP/1.1\r\nHost: localhost\r\n\r\n", "HTTP/1.1 426 Upgrade Required",
       "Sec-WebSocket-Version: 13"},
      {"GET /api/events HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\n"
       "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n\r\n",
       "HTTP/1.1 400 Bad Request", ""},
      {"GET /api/events HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\n"
       "Connection: Upgrade\r\nSec-WebSocket-Key: short\r\nSec-WebSocket-Version: 13\r\n\r\n",
       "HTTP/1.1 400 Bad Request", ""},
      {"GET /api/events HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\n"
       "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
       "Sec-WebSocket-Version: 8\r\n\r\n",
       "HTTP/1.1 426 Upgrade Required", "Sec-WebSocket-Version: 13"},
      {"GET /api/events HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\n"
       "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
       "Sec-WebSocket-Version: 13\r\nOrigin: https://evil.example\r\n\r\n",
       "HTTP/1.1 403 Forbidden", ""},
      {"GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request", ""},
      {"BREW\r\n\r\n", "HTTP/1.1 400 Bad Request", ""},
      {"GET / HTTP/1.1\r\nX: " + std::string(9000, 'x'),
       "HTTP/1.1 431 Request Header Fields Too Large", ""},
  };
  // Only the overlay.example row rests on this. The localhost origin is let through without being
  // listed, even on another port than the feed's.
  server.AllowOrigins("https://overlay.example");
  for (const Row& r : rows) {
    // Cut to 60 characters, so that the row with 9000 of them does not flood the trace.
    SCOPED_TRACE(r.request.substr(0, 60));
    FakeSockets::Client& c = Connect();
    Send(c, r.request);
    EXPECT_EQ(StatusLine(c.fromServer), r.status);
    // The two bytes added keep the last field's own CR LF, so a search for a field with its line
    // end finds it in the last place too.
    const std::string head = c.fromServer.substr(0, c.fromServer.find("\r\n\r\n") + 2);
    if (r.field[0] != '\0') {
      EXPECT_NE(head.find(std::string(r.field) + "\r\n"), std::string::npos);
    }
    // The answer's length is told, and then the connection ends its side;
    // it is closed once the client ends its own.
    const std::size_t length = c.fromServer.size() - head.size() - 2;
    // The body is what remains after the head and the blank line's two bytes: 150 bytes with a
    // head of 98 leave 50.
    EXPECT_NE(head.find("Content-Length: " + std::to_string(length) + "\r\n"), std::string::npos);
    EXPECT_TRUE(c.serverEnded);
    c.clientEnded = true;
    server.SocketEvent(c.socket, SocketClosed, 0);
    EXPECT_TRUE(c.closed);
  }
  EXPECT_EQ(server.ClientCount(), 0);
}

TEST_F(FeedServerTest, TheStateAndThePageFollowTheDarts) {
  server.Throw(FactsFor("T20"));
  server.Throw(FactsFor("D16", DartFate::NoKey));
  FakeSockets::Client& state = Connect();
  Send(state, "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  const std::string body = state.fromServer.substr(state.fromServer.find("\r\n\r\n") + 4);
  // rfind from position 0 can match only at the start, so this asks whether the body begins with
  // the text. The state lists the oldest dart first, and a dart that sends no key counts as well.
  EXPECT_EQ(
      body.rfind(R"({"connected":true,"running":true,"status":"Throw",)"
                 R"("event":"Throw detected","numThrows":2,"throws":[{"segment":{"name":"T20")",
                 0),
      0u)
      << body;
  FakeSockets::Client& page = Connect();
  Send(page, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  // The page goes the other way round: the newest dart stands above the older one.
  EXPECT_LT(page.fromServer.find("<td>D16</td>"), page.fromServer.find("<td>T20</td>"));
}

TEST_F(FeedServerTest, TheNinthClientIsRefused) {
  std::vector<FakeSockets::Client*> clients;
  // WebSocket clients are used because they stay connected and so hold their places.
  for (int i = 0; i < MaxFeedClients; ++i) clients.push_back(&WebSocket());
  EXPECT_EQ(server.ClientCount(), MaxFeedClients);
  FakeSockets::Client& ninth = Connect();
  Send(ninth, Upgrade);
  // The client over the limit is still accepted and told why, but it is not counted.
  EXPECT_EQ(StatusLine(ninth.fromServer), "HTTP/1.1 503 Service Unavailable");
  EXPECT_EQ(server.ClientCount(), MaxFeedClients);
  // Past the refusals' room, a connection is closed at once.
  for (int i = 1; i < RefusedConnections; ++i) Connect();
  // The ninth client holds the first of the refusals' places, which is why the loop above starts
  // at 1. Its connections send nothing and so keep theirs, leaving no room for this one.
  FakeSockets::Client& over = Connect();
  EXPECT_TRUE(over.closed);
  // One goes: the next is served.
  clients[0]->clientEnded = true;
  server.SocketEvent(clients[0]->socket, SocketClosed, 0);
  EXPECT_EQ(server.ClientCount(), MaxFeedClients - 1);
  FakeSockets::Client& next = WebSocket();
  EXPECT_EQ(StatusLine(next.fromServer), "HTTP/1.1 101 Switching Protocols");
}

TEST_F(FeedServerTest, AClientThatDoesNotReadIsClosedOnceSixtyFourMessagesWait) {
  FakeSockets::Client& reader = WebSocket();
  FakeSockets::Client& sleeper = WebSocket();
  sleeper.room = 100;  // it takes a part of the next message, then no more
  // The calls alternate, so each is a change that sends a message. With a limit of 64, i ends at
  // 62 and the last call pauses, which makes the Paused(false) below the 64th change.
  for (std::uint32_t i = 0; i < MaxWaitingMessages - 1; ++i) server.Model().Paused(i % 2 == 0);
  EXPECT_FALSE(sleeper.closed);
  server.Model().Paused(false);
  EXPECT_TRUE(sleeper.closed);
  EXPECT_FALSE(reader.closed);
  // The first state and then every change: a slow neighbour costs the reader nothing.
  EXPECT_EQ(FramesOf(reader.fromServer).size(), 1 + MaxWaitingMessages);
}

TEST_F(FeedServerTest, AMessageCutByTheSocketGoesOnWhenItCanWrite) {
  FakeSockets::Client& c = WebSocket();
  const std::size_t before = c.fromServer.size();
  c.room = 10;
  server.Throw(FactsFor("T20"));
  // The socket took exactly its room, so the client now holds the start of a frame without its
  // end.
  EXPECT_EQ(c.fromServer.size(), before + 10);
  Send(c, Frame(0x89, "ping"));  // its pong waits for the end of the message
  // Room without limit; the server goes on only when the write event tells it to.
  c.room = ~std::size_t{0};
  server.SocketEvent(c.socket, SocketWrite, 0);
  const std::vector<ServerFrame> frames = FramesOf(c.fromServer);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_NE(frames[1].payload.find("T20"), std::string::npos);
  // A pong written into the middle of the cut message would have spoilt both frames. Whole and in
  // this order, they show that it waited.
  EXPECT_EQ(frames[2].opcode, 0xA);
  EXPECT_EQ(frames[2].payload, "ping");
}

TEST_F(FeedServerTest, WhatAClientSends) {
  struct Row {
    const char* name;
    std::string bytes;
    int opcode;  // of the answer, -1 for none
    std::string payload;
    bool ends;
  } rows[] = {
      {"text, ignored", Frame(0x81, "hello"), -1, "", false},
      {"a ping", Frame(0x89, "hi"), 0xA, "hi", false},
      {"a pong", Frame(0x8A, ""), -1, "", false},
      {"a close", Frame(0x88, std::string("\x03\xE8", 2) + "bye"), 0x8, std::string("\x03\xE8", 2),
       true},
      {"a close without a code", Frame(0x88, ""), 0x8, "", true},
      {"a frame past the cap", Frame(0x82, std::string(5000, 'x')), 0x8, std::string("\x03\xF1", 2),
       true},
      {"an unmasked frame", std::string("\x81\x01x", 3), 0x8, std::string("\x03\xEA", 2), true},
  };
  // No row's client ends its side, so connections add up over the table; a longer one would have
  // to reckon with MaxFeedClients.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    FakeSockets::Client& c = WebSocket();
    const std::size_t before = FramesOf(c.fromServer).size();
    Send(c, r.bytes);
    const std::vector<ServerFrame> frames = FramesOf(c.fromServer);
    if (r.opcode < 0) {
      EXPECT_EQ(frames.size(), before);
    } else {
      ASSERT_EQ(frames.size(), before + 1);
      EXPECT_EQ(frames.back().opcode, r.opcode);
      // A close is answered with its code alone, without the "bye", or with nothing if it had
      // none. The server's own codes are 0x03F1 = 1009 for a frame too big and 0x03EA = 1002 for
      // one without a mask.
      EXPECT_EQ(frames.back().payload, r.payload);
    }
    EXPECT_EQ(c.serverEnded, r.ends);
    // After its close, no message goes to it.
    server.Model().Paused(true);
    server.Model().Paused(false);
    // Two changes were made, so an open client has two more frames, after its answer if it got
    // one: the text row comes to 1 + 0 + 2 = 3, the ping row to 1 + 1 + 2 = 4. A closed one stays
    // at its close frame.
    EXPECT_EQ(FramesOf(c.fromServer).size(), r.ends ? before + 1 : before + (r.opcode > 0) + 2);
  }
}

TEST_F(FeedServerTest, AHeadThatDoesNotComeAndAClientThatDoesNotEnd) {
  FakeSockets::Client& silent = Connect();
  FakeSockets::Client& answered = Connect();
  clock.now = 5000;
  Send(answered, "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  FakeSockets::Client& socket = WebSocket();
  // The result is the time until the next deadline. The answered client's linger runs from its
  // answer at 5000 and ends before the silent one's wait for a head, which runs from its
  // connecting at 0.
  EXPECT_EQ(server.CloseOverdue(), ClosingLinger);
  clock.now = 5000 + ClosingLinger;
  EXPECT_EQ(server.CloseOverdue(), HeadWait - clock.now);
  EXPECT_TRUE(answered.closed);
  EXPECT_FALSE(silent.closed);
  clock.now = HeadWait;
  // With only the WebSocket left there is no deadline, and 0 says so.
  EXPECT_EQ(server.CloseOverdue(), 0u);
  EXPECT_TRUE(silent.closed);
  EXPECT_FALSE(socket.closed);  // a WebSocket client may stay as long as it likes
}

TEST_F(FeedServerTest, ABrokenConnectionIsClosed) {
  FakeSockets::Client& c = WebSocket();
  c.broken = true;
  server.Throw(FactsFor("T20"));
  // The failed write alone removes the client, within Throw and without a socket event.
  EXPECT_EQ(server.ClientCount(), 0);
  FakeSockets::Client& d = WebSocket();
  d.clientEnded = true;  // gone without a close frame
  server.SocketEvent(d.socket, SocketClosed, 0);
  // Nothing is left to wait for once the client has ended its side, so the close comes at once and
  // not after a linger.
  EXPECT_TRUE(d.closed);
}

}  // namespace

}  // namespace velmorastine
