// The feed's sockets as the tests drive them: a listener that answers as
// the test sets it, and clients the test connects, feeds and reads. Each
// client's sends go into its received bytes; a client's room, when set,
// makes a send past it would-block, as a client that does not read does.
// The handshake's hash is no SHA-1: the accept of a known key from a
// table, one fixed text for any other, or the failure the test sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "fakes/accept_key_rows.h"
#include "feed/accept_key.h"
#include "platform/sockets.h"

namespace velmorastine {

class FakeSockets final : public Sockets {
 public:
  struct Client {
    SocketHandle socket;
    std::string toServer;                // what the client sent and the server has not read
    std::string fromServer;              // what the server sent it
    std::size_t room = ~std::size_t{0};  // what more it takes before a send would block
    bool clientEnded = false;            // the client ended its side: a read past its bytes gets 0
    bool broken = false;                 // every call on it fails
    bool serverEnded = false;            // EndSending was called
    bool closed = false;                 // Close was called
  };

  Failure listenFailure = NoFailure;
  std::uint16_t listenedPort = 0;
  WindowHandle listenedWindow = nullptr;
  SocketHandle listener = NoSocket;
  int listens = 0;
  bool listenerClosed = false;
  std::vector<std::unique_ptr<Client>> clients;
  std::deque<Client*> waiting;  // connected, not yet accepted

  Failure Listen(std::uint16_t port, WindowHandle window, SocketHandle* out) override {
    ++listens;
    if (listenFailure.failed()) return listenFailure;
    listenedPort = port;
    listenedWindow = window;
    listener = next_++;
    listenerClosed = false;
    *out = listener;
    return NoFailure;
  }

  bool Accept(SocketHandle from, SocketHandle* client) override {
    if (from != listener || waiting.empty()) return false;
    *client = waiting.front()->socket;
    waiting.pop_front();
    return true;
  }

  SocketIo Send(SocketHandle socket, const std::uint8_t* data, std::uint32_t size) override {
    Client* c = Find(socket);
    if (c == nullptr || c->broken || c->closed) return SocketIo{SocketIo::Kind::Failed, 0};
    const std::size_t n = size < c->room ? size : c->room;
    if (n == 0) return SocketIo{SocketIo::Kind::WouldBlock, 0};
    c->fromServer.append(reinterpret_cast<const char*>(data), n);
    if (c->room != ~std::size_t{0}) c->room -= n;
    ++sends;
    return SocketIo{SocketIo::Kind::Done, static_cast<std::uint32_t>(n)};
  }

  SocketIo Receive(SocketHandle socket, std::uint8_t* data, std::uint32_t capacity) override {
    Client* c = Find(socket);
    if (c == nullptr || c->broken || c->closed) return SocketIo{SocketIo::Kind::Failed, 0};
    if (c->toServer.empty())
      return c->clientEnded ? SocketIo{SocketIo::Kind::Ended, 0}
                            : SocketIo{SocketIo::Kind::WouldBlock, 0};
    const std::size_t n = c->toServer.size() < capacity ? c->toServer.size() : capacity;
    c->toServer.copy(reinterpret_cast<char*>(data), n);
    c->toServer.erase(0, n);
    return SocketIo{SocketIo::Kind::Done, static_cast<std::uint32_t>(n)};
  }

  void EndSending(SocketHandle socket) override {
    if (Client* c = Find(socket)) c->serverEnded = true;
  }

  void Close(SocketHandle socket) override {
    if (socket == listener) {
      listenerClosed = true;
      return;
    }
    if (Client* c = Find(socket)) c->closed = true;
  }

  Failure hashFailure = NoFailure;

  Failure Sha1Base64Of(const std::uint8_t* data, std::size_t size,
                       char text[Sha1Base64Capacity]) override {
    text[0] = '\0';
    if (hashFailure.failed()) return hashFailure;
    const std::string hashed(reinterpret_cast<const char*>(data), size);
    const char* answer = UnknownAcceptKey;
    for (const AcceptKeyRow& row : AcceptKeyRows)
      if (hashed == std::string(row.key) + HandshakeGuid) answer = row.accept;
    std::strcpy(text, answer);
    return NoFailure;
  }

  // A client connects: it waits for the accept.
  Client& Connect() {
    clients.push_back(std::make_unique<Client>());
    Client& c = *clients.back();
    c.socket = next_++;
    waiting.push_back(&c);
    return c;
  }

  int sends = 0;

 private:
  Client* Find(SocketHandle socket) {
    for (auto& c : clients)
      if (c->socket == socket && !c->closed) return c.get();
    return nullptr;
  }

  SocketHandle next_ = 100;
};

}  // namespace velmorastine
