// The sockets of the live feed as the core sees them (Winsock 2): a TCP
// listener on 127.0.0.1 alone and the connections it accepts, every one
// non-blocking. Each socket tells its events to a window of the window
// side as a message (WSAAsyncSelect), which the tray window hands the
// run (TraySocketLink): no thread waits on a client, and no call here
// ever waits. The WebSocket handshake's hash comes from the system too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/failure.h"
#include "platform/types.h"

namespace velmorastine {

// A SOCKET; NoSocket is INVALID_SOCKET.
using SocketHandle = std::uintptr_t;
constexpr SocketHandle NoSocket = ~SocketHandle{0};

// The events a socket tells (FD_READ, FD_WRITE, FD_ACCEPT, FD_CLOSE).
constexpr std::uint32_t SocketRead = 0x01;
constexpr std::uint32_t SocketWrite = 0x02;
constexpr std::uint32_t SocketAccept = 0x08;
constexpr std::uint32_t SocketClosed = 0x20;

// WSAEADDRINUSE: another socket holds the address and port.
constexpr std::uint32_t SocketAddressInUse = 10048;

// The base64 of a SHA-1 digest: 28 characters and the zero.
constexpr std::size_t Sha1Base64Capacity = 29;

// What a send or a receive did.
struct SocketIo {
  enum class Kind : std::uint8_t {
    Done,        // count bytes went or came
    WouldBlock,  // nothing now (WSAEWOULDBLOCK): an event tells when to try again
    Ended,       // receive: the client closed its side (recv answered 0)
    Failed,      // the connection is broken: close it
  };
  Kind kind;
  std::uint32_t count;
};

class Sockets {
 public:
  // WSAStartup (once), socket, setsockopt(SO_EXCLUSIVEADDRUSE), bind to
  // 127.0.0.1:port, listen, and WSAAsyncSelect(FD_ACCEPT) to window. A
  // failure names its call and its system error (WSAEADDRINUSE for a port
  // another program holds), and leaves no socket open.
  virtual Failure Listen(std::uint16_t port, WindowHandle window, SocketHandle* listener) = 0;
  // accept, then WSAAsyncSelect(FD_READ | FD_WRITE | FD_CLOSE) to the
  // listener's window. False when none waits or the accept failed.
  virtual bool Accept(SocketHandle listener, SocketHandle* client) = 0;
  // send of up to size bytes.
  virtual SocketIo Send(SocketHandle socket, const std::uint8_t* data, std::uint32_t size) = 0;
  // recv of up to capacity bytes.
  virtual SocketIo Receive(SocketHandle socket, std::uint8_t* data, std::uint32_t capacity) = 0;
  // shutdown(SD_SEND): the client reads what was sent, then the end.
  virtual void EndSending(SocketHandle socket) = 0;
  // closesocket: its events stop.
  virtual void Close(SocketHandle socket) = 0;
  // The base64 (CryptBinaryToStringA) of the SHA-1 (CryptoAPI, CALG_SHA1)
  // of size bytes, into text. A failure names its call and its system
  // error, and leaves text empty.
  virtual Failure Sha1Base64Of(const std::uint8_t* data, std::size_t size,
                               char text[Sha1Base64Capacity]) = 0;

 protected:
  ~Sockets() = default;
};

}  // namespace velmorastine
