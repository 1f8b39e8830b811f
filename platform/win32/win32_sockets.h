// The feed's sockets on Winsock 2, and the handshake's SHA-1 and base64 on
// CryptoAPI: each call one thin call, each failure naming its call. The
// listener and every connection tell their events to the window given at
// Listen, as socketMessage (WSAAsyncSelect), which also makes them
// non-blocking.
#pragma once

#include <winsock2.h>
// After <winsock2.h>, which must come before it.
#include <windows.h>

#include "platform/sockets.h"

namespace velmorastine {

class Win32Sockets final : public Sockets {
 public:
  explicit Win32Sockets(UINT socketMessage) : message_(socketMessage) {}
  ~Win32Sockets();
  Win32Sockets(const Win32Sockets&) = delete;
  Win32Sockets& operator=(const Win32Sockets&) = delete;

  Failure Listen(std::uint16_t port, WindowHandle window, SocketHandle* listener) override;
  bool Accept(SocketHandle listener, SocketHandle* client) override;
  SocketIo Send(SocketHandle socket, const std::uint8_t* data, std::uint32_t size) override;
  SocketIo Receive(SocketHandle socket, std::uint8_t* data, std::uint32_t capacity) override;
  void EndSending(SocketHandle socket) override;
  void Close(SocketHandle socket) override;
  Failure Sha1Base64Of(const std::uint8_t* data, std::size_t size,
                       char text[Sha1Base64Capacity]) override;

 private:
  UINT message_;
  HWND window_ = nullptr;  // the listener's, which its connections tell too
  bool started_ = false;   // WSAStartup answered
};

}  // namespace velmorastine
