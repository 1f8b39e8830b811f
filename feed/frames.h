// WebSocket frames (RFC 6455, section 5): the reader of a client's frames,
// byte by byte as they come, and the writer of the server's. A client's
// frame is masked and at most MaxClientPayload bytes, and so is a message
// made of fragments; the text and binary data a client sends is counted
// and passed over, never kept. Control frames (close, ping, pong) are kept
// whole for their answer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorastine {

constexpr std::size_t MaxClientPayload = 4096;
constexpr std::size_t MaxControlPayload = 125;

// The close codes the server sends.
constexpr std::uint16_t CloseNormal = 1000;
constexpr std::uint16_t CloseGoingAway = 1001;
constexpr std::uint16_t CloseProtocolError = 1002;
constexpr std::uint16_t CloseTooBig = 1009;
// A close frame without a code, as the reader tells it.
constexpr std::uint16_t CloseNoCode = 1005;

enum class Opcode : std::uint8_t {
  Continuation = 0x0,
  Text = 0x1,
  Binary = 0x2,
  Close = 0x8,
  Ping = 0x9,
  Pong = 0xA,
};

// What a client's frames ask of the server.
struct FrameEvent {
  enum class Kind : std::uint8_t {
    None,   // the bytes were taken; nothing to answer yet
    Ping,   // answer with a pong of the same payload
    Pong,   // nothing to answer
    Close,  // the client closes: answer with a close of code, then end
    Fail,   // the client broke the protocol or a limit: close with code, then end
  };
  Kind kind = Kind::None;
  std::uint16_t code = 0;  // Close: the client's code (CloseNoCode for none); Fail: the one to send
  const std::uint8_t* payload = nullptr;  // Ping, Pong: the payload, valid until the next Add
  std::size_t length = 0;
};

class FrameReader {
 public:
  // Reads from data until one event is whole or the bytes are used;
  // *used tells how many were read. After a Close or a Fail it reads no
  // more.
  FrameEvent Add(const std::uint8_t* data, std::size_t size, std::size_t* used);
  bool Ended() const { return ended_; }

 private:
  enum class Step : std::uint8_t { First, Second, Length, Mask, Payload };
  FrameEvent StartPayload();
  FrameEvent EndFrame();
  FrameEvent Fail(std::uint16_t code);

  Step step_ = Step::First;
  bool ended_ = false;
  bool fin_ = false;
  Opcode opcode_ = Opcode::Continuation;
  bool inMessage_ = false;           // a fragmented message has begun
  std::uint64_t messageLength_ = 0;  // its bytes so far
  std::uint64_t length_ = 0;         // the frame's payload length
  std::uint32_t lengthBytes_ = 0;    // extended length bytes still to come
  std::uint8_t mask_[4] = {};
  std::uint32_t maskBytes_ = 0;
  std::uint64_t payloadAt_ = 0;  // payload bytes read
  std::uint8_t control_[MaxControlPayload];
};

// The head of a server frame (unmasked, final) of opcode and length
// payload bytes into head (at most MaxFrameHead bytes); returns its size.
constexpr std::size_t MaxFrameHead = 10;
std::size_t FrameHead(Opcode opcode, std::size_t length, std::uint8_t head[MaxFrameHead]);

// A whole close frame with code and no reason: 4 bytes.
constexpr std::size_t CloseFrameSize = 4;
void CloseFrame(std::uint16_t code, std::uint8_t frame[CloseFrameSize]);

}  // namespace velmorastine
