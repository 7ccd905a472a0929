// The version check's reply handling over a real HTTP exchange on loopback:
// the input is the raw reply a server sends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "core/options/Version_Check.h"

namespace {

// The port is left at 0, so the system picks a free one, which getsockname then reads back.
struct Listener {
  int Fd = -1;
  int Port = 0;
  Listener() {
    Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(Fd, 16);
    socklen_t len = sizeof a;
    ::getsockname(Fd, reinterpret_cast<sockaddr*>(&a), &len);
    Port = ntohs(a.sin_port);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One listener serves all inputs, so its port stays the same.
  static Listener listener;
  const std::string reply(reinterpret_cast<const char*>(data), size);
  std::thread server([&] {
    pollfd p{listener.Fd, POLLIN, 0};
    // Without this limit, join would wait forever if the client never connected.
    if (::poll(&p, 1, 2000) <= 0) return;
    const int fd = ::accept(listener.Fd, nullptr, nullptr);
    // The request is read first, since closing a socket with unread data can reset the connection
    // and lose the reply.
    char buf[2048];
    ::recv(fd, buf, sizeof buf, 0);
    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::close(fd);
  });
  Version_Check_Limits limits;
  limits.Connect_Timeout_Ms = 500;
  limits.Total_Timeout_Ms = 1000;
  Check_Version("127.0.0.1:" + std::to_string(listener.Port), limits);
  // The thread uses reply by reference, so it must end before this function returns.
  server.join();
  return 0;
}
