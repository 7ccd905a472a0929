#pragma once

#include "text/IPv4.h"
#include "text/Result.h"

#include <cstdint>
#include <optional>
#include <string>


// What came back for one echo request that was sent; a request that could not
// be sent (no such address, no ICMP socket) is a failure saying why.
struct Echo_Reply {
  bool Answered = false;
  int Bytes_Received = 0;  // payload bytes of the reply
};

// Empty when this process may open an ICMP socket (nothing is sent); else why not
// and, where the system's rules refused it, how to allow it for Program.
Message Icmp_Socket_Refusal(const std::string& program);

// Sends ICMP echo requests and waits for the answer.
class Echo_Client {
 public:
  virtual ~Echo_Client() = default;
  // One request to Address carrying Data; waits up to Timeout_Ms for its reply.
  virtual Result<Echo_Reply> Echo(const std::string& address, const std::string& data, int timeout_ms) = 0;
};

// IPv4 echo over an unprivileged ICMP datagram socket where the system allows
// it, else over a raw socket (which needs the right to open one).
class Icmp_Echo_Client : public Echo_Client {
 public:
  Result<Echo_Reply> Echo(const std::string& address, const std::string& data, int timeout_ms) override;
};
