// cx40215-echo: the echo test's helper. Where the system lets no ordinary user
// open an ICMP datagram socket, this program alone carries the right to open a
// raw one (cap_net_raw, permitted but not effective). It raises that right only
// around socket(), drops every capability and sets no-new-privileges before it
// reads its arguments, ignores its environment, and sends one echo request,
// with the echo test's data and time-out, to the one numeric IPv4 address it is
// given. It prints one line for the echo client:
//   answered N        a reply with N payload bytes came within the time-out
//   silent            no reply within the time-out
//   not-sent E        the request could not be sent (errno E)
//   no-socket D R     neither socket could be opened (errno D, errno R); exit 3
// "cx40215-echo --check" opens the socket and prints "datagram" or "raw" (or
// "no-socket D R"), then what it holds as it reads its input, the capability and
// no-new-privileges lines of /proc/self/status and whether it may be debugged
// (it may not); it sends nothing. A wrong
// argument: exit 2.
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/system/Icmp_Socket.h"
#include "core/text/IPv4.h"

namespace {

// Each request waits this long for its reply, as the echo test does.
constexpr int Timeout_Ms = 400;

bool Set_Capabilities(bool net_raw_effective) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (net_raw_effective) {
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    const unsigned bit = 1u << CAP_NET_RAW;
    if (!(data[0].permitted & bit)) return false;
    data[0].effective |= bit;
  }
  // Otherwise all zero: nothing permitted, effective or inheritable.
  return ::syscall(SYS_capset, &header, data) == 0;
}

// Every capability gone for good, and none to be gained by a later exec.
bool Drop_Every_Capability() {
  const bool dropped = Set_Capabilities(false);
  ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
  const bool no_new = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
  return dropped && no_new;
}

int Usage() {
  std::fputs("usage: cx40215-echo A.B.C.D | --check\n", stderr);
  return 2;
}

// The lines of /proc/self/status that say what this process may do.
void Print_Privileges() {
  FILE* status = std::fopen("/proc/self/status", "re");
  if (!status) return;
  char line[256];
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "Cap", 3) == 0 || std::strncmp(line, "NoNewPrivs:", 11) == 0) std::fputs(line, stdout);
  std::fclose(status);
  std::printf("Dumpable:\t%d\n", ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
}

int No_Socket(const Icmp_Socket& s) {
  std::printf("no-socket %d %d\n", s.Datagram_Error, s.Raw_Error);
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  // Nobody may debug it or take its socket: a process without capabilities
  // would otherwise be open to any process of the same user (ptrace, pidfd_getfd).
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  ::clearenv();
  Icmp_Socket s;
  if (!s.Open_Datagram()) {
    // Where the right is not ours (a copy without it), the raw socket is refused as usual.
    Set_Capabilities(true);
    s.Open_Raw();
  }
  if (!Drop_Every_Capability()) {
    std::fputs("cx40215-echo: cannot drop its capabilities\n", stderr);
    return 4;
  }

  // Only now the input.
  if (argc != 2) return Usage();
  const std::string arg = argv[1];
  if (arg == "--check") {
    const int status = s.Open() ? (std::puts(s.Raw ? "raw" : "datagram"), 0) : No_Socket(s);
    Print_Privileges();
    return status;
  }
  const auto address = Parse_IPv4(arg);
  if (!address) return Usage();
  if (!s.Open()) return No_Socket(s);
  // The echo test's data is the address text itself.
  const Echo_Exchange r = Echo_Once(s, *address, arg, Timeout_Ms);
  switch (r.End) {
    case Echo_End::Answered: std::printf("answered %d\n", r.Bytes); break;
    case Echo_End::Silent: std::puts("silent"); break;
    case Echo_End::Not_Sent: std::printf("not-sent %d\n", r.Error); break;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
