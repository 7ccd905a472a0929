#pragma once

#include <cstdint>
#include <string_view>

// The ICMP echo exchange on a socket of its own (POSIX), shared by the echo
// client and by the echo helper, the one small program that may hold the right
// to open a raw socket. It allocates nothing, reads no setting and names no
// message, so the helper links it and nothing else of the program.
struct Icmp_Socket {
  int Fd = -1;
  bool Raw = false;        // a raw socket sees the IP header and every ICMP packet of the host
  int Datagram_Error = 0;  // errno of the datagram socket that could not be opened, else 0
  int Raw_Error = 0;       // likewise for the raw socket

  Icmp_Socket() = default;
  ~Icmp_Socket();
  Icmp_Socket(const Icmp_Socket&) = delete;
  Icmp_Socket& operator=(const Icmp_Socket&) = delete;
  bool Open() const { return Fd >= 0; }
  // An unprivileged ICMP datagram socket, where the system lets this user's group open one.
  bool Open_Datagram();
  // A raw ICMP socket, which needs the right to open one.
  bool Open_Raw();
  // Both ways were refused by the system's rules (not broken): a right is missing.
  bool Refused_By_Rules() const;
};

enum class Echo_End { Answered, Silent, Not_Sent };

struct Echo_Exchange {
  Echo_End End = Echo_End::Silent;
  int Bytes = 0;  // payload bytes of the reply
  int Error = 0;  // errno when the request could not be sent
};

// One echo request to Address (host order) carrying Data, and its reply within
// Timeout_Ms. An unreachable network is a silent device, not a failure.
Echo_Exchange Echo_Once(const Icmp_Socket& socket, uint32_t address, std::string_view data, int timeout_ms);
