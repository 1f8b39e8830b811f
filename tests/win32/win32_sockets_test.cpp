// The feed's sockets against Winsock under Wine: a listener on 127.0.0.1
// whose events reach a window as messages, the accept, a send and a
// receive that never wait, the client's end, and a port already taken;
// and the handshake's accept from CryptoAPI's SHA-1 and crypt32's base64.
#include "platform/win32/win32_sockets.h"

#include <gtest/gtest.h>
#include <ws2tcpip.h>

#include <string>

#include "fakes/accept_key_rows.h"
#include "feed/accept_key.h"
#include "test_window.h"

namespace velmorastine {

namespace {

constexpr UINT SocketMessage = WM_APP + 102;

// The events of the message for socket, waited for up to 5 s.
class SocketWindow {
 public:
  SocketWindow() { TestWindow::seen() = TestWindow::Seen{}; }
  HWND handle() const { return window_.handle(); }

  bool WaitFor(SocketHandle socket, std::uint32_t event) {
    const DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < 5000) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == SocketMessage && msg.wParam == socket && (LOWORD(msg.lParam) & event))
          return true;
        DispatchMessageA(&msg);
      }
      MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return false;
  }

 private:
  TestWindow window_;
};

// A plain blocking client, as a program on this machine connects.
SOCKET ClientTo(std::uint16_t port) {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

// A port of its own for this run: another program may hold the first tried.
std::uint16_t ListenOnSomePort(Win32Sockets& sockets, HWND window, SocketHandle* listener) {
  for (std::uint16_t port = static_cast<std::uint16_t>(20000 + GetCurrentProcessId() % 20000),
                     tries = 0;
       tries < 50; ++port, ++tries)
    if (!sockets.Listen(port, window, listener).failed()) return port;
  return 0;
}

// A listener on a port of its own, its events going to a window.
struct Win32SocketsTest : testing::Test {
  void SetUp() override {
    port = ListenOnSomePort(sockets, window.handle(), &listener);
    ASSERT_NE(port, 0);
  }

  SocketWindow window;
  Win32Sockets sockets{SocketMessage};
  SocketHandle listener = NoSocket;
  std::uint16_t port = 0;
};

TEST_F(Win32SocketsTest, ServesAClientWithoutEverWaiting) {
  // Nothing waits: the accept answers at once.
  SocketHandle none = NoSocket;
  EXPECT_FALSE(sockets.Accept(listener, &none));

  const SOCKET client = ClientTo(port);
  ASSERT_NE(client, INVALID_SOCKET);
  ASSERT_TRUE(window.WaitFor(listener, SocketAccept));
  SocketHandle served = NoSocket;
  ASSERT_TRUE(sockets.Accept(listener, &served));

  std::uint8_t bytes[64];
  EXPECT_EQ(sockets.Receive(served, bytes, sizeof bytes).kind, SocketIo::Kind::WouldBlock);
  ASSERT_EQ(send(client, "hello", 5, 0), 5);
  ASSERT_TRUE(window.WaitFor(served, SocketRead));
  const SocketIo got = sockets.Receive(served, bytes, sizeof bytes);
  ASSERT_EQ(got.kind, SocketIo::Kind::Done);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), got.count), "hello");

  const SocketIo put = sockets.Send(served, reinterpret_cast<const std::uint8_t*>("world"), 5);
  EXPECT_EQ(put.kind, SocketIo::Kind::Done);
  EXPECT_EQ(put.count, 5u);
  sockets.EndSending(served);
  char answer[16] = {};
  int n = 0, r = 0;
  while ((r = recv(client, answer + n, static_cast<int>(sizeof answer) - n, 0)) > 0) n += r;
  EXPECT_EQ(std::string(answer, static_cast<std::size_t>(n)), "world");
  EXPECT_EQ(r, 0) << "the end of what the server sends";

  closesocket(client);
  ASSERT_TRUE(window.WaitFor(served, SocketClosed | SocketRead));
  EXPECT_EQ(sockets.Receive(served, bytes, sizeof bytes).kind, SocketIo::Kind::Ended);
  sockets.Close(served);
  sockets.Close(listener);
}

TEST_F(Win32SocketsTest, APortTakenNamesBindAndItsError) {
  SocketHandle second = NoSocket;
  const Failure failed = sockets.Listen(port, window.handle(), &second);
  ASSERT_TRUE(failed.failed());
  EXPECT_STREQ(failed.call, "bind");
  EXPECT_EQ(failed.status, SocketAddressInUse);
  EXPECT_EQ(failed.code, Failure::Code::SystemError);
  sockets.Close(listener);
  // Once it is free, it is served again.
  SocketHandle again = NoSocket;
  EXPECT_FALSE(sockets.Listen(port, window.handle(), &again).failed());
  sockets.Close(again);
}

TEST_F(Win32SocketsTest, ListensOn127001Alone) {
  sockaddr_in bound = {};
  int size = sizeof bound;
  ASSERT_EQ(getsockname(static_cast<SOCKET>(listener), reinterpret_cast<sockaddr*>(&bound), &size),
            0);
  EXPECT_EQ(ntohl(bound.sin_addr.s_addr), INADDR_LOOPBACK);
  EXPECT_EQ(ntohs(bound.sin_port), port);
  sockets.Close(listener);
}

// The system's answers, held to the table the fake answers from.
TEST(Win32SocketsHash, TheAcceptOfEachKnownKey) {
  Win32Sockets sockets{SocketMessage};
  for (const AcceptKeyRow& r : AcceptKeyRows) {
    char accept[AcceptKeyCapacity];
    const Failure failed = AcceptKeyOf(sockets, r.key, accept);
    EXPECT_FALSE(failed.failed()) << failed.call << " returned " << failed.status;
    EXPECT_STREQ(accept, r.accept) << r.key;
  }
}

}  // namespace

}  // namespace velmorastine
