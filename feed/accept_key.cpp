#include "feed/accept_key.h"

#include <cstring>

namespace velmorastine {

namespace {

std::uint32_t Rotate(std::uint32_t value, int bits) {
  return (value << bits) | (value >> (32 - bits));
}

// The GUID every server appends to the client's key.
constexpr char HandshakeGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

}  // namespace

Sha1::Sha1() : state_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {}

void Sha1::Block(const std::uint8_t* block) {
  std::uint32_t w[80];
  for (std::size_t i = 0; i < 16; ++i)
    w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
           std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
  for (std::size_t i = 16; i < 80; ++i)
    w[i] = Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
  for (std::size_t i = 0; i < 80; ++i) {
    std::uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    const std::uint32_t next = Rotate(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = Rotate(b, 30);
    b = a;
    a = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
}

void Sha1::Add(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  length_ += size;
  while (size > 0) {
    const std::size_t take = size < 64 - pendingSize_ ? size : 64 - pendingSize_;
    std::memcpy(pending_ + pendingSize_, bytes, take);
    pendingSize_ += take;
    bytes += take;
    size -= take;
    if (pendingSize_ == 64) {
      Block(pending_);
      pendingSize_ = 0;
    }
  }
}

void Sha1::Finish(std::uint8_t digest[DigestSize]) {
  const std::uint64_t bits = length_ * 8;
  const std::uint8_t one = 0x80;
  Add(&one, 1);
  const std::uint8_t zero = 0;
  while (pendingSize_ != 56) Add(&zero, 1);
  std::uint8_t tail[8];
  for (int i = 0; i < 8; ++i) tail[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  Add(tail, sizeof tail);
  for (std::size_t i = 0; i < DigestSize; ++i)
    digest[i] = static_cast<std::uint8_t>(state_[i / 4] >> (24 - 8 * (i % 4)));
}

std::size_t Base64(const std::uint8_t* data, std::size_t size, char* text) {
  static constexpr char Alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t n = 0;
  for (std::size_t i = 0; i < size; i += 3) {
    const std::size_t left = size - i;
    const std::uint32_t group = std::uint32_t{data[i]} << 16 |
                                (left > 1 ? std::uint32_t{data[i + 1]} << 8 : 0) |
                                (left > 2 ? std::uint32_t{data[i + 2]} : 0);
    text[n++] = Alphabet[(group >> 18) & 63];
    text[n++] = Alphabet[(group >> 12) & 63];
    text[n++] = left > 1 ? Alphabet[(group >> 6) & 63] : '=';
    text[n++] = left > 2 ? Alphabet[group & 63] : '=';
  }
  text[n] = '\0';
  return n;
}

void AcceptKeyOf(const char* key, std::size_t length, char accept[AcceptKeyCapacity]) {
  Sha1 sha;
  sha.Add(key, length);
  sha.Add(HandshakeGuid, sizeof HandshakeGuid - 1);
  std::uint8_t digest[Sha1::DigestSize];
  sha.Finish(digest);
  Base64(digest, sizeof digest, accept);
}

}  // namespace velmorastine
