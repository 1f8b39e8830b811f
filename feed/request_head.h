// A client's HTTP request head (RFC 9112), read as its bytes come: the
// request line, the few header fields the feed looks at, and the end of
// the head. At most RequestHeadCapacity bytes; a longer head is refused
// whole, and nothing outside the head is read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorastine {

// The most bytes a head may take, its closing empty line included.
constexpr std::size_t RequestHeadCapacity = 8192;

// Some bytes of the head as the client sent them (not zero-ended).
struct HeadText {
  const char* text = nullptr;
  std::size_t length = 0;

  bool Is(const char* what) const;         // the same bytes
  bool IsAscii(const char* what) const;    // the same, ASCII letters in any case
  bool HasToken(const char* token) const;  // a comma-separated list holding token, in any case
};

enum class HeadState : std::uint8_t {
  Incomplete,  // more bytes are wanted
  Complete,    // the head ended; Head() tells it
  TooLong,     // RequestHeadCapacity bytes and still no end
  Malformed,   // no request line, a broken field, a field that must come once given twice
};

struct RequestHead {
  HeadText method;
  HeadText path;         // the target up to its '?', "/api/state"
  int minorVersion = 0;  // HTTP/1.0 or HTTP/1.1
  // Each field the feed reads; present says it came (once).
  bool hasHost = false;
  bool hasOrigin = false;
  bool hasKey = false;
  bool hasVersion = false;
  HeadText host;
  HeadText origin;
  HeadText upgrade;     // "websocket"
  HeadText connection;  // "Upgrade", "keep-alive, Upgrade"
  HeadText key;         // Sec-WebSocket-Key
  HeadText version;     // Sec-WebSocket-Version
};

class RequestReader {
 public:
  // Takes the next bytes; *used tells how many of them belong to the head
  // (the rest, after a Complete, is the client's next bytes). Once it
  // answers anything but Incomplete it takes no more.
  HeadState Add(const std::uint8_t* data, std::size_t size, std::size_t* used);
  HeadState State() const { return state_; }
  // The head read, valid while the reader lives, once Complete.
  const RequestHead& Head() const { return head_; }

 private:
  HeadState Parse();

  char bytes_[RequestHeadCapacity];
  std::size_t size_ = 0;
  HeadState state_ = HeadState::Incomplete;
  RequestHead head_;
};

}  // namespace velmorastine
