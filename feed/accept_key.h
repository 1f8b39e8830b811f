// The WebSocket handshake's answer to a client's key (RFC 6455, 4.2.2):
// the base64 of the SHA-1 of the key followed by the protocol's fixed
// GUID. The key and the GUID are put together here; the SHA-1 and its
// base64 are the system's (Sockets::Sha1Base64Of).
#pragma once

#include <cstddef>

#include "platform/failure.h"
#include "platform/sockets.h"

namespace velmorastine {

// The GUID every server appends to the client's key.
constexpr char HandshakeGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
// A client's key is the base64 of 16 bytes: 22 characters and "==".
constexpr std::size_t HandshakeKeyLength = 24;

// The Sec-WebSocket-Accept value: 28 characters and the zero.
constexpr std::size_t AcceptKeyCapacity = Sha1Base64Capacity;

// The Sec-WebSocket-Accept value of a client's Sec-WebSocket-Key, its
// HandshakeKeyLength characters as sent. The system's failure when its
// hash failed, and accept empty.
Failure AcceptKeyOf(Sockets& sockets, const char* key, char accept[AcceptKeyCapacity]);

}  // namespace velmorastine
