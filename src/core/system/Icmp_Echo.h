#pragma once

#include "core/text/IPv4.h"
#include "core/text/Result.h"

#include <cstdint>
#include <optional>
#include <string>


// What came back for one echo request that was sent; a request that could not
// be sent (no such address, no ICMP socket) is a failure saying why.
struct Echo_Reply {
  bool Answered = false;
  int Bytes_Received = 0;  // payload bytes of the reply
};

// Sends ICMP echo requests and waits for the answer.
class Echo_Client {
 public:
  virtual ~Echo_Client() = default;
  // One request to Address carrying Data; waits up to Timeout_Ms for its reply.
  virtual Result<Echo_Reply> Echo(const std::string& address, const std::string& data, int timeout_ms) = 0;
};

// The echo test's helper beside Program: where this user's group may open no
// ICMP datagram socket, this small program of ours alone holds the right to open
// a raw one, so that no program that loads plugins or reads the environment ever
// holds a privilege. "" on Windows, where the echo needs no right.
std::string Echo_Helper_Beside(const std::string& program);
// The helper beside this running program ("" when its folder cannot be named).
std::string Echo_Helper_Path();

// How the echo test reaches the device for this user.
enum class Echo_Way {
  Datagram,  // an ICMP datagram socket of its own (the group may open one)
  Helper,    // the helper's raw socket
  Raw,       // a raw socket of its own (the process may: root)
};
// The way the echo test takes with Helper, found by opening sockets (nothing is
// sent); else why none works and how to allow one.
Result<Echo_Way> Find_Echo_Way(const std::string& helper);

// IPv4 echo over an unprivileged ICMP datagram socket where the system allows
// it, else through the helper, else over a raw socket of its own.
class Icmp_Echo_Client : public Echo_Client {
 public:
  Icmp_Echo_Client();  // with the helper beside this program
  explicit Icmp_Echo_Client(std::string helper) : Helper_(std::move(helper)) {}
  Result<Echo_Reply> Echo(const std::string& address, const std::string& data, int timeout_ms) override;

 private:
  std::string Helper_;
};
