/*
 * Joins a client's key and the protocol's GUID in a stack buffer and has the sockets layer hash
 * and encode them.
 */
#include "feed/accept_key.h"

#include <cstdint>
#include <cstring>

namespace velmorastine {

Failure AcceptKeyOf(Sockets& sockets, const char* key, char accept[AcceptKeyCapacity]) {
  // 24 + 36 = 60 bytes: the GUID's closing zero is not hashed.
  std::uint8_t text[HandshakeKeyLength + sizeof HandshakeGuid - 1];
  std::memcpy(text, key, HandshakeKeyLength);
  std::memcpy(text + HandshakeKeyLength, HandshakeGuid, sizeof HandshakeGuid - 1);
  return sockets.Sha1Base64Of(text, sizeof text, accept);
}

}  // namespace velmorastine
