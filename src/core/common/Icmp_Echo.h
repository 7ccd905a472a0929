#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A numeric dotted IPv4 address ("a.b.c.d", each part 0 to 255, decimal digits
// only) as four octets; nothing for any other text. No name is ever looked up.
std::optional<uint32_t> Parse_IPv4(const std::string& text);

struct Echo_Result {
  enum Kind { Reply, No_Reply, Error } Status = Error;
  int Bytes_Received = 0;  // payload bytes of the reply
  std::string Message;     // for Error: what went wrong
};

// "" when this process may open an ICMP socket (nothing is sent); else why not
// and, where the system's rules refused it, how to allow it for Program.
std::string Icmp_Socket_Refusal(const std::string& program);

// Sends ICMP echo requests and waits for the answer.
class Echo_Client {
 public:
  virtual ~Echo_Client() = default;
  // One request to Address carrying Data; waits up to Timeout_Ms for its reply.
  virtual Echo_Result Echo(const std::string& address, const std::string& data, int timeout_ms) = 0;
};

// IPv4 echo over an unprivileged ICMP datagram socket where the system allows
// it, else over a raw socket (which needs the right to open one).
class Icmp_Echo_Client : public Echo_Client {
 public:
  Echo_Result Echo(const std::string& address, const std::string& data, int timeout_ms) override;
};
