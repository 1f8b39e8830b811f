/*
 * Reads a client's WebSocket frames with a state machine and builds the heads of the server's. Add
 * follows step_ through the two fixed bytes, any extended length, the mask and the payload;
 * StartPayload applies the limits once the length is known, and EndFrame turns the finished frame
 * into an event. Progress is kept in members, so a frame may be split between calls at any byte. A
 * Close or a Fail sets ended_, and Add then takes nothing more.
 */
#include "feed/frames.h"

#include <cstring>

namespace velmorastine {

namespace {

bool IsControl(Opcode opcode) { return (static_cast<std::uint8_t>(opcode) & 0x8) != 0; }

bool IsKnown(std::uint8_t opcode) { return opcode <= 0x2 || (opcode >= 0x8 && opcode <= 0xA); }

// The codes a client may close with (RFC 6455 7.4, and the IANA registry's
// later ones); 1005, 1006 and 1015 are never sent in a frame.
bool IsSendableCode(std::uint16_t code) {
  return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
         (code >= 3000 && code <= 4999);
}

}  // namespace

FrameEvent FrameReader::Fail(std::uint16_t code) {
  ended_ = true;
  FrameEvent event;
  event.kind = FrameEvent::Kind::Fail;
  event.code = code;
  return event;
}

// The frame's length is known: the limits and the rules of its kind.
FrameEvent FrameReader::StartPayload() {
  if (IsControl(opcode_)) {
    // This limit also keeps the unmasked payload inside control_.
    if (length_ > MaxControlPayload) return Fail(CloseProtocolError);
  } else {
    // The sum cannot wrap: Add refuses a length with its top bit set, and messageLength_ never
    // passes the limit. Fragments of 4000 and 97 bytes make 4097 and are refused.
    if (length_ > MaxClientPayload || messageLength_ + length_ > MaxClientPayload)
      return Fail(CloseTooBig);
    messageLength_ += length_;
  }
  payloadAt_ = 0;
  step_ = Step::Mask;
  maskBytes_ = 0;
  return FrameEvent{};
}

FrameEvent FrameReader::EndFrame() {
  step_ = Step::First;
  FrameEvent event;
  switch (opcode_) {
    case Opcode::Ping:
    case Opcode::Pong:
      event.kind = opcode_ == Opcode::Ping ? FrameEvent::Kind::Ping : FrameEvent::Kind::Pong;
      // Points into the reader's own buffer, which the next control frame overwrites.
      event.payload = control_;
      event.length = static_cast<std::size_t>(length_);
      return event;
    case Opcode::Close:
      // A close payload is empty or starts with a two-byte code; a single byte is neither.
      if (length_ == 1) return Fail(CloseProtocolError);
      event.kind = FrameEvent::Kind::Close;
      event.code = CloseNoCode;
      if (length_ >= 2) {
        // High byte first: 0x03 0xE8 gives 1000.
        event.code = static_cast<std::uint16_t>(control_[0] << 8 | control_[1]);
        if (!IsSendableCode(event.code)) return Fail(CloseProtocolError);
      }
      ended_ = true;
      return event;
    case Opcode::Continuation:
    case Opcode::Text:
    case Opcode::Binary:
      // Without the final bit the message stays open, and the next data frame must be a
      // Continuation.
      if (fin_) {
        inMessage_ = false;
        messageLength_ = 0;
      }
      return event;
  }
  return event;
}

FrameEvent FrameReader::Add(const std::uint8_t* data, std::size_t size, std::size_t* used) {
  std::size_t i = 0;
  FrameEvent event;
  // Stops at the first event even with bytes left, so the caller must call again with the data
  // from *used on.
  while (!ended_ && i < size && event.kind == FrameEvent::Kind::None) {
    const std::uint8_t byte = data[i];
    switch (step_) {
      case Step::First: {
        ++i;
        fin_ = (byte & 0x80) != 0;
        // Refuses set reserved bits, and checks the opcode before the cast, so opcode_ only holds
        // values that EndFrame handles.
        if ((byte & 0x70) != 0 || !IsKnown(byte & 0x0F)) {
          event = Fail(CloseProtocolError);
          break;
        }
        opcode_ = static_cast<Opcode>(byte & 0x0F);
        if (IsControl(opcode_)) {
          // A control frame must be whole, but may come between the fragments of a message, so
          // inMessage_ is neither tested nor changed.
          if (!fin_) event = Fail(CloseProtocolError);
        } else if (opcode_ == Opcode::Continuation) {
          if (!inMessage_) event = Fail(CloseProtocolError);
        } else {
          if (inMessage_) {
            event = Fail(CloseProtocolError);
          } else {
            inMessage_ = true;
            messageLength_ = 0;
          }
        }
        step_ = Step::Second;
        break;
      }
      case Step::Second:
        ++i;
        if ((byte & 0x80) == 0) {  // a client's frame is always masked
          event = Fail(CloseProtocolError);
          break;
        }
        length_ = byte & 0x7F;
        // 126 and 127 are no lengths but say that 2 or 8 length bytes follow; length_ then
        // restarts at 0 to collect them.
        lengthBytes_ = length_ == 126 ? 2 : length_ == 127 ? 8 : 0;
        if (lengthBytes_ != 0) {
          length_ = 0;
          step_ = Step::Length;
        } else {
          event = StartPayload();
        }
        break;
      case Step::Length:
        ++i;
        length_ = length_ << 8 | byte;
        if (--lengthBytes_ == 0) {
          if ((length_ >> 63) != 0) {  // the most significant bit must be 0
            event = Fail(CloseProtocolError);
            break;
          }
          event = StartPayload();
        }
        break;
      case Step::Mask:
        ++i;
        mask_[maskBytes_++] = byte;
        if (maskBytes_ == 4) {
          step_ = Step::Payload;
          // An empty frame has no payload byte to wait for; without this its event would come only
          // with the next byte received.
          if (length_ == 0) event = EndFrame();
        }
        break;
      case Step::Payload: {
        // Data is only counted; a control frame's payload is kept, unmasked.
        const std::uint64_t left = length_ - payloadAt_;
        // Compared in 64 bits, so the cast only sees a value no larger than size - i.
        const std::size_t take =
            static_cast<std::size_t>(left < size - i ? left : static_cast<std::uint64_t>(size - i));
        if (IsControl(opcode_))
          for (std::size_t k = 0; k < take; ++k) {
            const std::size_t at = static_cast<std::size_t>(payloadAt_) + k;
            // The mask follows the position in the payload, not in data, so it carries on across
            // calls: payload byte 5 uses mask_[1].
            control_[at] = static_cast<std::uint8_t>(data[i + k] ^ mask_[at % 4]);
          }
        payloadAt_ += take;
        i += take;
        if (payloadAt_ == length_) event = EndFrame();
        break;
      }
    }
  }
  *used = i;
  return event;
}

// Picks the shortest length form: 125 fits in the second byte, while 300 becomes 126, 1, 44.
std::size_t FrameHead(Opcode opcode, std::size_t length, std::uint8_t head[MaxFrameHead]) {
  head[0] = static_cast<std::uint8_t>(0x80 | static_cast<std::uint8_t>(opcode));
  if (length < 126) {
    head[1] = static_cast<std::uint8_t>(length);
    return 2;
  }
  if (length <= 0xFFFF) {
    head[1] = 126;
    head[2] = static_cast<std::uint8_t>(length >> 8);
    head[3] = static_cast<std::uint8_t>(length);
    return 4;
  }
  head[1] = 127;
  // Widened first, because shifting a 32-bit size_t by 56 would be undefined.
  const std::uint64_t wide = length;
  for (int k = 0; k < 8; ++k) head[2 + k] = static_cast<std::uint8_t>(wide >> (56 - 8 * k));
  return 10;
}

void CloseFrame(std::uint16_t code, std::uint8_t frame[CloseFrameSize]) {
  // The final bit with opcode Close, then a payload length of 2 for the code.
  frame[0] = 0x88;
  frame[1] = 2;
  frame[2] = static_cast<std::uint8_t>(code >> 8);
  frame[3] = static_cast<std::uint8_t>(code);
}

}  // namespace velmorastine
