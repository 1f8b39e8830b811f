// Clients' keys and the Sec-WebSocket-Accept each is answered: one table,
// which the fake sockets answer from on the host and the system's hash is
// held to under Wine. The values were made by Python's hashlib and base64
// on the key and the handshake's GUID.
#pragma once

namespace velmorastine {

struct AcceptKeyRow {
  const char* key;
  const char* accept;
};

inline const AcceptKeyRow AcceptKeyRows[] = {
    {"dGhlIHNhbXBsZSBub25jZQ==", "s3pPLMBiTxaQ9kYGzzhZRbK+xOo="},  // RFC 6455's sample
    {"AAECAwQFBgcICQoLDA0ODw==", "Bz3qJYTGdOe8gUSpLosEdiLKDrk="},  // the bytes 0 to 15
    {"/////////////////////w==", "XXpj4jYzLM2yUE0C7TIgMwTQh2g="},  // 16 bytes of 0xFF
};

// What the fake answers for any other text: no key's true answer.
constexpr const char* UnknownAcceptKey = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";

}  // namespace velmorastine
