/*
 * Sends one ICMP echo request per call and reports whether a reply came and how many payload bytes
 * it held. Windows leaves the exchange to IcmpSendEcho; elsewhere the code opens a socket, builds
 * the packet itself and polls until a matching reply or the deadline. Silence is a successful
 * result with Answered false, while a malformed address or a socket that cannot be opened is a
 * failure. The POSIX calls share one sequence counter, by which each tells its own reply from
 * others.
 */
#include "common/Icmp_Echo.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <icmpapi.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "common/Paths.h"


#ifdef _WIN32

// IcmpSendEcho needs no right of its own.
Message Icmp_Socket_Refusal(const std::string&) { return {}; }

Result<Echo_Reply> Icmp_Echo_Client::Echo(const std::string& address, const std::string& data, int timeout_ms) {
  const auto ip = Parse_IPv4(address);
  if (!ip) return Result<Echo_Reply>::Failure("\"" + address + "\" is not a numeric IPv4 address");
  HANDLE h = IcmpCreateFile();
  if (h == INVALID_HANDLE_VALUE) return Result<Echo_Reply>::Failure(Message(Msg_No_Icmp_Socket, {Last_Os_Error()}));
  // Room for the reply structure, the echoed data, the 8 bytes an ICMP error message can take, and
  // 64 more.
  std::vector<char> reply(sizeof(ICMP_ECHO_REPLY) + data.size() + 8 + 64);
  IPAddr dest = htonl(*ip);
  const DWORD n = IcmpSendEcho(h, dest, const_cast<char*>(data.data()), static_cast<WORD>(data.size()), nullptr,
                               reply.data(), static_cast<DWORD>(reply.size()), static_cast<DWORD>(timeout_ms));
  IcmpCloseHandle(h);
  if (n == 0) return Echo_Reply{false, 0};
  const auto* r = reinterpret_cast<const ICMP_ECHO_REPLY*>(reply.data());
  if (r->Status != IP_SUCCESS) return Echo_Reply{false, 0};
  return Echo_Reply{true, r->DataSize};
}

#else

namespace {

// Atomic, so calls running at the same time get different numbers. It wraps from 65535 to 0.
std::atomic<uint16_t> Next_Sequence{0};

// The Internet checksum: the complement of the 16-bit big-endian words added up, with carries
// folded back into the low half. The bytes 08 00 00 00 12 34 00 01 add up to 0x1A35 and give
// 0xE5CA.
uint16_t Checksum16(const uint8_t* data, size_t len) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < len; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
  // An odd last byte counts as the high half of a word whose low half is zero.
  if (len & 1) sum += static_cast<uint32_t>(data[len - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

// Owns the descriptor and closes it, so it is handed on by reference: a copy would close the same
// descriptor twice. Raw tells the receiver whether an IP header comes first.
struct Socket {
  int Fd = -1;
  bool Raw = false;
  ~Socket() {
    if (Fd >= 0) ::close(Fd);
  }
};

// An unprivileged datagram socket where the system allows it, else a raw one.
// Refusal: the reasons, with how to allow it for Program ("" for this program).
bool Open_Icmp_Socket(Socket& s, const std::string& program, Message& refusal) {
  s.Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (s.Fd >= 0) return true;
  // Kept because the second socket call may overwrite errno, and the message quotes both reasons.
  const int dgram_err = errno;
  s.Fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (s.Fd >= 0) {
    s.Raw = true;
    return true;
  }
  const int raw_err = errno;
  refusal = Message(Msg_No_Icmp_Socket,
                         {std::string(std::strerror(dgram_err)) + " (datagram), " + std::strerror(raw_err) + " (raw)"});
  // Refused by the system's rules rather than broken: say how to allow it.
  if ((dgram_err == EACCES || dgram_err == EPERM) && (raw_err == EACCES || raw_err == EPERM)) {
    std::string named = program;
    // The hint needs a path to name, so an empty Program is replaced by the running executable's
    // own, or by a fixed name if that link cannot be read.
    if (named.empty()) {
      std::error_code ec;
      const Std_Path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
      named = ec ? std::string("cx40215") : Path_Text(exe);
    }
    refusal = Message("%1\n%2", {refusal, Message(Msg_Icmp_Permission_Hint, {named})});
  }
  return false;
}

}  // namespace

// Opens a socket only to see whether it can; it is closed again on return, and the message stays
// empty on success.
Message Icmp_Socket_Refusal(const std::string& program) {
  Socket s;
  Message refusal;
  Open_Icmp_Socket(s, program, refusal);
  return refusal;
}

Result<Echo_Reply> Icmp_Echo_Client::Echo(const std::string& address, const std::string& data, int timeout_ms) {
  const auto ip = Parse_IPv4(address);
  if (!ip) return Result<Echo_Reply>::Failure("\"" + address + "\" is not a numeric IPv4 address");

  Socket s;
  Message refusal;
  if (!Open_Icmp_Socket(s, {}, refusal)) return Result<Echo_Reply>::Failure(std::move(refusal));

  // The kernel puts its own identifier on datagram sockets; raw ones carry ours.
  const uint16_t id = static_cast<uint16_t>(::getpid() & 0xFFFF);
  const uint16_t seq = Next_Sequence++;
  // An 8-byte header, then the payload. The vector starts zeroed, which leaves the code byte and,
  // for now, the checksum at 0.
  std::vector<uint8_t> packet(8 + data.size());
  packet[0] = 8;  // echo request
  packet[4] = static_cast<uint8_t>(id >> 8);
  packet[5] = static_cast<uint8_t>(id & 0xFF);
  packet[6] = static_cast<uint8_t>(seq >> 8);
  packet[7] = static_cast<uint8_t>(seq & 0xFF);
  std::memcpy(packet.data() + 8, data.data(), data.size());
  // Must come after all other bytes are set and while bytes 2 and 3 are still zero, as the sum
  // covers the whole packet.
  const uint16_t sum = Checksum16(packet.data(), packet.size());
  packet[2] = static_cast<uint8_t>(sum >> 8);
  packet[3] = static_cast<uint8_t>(sum & 0xFF);

  sockaddr_in dest{};
  dest.sin_family = AF_INET;
  dest.sin_addr.s_addr = htonl(*ip);
  if (::sendto(s.Fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&dest), sizeof dest) < 0) {
    const int err = errno;
    // An unreachable network is a device that does not answer, not a fault of ours.
    if (err == ENETUNREACH || err == EHOSTUNREACH || err == EHOSTDOWN) return Echo_Reply{false, 0};
    return Result<Echo_Reply>::Failure(Message(Msg_Echo_Not_Sent, {std::strerror(err)}), Failure_Kind::Failed, err);
  }

  using Clock = std::chrono::steady_clock;
  // A steady clock keeps the deadline in place when the system time is changed.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::vector<uint8_t> buffer(65536);
  for (;;) {
    // Worked out anew each round, so signals and foreign packets cannot stretch the wait. Less
    // than a whole millisecond left counts as expired.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Echo_Reply{false, 0};
    pollfd p{s.Fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return Echo_Reply{false, 0};
    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    const ssize_t n =
        ::recvfrom(s.Fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &from_len);
    if (n <= 0) continue;
    const uint8_t* icmp = buffer.data();
    size_t len = static_cast<size_t>(n);
    if (s.Raw) {
      // A raw socket sees the IP header, and every ICMP packet of the host.
      const size_t ihl = static_cast<size_t>(buffer[0] & 0x0F) * 4;
      if (len < ihl + 8) continue;
      icmp += ihl;
      len -= ihl;
    }
    if (len < 8 || icmp[0] != 0 /* echo reply */) continue;
    if (from.sin_addr.s_addr != dest.sin_addr.s_addr) continue;
    const uint16_t reply_seq = static_cast<uint16_t>(icmp[6] << 8 | icmp[7]);
    const uint16_t reply_id = static_cast<uint16_t>(icmp[4] << 8 | icmp[5]);
    // The identifier is compared on raw sockets only, because on datagram sockets the kernel has
    // replaced the one in the packet.
    if (reply_seq != seq || (s.Raw && reply_id != id)) continue;
    return Echo_Reply{true, static_cast<int>(len - 8)};
  }
}

#endif
