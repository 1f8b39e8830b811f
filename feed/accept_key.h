// The WebSocket handshake's answer to a client's key (RFC 6455, 4.2.2):
// the base64 of the SHA-1 of the key and the protocol's fixed GUID. SHA-1
// (FIPS 180-4) and base64 (RFC 4648) are here in the few lines that answer
// needs, held to the known vectors of both by the host tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorastine {

// SHA-1 over bytes given in pieces.
class Sha1 {
 public:
  static constexpr std::size_t DigestSize = 20;

  Sha1();
  void Add(const void* data, std::size_t size);
  // The digest of every byte added; the object is spent after it.
  void Finish(std::uint8_t digest[DigestSize]);

 private:
  void Block(const std::uint8_t* block);

  std::uint32_t state_[5];
  std::uint64_t length_ = 0;  // bytes added
  std::uint8_t pending_[64];
  std::size_t pendingSize_ = 0;
};

// The base64 of size bytes into text, with its '=' padding and a zero:
// text holds 4 * ((size + 2) / 3) + 1 bytes. Returns the length written.
std::size_t Base64(const std::uint8_t* data, std::size_t size, char* text);

// The Sec-WebSocket-Accept value of a client's Sec-WebSocket-Key (its
// text as sent, length bytes): 28 characters and the zero.
constexpr std::size_t AcceptKeyCapacity = 29;
void AcceptKeyOf(const char* key, std::size_t length, char accept[AcceptKeyCapacity]);

}  // namespace velmorastine
