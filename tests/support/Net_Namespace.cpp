/*
 * Builds a network namespace with the ip command and deletes it at the end. When a step fails, the
 * constructor records the reason in Why_Not_ instead of throwing.
 */
#include "support/Net_Namespace.h"

#include <cstdlib>

#ifndef _WIN32
#include <unistd.h>
#endif

Net_Namespace::Net_Namespace(bool silent) {
#ifdef _WIN32
  (void)silent;
  Why_Not_ = "network namespaces are Linux's";
#else
  if (::geteuid() != 0) {
    Why_Not_ = "network namespaces need root";
    return;
  }
  // The process id keeps parallel test runs apart, but one process can have only one such
  // namespace at a time.
  Name_ = "cx40215-test-" + std::to_string(::getpid());
  if (std::system(("ip netns add " + Name_ + " >/dev/null 2>&1").c_str()) != 0) {
    Why_Not_ = "cannot create a network namespace here";
    return;
  }
  // Set before the setup, so the destructor removes the namespace even if the setup fails.
  Made_ = true;
  std::string setup = Exec() + "ip link set lo up";
  if (silent) setup += " && " + Exec() + "sysctl -q -w net.ipv4.icmp_echo_ignore_all=1";
  if (std::system(setup.c_str()) != 0) Why_Not_ = "the namespace's loopback could not be set up";
#endif
}

Net_Namespace::~Net_Namespace() {
  if (Made_) std::system(("ip netns del " + Name_ + " >/dev/null 2>&1").c_str());
}

std::string As_Nobody() {
  std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH=/usr/bin:/bin";
  // A sanitizer build keeps its options (suppressions).
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) command += std::string(" ") + name + "='" + value + "'";
  return command + " ";
}
