// The feed's protocol: the handshake's key as the system's hash is handed
// it, the request head's reader and the frame reader as a table of cases,
// each read whole and byte by byte, and the origins a page may read from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/accept_key_rows.h"
#include "fakes/fake_sockets.h"
#include "feed/accept_key.h"
#include "feed/frames.h"
#include "feed/origin.h"
#include "feed/request_head.h"

namespace velmorastine {

namespace {

// The key and the GUID go to the system's hash as one text: the fake
// answers only that text with the key's accept.
TEST(AcceptKey, TheKeyAndTheGuidAreHashedAsOne) {
  FakeSockets sockets;
  for (const AcceptKeyRow& r : AcceptKeyRows) {
    char accept[AcceptKeyCapacity];
    // Failure is told by the returned status, apart from the text; the buffer is new for each row,
    // so no earlier row's accept can make a later one pass.
    EXPECT_FALSE(AcceptKeyOf(sockets, r.key, accept).failed());
    EXPECT_STREQ(accept, r.accept) << r.key;
  }
}

// --- The request head ---

constexpr char Upgrade[] =
    "GET /api/events HTTP/1.1\r\nHost: 127.0.0.1:3180\r\nUpgrade: websocket\r\n"
    "Connection: keep-alive, Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
    "Sec-WebSocket-Version: 13\r\nOrigin: http://localhost:8080\r\n\r\n";

// The bytes are a std::string because a row may hold a zero, which would end a plain C string. The
// path is compared only for rows that end as Complete; the others leave it empty.
struct HeadRow {
  const char* name;
  std::string bytes;
  HeadState state;
  const char* path;  // when Complete
};

// Two rows stand on either side of the limit. Around the x's there are 16 bytes of request line, 9
// of Host, 3 of "X: " and 4 of line ends, 32 in all, so 8192 - 32 x's make a head of exactly 8192
// bytes, which is accepted, and one more is TooLong. The row with a zero gives its length, 29, by
// hand, since the literal would otherwise stop at the zero; changing that text means counting
// again.
std::vector<HeadRow> HeadRows() {
  return {
      {"an upgrade", Upgrade, HeadState::Complete, "/api/events"},
      {"a plain GET with a query", "GET /api/state?x=1 HTTP/1.1\r\nHost: localhost\r\n\r\n",
       HeadState::Complete, "/api/state"},
      {"bare line feeds", "GET / HTTP/1.1\nHost: a\n\n", HeadState::Complete, "/"},
      {"HTTP/1.0 without a host", "GET / HTTP/1.0\r\n\r\n", HeadState::Complete, "/"},
      {"not yet ended", "GET / HTTP/1.1\r\nHost: a\r\n", HeadState::Incomplete, ""},
      {"HTTP/1.1 without a host", "GET / HTTP/1.1\r\n\r\n", HeadState::Malformed, ""},
      {"two hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", HeadState::Malformed, ""},
      {"two keys",
       "GET / HTTP/1.1\r\nHost: a\r\nSec-WebSocket-Key: a\r\nSec-WebSocket-Key: b\r\n\r\n",
       HeadState::Malformed, ""},
      {"two origins", "GET / HTTP/1.1\r\nHost: a\r\nOrigin: a\r\nOrigin: b\r\n\r\n",
       HeadState::Malformed, ""},
      {"an empty first line", "\r\nGET / HTTP/1.1\r\n\r\n", HeadState::Malformed, ""},
      {"no version", "GET /\r\n\r\n", HeadState::Malformed, ""},
      {"HTTP/2", "GET / HTTP/2.0\r\nHost: a\r\n\r\n", HeadState::Malformed, ""},
      {"a target not a path", "GET http://a/ HTTP/1.1\r\nHost: a\r\n\r\n", HeadState::Malformed,
       ""},
      {"two blanks", "GET  / HTTP/1.1\r\nHost: a\r\n\r\n", HeadState::Malformed, ""},
      {"a blank before the colon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", HeadState::Malformed, ""},
      {"a folded value", "GET / HTTP/1.1\r\nHost: a\r\n b\r\n\r\n", HeadState::Malformed, ""},
      {"a field without a colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", HeadState::Malformed, ""},
      {"a control character", std::string("GET / HTTP/1.1\r\nHost: a\x01\r\n\r\n"),
       HeadState::Malformed, ""},
      {"a zero", std::string("GET / HTTP/1.1\r\nHost: a\0b\r\n\r\n", 29), HeadState::Malformed, ""},
      {"a lone CR", "GET / HTTP/1.1\r\nHost: a\rb\r\n\r\n", HeadState::Malformed, ""},
      {"a head of the most bytes",
       "GET / HTTP/1.1\r\nHost: a\r\nX: " + std::string(8192 - 32, 'x') + "\r\n\r\n",
       HeadState::Complete, "/"},
      {"a head too long",
       "GET / HTTP/1.1\r\nHost: a\r\nX: " + std::string(8192 - 31, 'x') + "\r\n\r\n",
       HeadState::TooLong, ""},
  };
}

TEST(RequestHead, ReadWholeAndByteByByte) {
  for (const HeadRow& r : HeadRows()) {
    SCOPED_TRACE(r.name);
    // The whole text, single bytes and pieces of five: the answer must not depend on where a read
    // happens to end, for instance between a CR and its LF.
    for (const std::size_t piece : {r.bytes.size(), std::size_t{1}, std::size_t{5}}) {
      RequestReader reader;
      const auto* data = reinterpret_cast<const std::uint8_t*>(r.bytes.data());
      HeadState state = HeadState::Incomplete;
      std::size_t read = 0;
      // The loop steps by the size of the piece, not by what the reader used, so it counts on an
      // Incomplete answer having taken its whole piece. The comparison of read with the full size
      // below would show a complete head for which that did not hold.
      for (std::size_t at = 0; at < r.bytes.size() && state == HeadState::Incomplete; at += piece) {
        std::size_t used = 0;
        state = reader.Add(data + at, std::min(piece, r.bytes.size() - at), &used);
        read += used;
      }
      ASSERT_EQ(state, r.state) << "in pieces of " << piece;
      // A head that is malformed, too long or unfinished has no path to compare, so the state is
      // all that is checked.
      if (state != HeadState::Complete) continue;
      EXPECT_EQ(read, r.bytes.size());
      EXPECT_EQ(std::string(reader.Head().path.text, reader.Head().path.length), r.path);
    }
  }
}

TEST(RequestHead, TheFieldsOfAnUpgrade) {
  RequestReader reader;
  const std::string bytes = std::string(Upgrade) + "\x81\x80";  // a frame right after it
  std::size_t used = 0;
  ASSERT_EQ(reader.Add(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &used),
            HeadState::Complete);
  // The reader must stop right at the blank line and leave the two bytes of the frame unused; a
  // client may send its first frame along with the head, and those bytes belong to the frame
  // reader.
  EXPECT_EQ(used, bytes.size() - 2);
  const RequestHead& head = reader.Head();
  EXPECT_TRUE(head.method.Is("GET"));
  EXPECT_EQ(head.minorVersion, 1);
  EXPECT_TRUE(head.hasHost && head.host.Is("127.0.0.1:3180"));
  // Tokens are compared without regard to case, and as members of a list: "websocket" matches
  // "WebSocket", and "upgrade" is found in "keep-alive, Upgrade".
  EXPECT_TRUE(head.upgrade.HasToken("WebSocket"));
  EXPECT_TRUE(head.connection.HasToken("upgrade"));
  EXPECT_FALSE(head.connection.HasToken("close"));
  EXPECT_TRUE(head.hasKey && head.key.Is("dGhlIHNhbXBsZSBub25jZQ=="));
  EXPECT_TRUE(head.hasVersion && head.version.Is("13"));
  EXPECT_TRUE(head.hasOrigin && head.origin.Is("http://localhost:8080"));
}

// --- Frames ---

// A client's frame: masked with a fixed key unless told otherwise.
std::string Frame(std::uint8_t first, const std::string& payload, bool masked = true) {
  // The first byte carries the final bit, 0x80, and the opcode: 0x81 is a whole text, 0x01 begins
  // a fragmented one, 0x00 continues it and 0x80 ends it.
  std::string f(1, static_cast<char>(first));
  const std::size_t n = payload.size();
  const char mask = masked ? '\x80' : '\0';
  // The length takes its shortest form. Up to 125 it sits in the second byte; 126 there announces
  // two more bytes and 127 eight, high byte first. A masked frame of 300 bytes thus has FE 01 2C
  // after its first byte, and one of 70000 has FF 00 00 00 00 00 01 11 70.
  if (n < 126) {
    f += static_cast<char>(mask | static_cast<char>(n));
  } else if (n <= 0xFFFF) {
    f += static_cast<char>(mask | 126);
    f += static_cast<char>(n >> 8);
    f += static_cast<char>(n & 0xFF);
  } else {
    f += static_cast<char>(mask | 127);
    for (int k = 7; k >= 0; --k)
      f += static_cast<char>((static_cast<std::uint64_t>(n) >> (8 * k)) & 0xFF);
  }
  const std::uint8_t key[4] = {0x37, 0xFA, 0x21, 0x3D};
  // The key stands between the length and the payload, and each payload byte is XORed with the key
  // byte at its index modulo 4. An "h", 0x68, in first place is sent as 0x5F.
  if (masked) f.append(reinterpret_cast<const char*>(key), 4);
  for (std::size_t i = 0; i < n; ++i)
    f += masked ? static_cast<char>(payload[i] ^ key[i % 4]) : payload[i];
  return f;
}

std::string CloseWith(std::uint16_t code) {
  // The code goes high byte first, so 1000 becomes 03 E8. The braces make a string of exactly
  // these two characters, even if one is zero.
  return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// What the reader made of bytes: each event, "ping:PAYLOAD", "pong", "close:CODE",
// "fail:CODE".
std::vector<std::string> Events(const std::string& bytes, std::size_t piece) {
  // Each call begins with a new reader, so an unfinished message or an ended connection does not
  // carry over into the next run.
  FrameReader reader;
  std::vector<std::string> events;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t at = 0;
  // Ended is what stops the reading after a close or a failure, so a ping behind a close adds no
  // event. The loop relies on each Add either using some bytes or ending the reader; one that did
  // neither would keep it turning for good.
  while (at < bytes.size() && !reader.Ended()) {
    std::size_t used = 0;
    const std::size_t size = std::min(piece, bytes.size() - at);
    const FrameEvent e = reader.Add(data + at, size, &used);
    // Here the step is what the reader used, not the piece: one call returns at most one event, so
    // a piece with several frames is handed on from where the last call stopped.
    at += used;
    // This is built for None too, so payload and length must describe a readable range whatever
    // the kind.
    const std::string payload(reinterpret_cast<const char*>(e.payload), e.length);
    switch (e.kind) {
      case FrameEvent::Kind::None:
        break;
      case FrameEvent::Kind::Ping:
        events.push_back("ping:" + payload);
        break;
      case FrameEvent::Kind::Pong:
        events.push_back("pong");
        break;
      case FrameEvent::Kind::Close:
        events.push_back("close:" + std::to_string(e.code));
        break;
      case FrameEvent::Kind::Fail:
        events.push_back("fail:" + std::to_string(e.code));
        break;
    }
  }
  return events;
}

// Data messages give no event, so several rows put a ping or pong behind them: it arrives only if
// the reader found the frame's true end. The cap is 4096 bytes for a whole message, not for a
// frame: 3000 and 1200 each fit, but their 4200 together fail with 1009. Other breaches give 1002,
// among them a 64-bit length with its top bit set, which is wrong in form before its size matters.
// An empty close is reported as 1005, while 1006 may not be sent by a client at all.
TEST(Frames, ReadWholeAndByteByByte) {
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> events;
  } rows[] = {
      {"a masked text, ignored", Frame(0x81, "hello"), {}},
      {"an unmasked text", Frame(0x81, "hello", false), {"fail:1002"}},
      {"a 126-length frame", Frame(0x82, std::string(300, 'b')) + Frame(0x89, "x"), {"ping:x"}},
      {"a 127-length frame past the cap", Frame(0x82, std::string(70000, 'b')), {"fail:1009"}},
      {"a frame of the most bytes",
       Frame(0x82, std::string(4096, 'b')) + Frame(0x8A, ""),
       {"pong"}},
      {"a frame past the cap", Frame(0x82, std::string(4097, 'b')), {"fail:1009"}},
      {"fragments, a ping between",
       Frame(0x01, "he") + Frame(0x89, "p") + Frame(0x00, "l") + Frame(0x80, "lo") +
           Frame(0x89, "q"),
       {"ping:p", "ping:q"}},
      {"fragments past the cap together",
       Frame(0x01, std::string(3000, 'a')) + Frame(0x80, std::string(1200, 'a')),
       {"fail:1009"}},
      {"a continuation with nothing begun", Frame(0x80, "x"), {"fail:1002"}},
      {"a new message inside one", Frame(0x01, "x") + Frame(0x81, "y"), {"fail:1002"}},
      {"a ping", Frame(0x89, "are you there"), {"ping:are you there"}},
      {"a ping of 126 bytes", Frame(0x89, std::string(126, 'p')), {"fail:1002"}},
      {"a fragmented ping", Frame(0x09, "p"), {"fail:1002"}},
      {"a close with a code", Frame(0x88, CloseWith(1000) + "bye"), {"close:1000"}},
      {"a close without one", Frame(0x88, ""), {"close:1005"}},
      {"a close of one byte", Frame(0x88, "x"), {"fail:1002"}},
      {"a close with a code never sent", Frame(0x88, CloseWith(1006)), {"fail:1002"}},
      {"a close of an application's code", Frame(0x88, CloseWith(4000)), {"close:4000"}},
      {"nothing read after a close",
       Frame(0x88, CloseWith(1001)) + Frame(0x89, "x"),
       {"close:1001"}},
      {"a reserved bit", Frame(0xC1, "x"), {"fail:1002"}},
      {"an unknown opcode", Frame(0x83, "x"), {"fail:1002"}},
      {"a 127-length with its top bit",
       std::string("\x82\xFF\x80\0\0\0\0\0\0\0", 10),
       {"fail:1002"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Events(r.bytes, r.bytes.size()), r.events);
    // Byte by byte, each header, key and payload is split at every place it can be, and the events
    // must come out the same as from the whole.
    EXPECT_EQ(Events(r.bytes, 1), r.events);
  }
}

// The server's frames are not masked, so the second byte is the length or its marker without the
// high bit. The rows sit at the edges where the form changes: 125 still fits in that byte, 126 and
// 65535 take two more, 65536 takes eight.
TEST(Frames, TheServersHeads) {
  struct Row {
    std::size_t length;
    // Heads that contain zero bytes are given with their size, or the literal would end at the
    // first zero.
    std::string head;
  } rows[] = {
      {0, std::string("\x81\x00", 2)},
      {125, "\x81\x7D"},
      {126, std::string("\x81\x7E\x00\x7E", 4)},
      {65535, "\x81\x7E\xFF\xFF"},
      {65536, std::string("\x81\x7F\0\0\0\0\0\x01\0\0", 10)},
  };
  for (const Row& r : rows) {
    std::uint8_t head[MaxFrameHead];
    const std::size_t n = FrameHead(Opcode::Text, r.length, head);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(head), n), r.head) << r.length;
  }
  std::uint8_t close[CloseFrameSize];
  CloseFrame(CloseTooBig, close);
  // CloseTooBig is 1009, which is 03 F1 behind a payload length of 2.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(close), 4), "\x88\x02\x03\xF1");
}

TEST(Origins, ThisMachineAndThePlayersList) {
  struct Row {
    const char* origin;
    const char* allowed;
    // An origin from the list must match an entry whole, apart from case, blanks after the comma
    // and a closing slash. The port counts, so an entry without one does not cover :8443, and an
    // entry that merely begins with the origin does not serve it.
    bool served;
  } rows[] = {
      {"http://localhost", "", true},
      {"http://localhost:8080", "", true},
      {"http://127.0.0.1:3180", "", true},
      {"HTTP://LOCALHOST", "", true},
      {"http://localhost/", "", true},
      {"https://localhost", "", false},
      {"http://localhost.evil.example", "", false},
      {"http://127.0.0.1.evil.example", "", false},
      {"http://localhost:", "", false},
      {"http://localhost:1234567", "", false},
      {"http://127.0.0.2", "", false},
      {"null", "", false},
      {"", "", false},
      {"https://overlay.example", "", false},
      {"https://overlay.example", "https://overlay.example", true},
      {"https://overlay.example", "http://a.example, https://Overlay.Example/", true},
      {"https://overlay.example:8443", "https://overlay.example", false},
      {"https://overlay.example", "https://overlay.example.evil", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.origin);
    // The origin is passed with its length while the list is a terminated string, so the empty
    // origin arrives as length 0 and has to be refused.
    EXPECT_EQ(OriginAllowed(r.origin, std::string(r.origin).size(), r.allowed), r.served);
  }
}

}  // namespace

}  // namespace velmorastine
