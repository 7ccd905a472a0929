#pragma once

#include <string>

// A network namespace of the test's own (root only): its loopback is up, and
// where Silent, it ignores echo requests, as a device that does not answer.
// Its ping_group_range is the kernel's "1 0": no group may open ICMP datagram
// sockets there, as on a stock Debian machine. Removed again afterwards.
class Net_Namespace {
 public:
  explicit Net_Namespace(bool silent);
  ~Net_Namespace();
  Net_Namespace(const Net_Namespace&) = delete;
  Net_Namespace& operator=(const Net_Namespace&) = delete;

  // Empty when it is ready; else why not (a reason to skip the test).
  const std::string& Why_Not() const { return Why_Not_; }
  // "ip netns exec NAME ", to put before a command.
  std::string Exec() const { return "ip netns exec " + Name_ + " "; }

 private:
  std::string Name_;
  bool Made_ = false;
  std::string Why_Not_;
};

// "setpriv ... " that runs a command as the ordinary user 65534 (nobody), with
// an empty environment but for PATH.
std::string As_Nobody();
