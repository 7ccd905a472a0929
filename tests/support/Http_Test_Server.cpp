/*
 * Serves HTTP on loopback to one client at a time, from a worker thread that runs from constructor
 * to destructor. For each connection, Serve reads the request head, waits while held, copies the
 * reply data, and then answers, stays silent or sends without end, depending on the mode. Tests
 * use Body, Status and Request from their own thread, so these are guarded by Lock; Stop, Held and
 * Served are atomic.
 */
#include "support/Http_Test_Server.h"

#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
namespace {
// The few calls that differ from POSIX sockets.
struct Winsock {
  Winsock() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
} winsock;
int poll(pollfd* fds, unsigned long n, int timeout_ms) { return WSAPoll(fds, n, timeout_ms); }
int close(SOCKET s) { return closesocket(s); }
SOCKET accept4(SOCKET s, sockaddr* a, int* l, int) { return ::accept(s, a, l); }
using socklen_t = int;
constexpr int MSG_NOSIGNAL = 0;
constexpr int SOCK_CLOEXEC = 0;
constexpr int SHUT_RDWR = SD_BOTH;
}  // namespace
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

Http_Test_Server::Http_Test_Server(Mode mode, std::string body, int status)
    : Serve_Mode(mode), Body(std::move(body)), Status(status) {
  Listen_Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  const bool no_socket =
#ifdef _WIN32
      Listen_Fd == INVALID_SOCKET;
#else
      Listen_Fd < 0;
#endif
  if (no_socket || ::bind(Listen_Fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(Listen_Fd, 8) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  socklen_t len = sizeof addr;
  ::getsockname(Listen_Fd, reinterpret_cast<sockaddr*>(&addr), &len);
  Port = ntohs(addr.sin_port);
  // Started last, because Serve uses the listening socket at once.
  Worker = std::thread([this] { Serve(); });
}

// Stop is set before the join so that the loops end, and the socket is closed after it, so the
// worker never polls a closed descriptor.
Http_Test_Server::~Http_Test_Server() {
  Stop = true;
  ::shutdown(Listen_Fd, SHUT_RDWR);
  Worker.join();
  close(Listen_Fd);
}

std::string Http_Test_Server::Host() const { return "127.0.0.1:" + std::to_string(Port); }

std::string Http_Test_Server::Last_Request() {
  std::lock_guard<std::mutex> g(Lock);
  return Request;
}

void Http_Test_Server::Set_Body(const std::string& body, int status) {
  std::lock_guard<std::mutex> g(Lock);
  Body = body;
  Status = status;
}

void Http_Test_Server::Serve() {
  while (!Stop) {
    pollfd p{Listen_Fd, POLLIN, 0};
    // The short timeout lets the loop notice Stop when no client comes.
    if (poll(&p, 1, 50) <= 0) continue;
    const auto fd = accept4(Listen_Fd, nullptr, nullptr, SOCK_CLOEXEC);
#ifdef _WIN32
    if (fd == INVALID_SOCKET) continue;
#else
    if (fd < 0) continue;
#endif
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd c{fd, POLLIN, 0};
      if (poll(&c, 1, 2000) <= 0) break;
      const auto n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    // Counted before the hold, so a test can wait for Requests() to rise and know that the client
    // is in flight.
    ++Served;
    while (Held && !Stop) {
      pollfd c{fd, POLLIN, 0};
      poll(&c, 1, 5);
    }
    std::string body;
    int status;
    {
      // Copied under the lock but sent without it, so a slow client cannot block Set_Body or
      // Last_Request.
      std::lock_guard<std::mutex> g(Lock);
      Request = request;
      body = Body;
      status = Status;
    }
    if (Serve_Mode == Mode::Silent) {
      // Keep the connection open and say nothing until the client gives up.
      while (!Stop) {
        pollfd c{fd, POLLIN, 0};
        if (poll(&c, 1, 50) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) break;
      }
    } else if (Serve_Mode == Mode::Endless) {
      // Without a Content-Length, the client cannot tell where the body ends.
      const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";
      ::send(fd, head.data(), static_cast<int>(head.size()), MSG_NOSIGNAL);
      const std::string chunk(4096, 'x');
      while (!Stop && ::send(fd, chunk.data(), static_cast<int>(chunk.size()), MSG_NOSIGNAL) > 0) {
      }
    } else {
      const std::string reply = "HTTP/1.0 " + std::to_string(status) + " X\r\nContent-Type: text/html\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
      ::send(fd, reply.data(), static_cast<int>(reply.size()), MSG_NOSIGNAL);
    }
    close(fd);
  }
}
