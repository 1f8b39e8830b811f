/*
 * Serves TCP connections on the loopback address and hashes a buffer to base64 text. Listen starts
 * Winsock on first use, opens the listener and keeps the window; Accept then registers each new
 * connection with that same window, so a Listen has to succeed first. Send and Receive pass their
 * raw results through Io, which turns them into one of the SocketIo kinds. Sha1Base64Of shares no
 * state with the socket calls and needs no Listen.
 */
#include "platform/win32/win32_sockets.h"

#include <wincrypt.h>
#include <ws2tcpip.h>

namespace velmorastine {

namespace {

// Events and errors pass between Winsock and the portable names without translation, so a value
// that differed has to stop the build here.
static_assert(SocketRead == FD_READ && SocketWrite == FD_WRITE && SocketAccept == FD_ACCEPT &&
                  SocketClosed == FD_CLOSE,
              "the events as Winsock numbers them");
static_assert(SocketAddressInUse == WSAEADDRINUSE, "the error of a port taken");
static_assert(NoSocket == INVALID_SOCKET, "no socket");

SOCKET Of(SocketHandle socket) { return static_cast<SOCKET>(socket); }

Failure SocketFailure(const char* call) {
  return SystemFailure(call, static_cast<std::uint32_t>(WSAGetLastError()));
}

// Has to run straight after send or recv, before another Winsock call on the thread can replace
// the last error. A result of 0 means different things: from recv the peer has finished sending,
// from send merely that no bytes went.
SocketIo Io(int result, bool receive) {
  if (result > 0) return SocketIo{SocketIo::Kind::Done, static_cast<std::uint32_t>(result)};
  if (result == 0) return SocketIo{receive ? SocketIo::Kind::Ended : SocketIo::Kind::Done, 0};
  const int error = WSAGetLastError();
  return SocketIo{error == WSAEWOULDBLOCK ? SocketIo::Kind::WouldBlock : SocketIo::Kind::Failed, 0};
}

// A CryptoAPI context and the hash made in it, let go when it leaves
// scope: the hash first.
struct OwnedHash {
  HCRYPTPROV provider = 0;
  HCRYPTHASH hash = 0;
  OwnedHash() = default;
  OwnedHash(const OwnedHash&) = delete;
  OwnedHash& operator=(const OwnedHash&) = delete;
  ~OwnedHash() {
    // A handle still 0 was never made: if CryptCreateHash fails, the context alone is released.
    if (hash != 0) CryptDestroyHash(hash);
    if (provider != 0) CryptReleaseContext(provider, 0);
  }
};

Failure LastFailure(const char* call) {
  return SystemFailure(call, static_cast<std::uint32_t>(GetLastError()));
}

}  // namespace

Win32Sockets::~Win32Sockets() {
  if (started_) WSACleanup();
}

Failure Win32Sockets::Listen(std::uint16_t port, WindowHandle window, SocketHandle* listener) {
  // A later Listen skips the start-up, keeping one WSAStartup for the destructor's one WSACleanup;
  // after a failed start the next Listen tries again.
  if (!started_) {
    WSADATA data;
    const int started = WSAStartup(MAKEWORD(2, 2), &data);
    // WSAStartup returns its error directly; WSAGetLastError can't be relied on until it has
    // succeeded.
    if (started != 0) return SystemFailure("WSAStartup", static_cast<std::uint32_t>(started));
    started_ = true;
  }
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return SocketFailure("socket");
  // No other program may take the port beside it.
  const BOOL exclusive = TRUE;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // 127.0.0.1 alone
  Failure failed = NoFailure;
  // The exclusive option only counts if set before bind. The chain stops at the first failure and
  // records its error before closesocket can change it; window_ and *listener then keep their old
  // values.
  if (setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
                 sizeof exclusive) != 0)
    failed = SocketFailure("setsockopt");
  else if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    failed = SocketFailure("bind");
  else if (listen(s, SOMAXCONN) != 0)
    failed = SocketFailure("listen");
  else if (WSAAsyncSelect(s, static_cast<HWND>(window), message_, FD_ACCEPT) != 0)
    failed = SocketFailure("WSAAsyncSelect");
  if (failed.failed()) {
    closesocket(s);
    return failed;
  }
  window_ = static_cast<HWND>(window);
  *listener = static_cast<SocketHandle>(s);
  return NoFailure;
}

bool Win32Sockets::Accept(SocketHandle listener, SocketHandle* client) {
  const SOCKET s = accept(Of(listener), nullptr, nullptr);
  // Nothing waiting and a real failure both come back as false, with *client untouched.
  if (s == INVALID_SOCKET) return false;
  // Each message goes at once, never held back to join the next.
  const BOOL noDelay = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
  // An accepted socket starts with the listener's event selection, so it has to ask for its own
  // events.
  if (WSAAsyncSelect(s, window_, message_, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
    closesocket(s);
    return false;
  }
  *client = static_cast<SocketHandle>(s);
  return true;
}

SocketIo Win32Sockets::Send(SocketHandle socket, const std::uint8_t* data, std::uint32_t size) {
  // Done may count fewer bytes than size, leaving the rest to the caller; after WouldBlock,
  // FD_WRITE tells when to go on.
  return Io(send(Of(socket), reinterpret_cast<const char*>(data), static_cast<int>(size), 0),
            false);
}

SocketIo Win32Sockets::Receive(SocketHandle socket, std::uint8_t* data, std::uint32_t capacity) {
  return Io(recv(Of(socket), reinterpret_cast<char*>(data), static_cast<int>(capacity), 0), true);
}

// Only the sending half ends: Receive still works, and the handle still needs Close.
void Win32Sockets::EndSending(SocketHandle socket) { shutdown(Of(socket), SD_SEND); }

void Win32Sockets::Close(SocketHandle socket) { closesocket(Of(socket)); }

Failure Win32Sockets::Sha1Base64Of(const std::uint8_t* data, std::size_t size,
                                   char text[Sha1Base64Capacity]) {
  text[0] = '\0';
  // A context without a key container: a hash needs no key.
  OwnedHash sha;
  if (!CryptAcquireContextW(&sha.provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
    return LastFailure("CryptAcquireContextW");
  if (!CryptCreateHash(sha.provider, CALG_SHA1, 0, 0, &sha.hash))
    return LastFailure("CryptCreateHash");
  if (!CryptHashData(sha.hash, data, static_cast<DWORD>(size), 0))
    return LastFailure("CryptHashData");
  BYTE digest[20];
  DWORD digestSize = sizeof digest;
  if (!CryptGetHashParam(sha.hash, HP_HASHVAL, digest, &digestSize, 0))
    return LastFailure("CryptGetHashParam");
  // One line, with no line break at its end: a header field's value.
  DWORD length = Sha1Base64Capacity;
  // The 20 digest bytes become 28 characters, the last one "=", plus the zero; length goes in as
  // the room in text.
  if (!CryptBinaryToStringA(digest, digestSize, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, text,
                            &length)) {
    const Failure failed = LastFailure("CryptBinaryToStringA");
    text[0] = '\0';
    return failed;
  }
  return NoFailure;
}

}  // namespace velmorastine
