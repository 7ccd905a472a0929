/*
 * Opens an ICMP socket, datagram or raw, and runs one echo exchange on it. Icmp_Socket owns the
 * descriptor and keeps the errno of each kind that failed, so a caller can try one after the other
 * and then ask whether rules were the cause. Echo_Once builds the packet by hand, sends it, and
 * reads packets until one matches its request or the deadline passes. It needs a socket that is
 * already open, and it relies on the Raw flag to know whether an IP header comes first.
 */
#include "core/system/Icmp_Socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <vector>
#include <cstring>

namespace {

// Shared by all threads, so requests running at the same time get different numbers; after 65535
// it starts again at 0.
std::atomic<uint16_t> Next_Sequence{0};

// Adds the bytes as big-endian 16-bit words, folds the carries back in and inverts the sum. An odd
// last byte counts as the high half of a word. The header 08 00 00 00 00 01 00 02 sums to 0x0803
// and gives 0xF7FC.
uint16_t Checksum16(const uint8_t* data, size_t len) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < len; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
  if (len & 1) sum += static_cast<uint32_t>(data[len - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

bool Is_Rule(int err) { return err == EACCES || err == EPERM; }

// The largest request: an echo header and the data the echo test sends.
constexpr size_t Packet_Limit = 8 + 1024;

}  // namespace

Icmp_Socket::~Icmp_Socket() {
  if (Fd >= 0) ::close(Fd);
}

// A descriptor already open is kept whatever its kind, so a second call neither leaks it nor
// changes Raw.
bool Icmp_Socket::Open_Datagram() {
  if (Fd >= 0) return true;
  Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  Datagram_Error = Fd >= 0 ? 0 : errno;
  Raw = false;
  return Fd >= 0;
}

bool Icmp_Socket::Open_Raw() {
  if (Fd >= 0) return true;
  Fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
  Raw_Error = Fd >= 0 ? 0 : errno;
  Raw = Fd >= 0;
  return Fd >= 0;
}

// An error of 0 is no rule, so this is false until both kinds have been tried and refused.
bool Icmp_Socket::Refused_By_Rules() const { return Is_Rule(Datagram_Error) && Is_Rule(Raw_Error); }

Echo_Exchange Echo_Once(const Icmp_Socket& s, uint32_t address, std::string_view data, int timeout_ms) {
  Echo_Exchange out;
  // At most 1024 bytes of data fit. This test guards the memcpy into the fixed packet below.
  if (data.size() + 8 > Packet_Limit) {
    out.End = Echo_End::Not_Sent;
    out.Error = EMSGSIZE;
    return out;
  }
  // The kernel puts its own identifier on datagram sockets; raw ones carry ours.
  const uint16_t id = static_cast<uint16_t>(::getpid() & 0xFFFF);
  const uint16_t seq = Next_Sequence++;
  uint8_t packet[Packet_Limit] = {};
  const size_t size = 8 + data.size();
  packet[0] = 8;  // echo request
  packet[4] = static_cast<uint8_t>(id >> 8);
  packet[5] = static_cast<uint8_t>(id & 0xFF);
  packet[6] = static_cast<uint8_t>(seq >> 8);
  packet[7] = static_cast<uint8_t>(seq & 0xFF);
  std::memcpy(packet + 8, data.data(), data.size());
  // Bytes 2 and 3 must still be zero here, since the checksum is taken over a header whose own
  // checksum field is zero.
  const uint16_t sum = Checksum16(packet, size);
  packet[2] = static_cast<uint8_t>(sum >> 8);
  packet[3] = static_cast<uint8_t>(sum & 0xFF);

  sockaddr_in dest{};
  dest.sin_family = AF_INET;
  dest.sin_addr.s_addr = htonl(address);
  if (::sendto(s.Fd, packet, size, 0, reinterpret_cast<sockaddr*>(&dest), sizeof dest) < 0) {
    const int err = errno;
    // An unreachable network is a device that does not answer, not a fault of ours.
    if (err == ENETUNREACH || err == EHOSTUNREACH || err == EHOSTDOWN) return out;
    out.End = Echo_End::Not_Sent;
    out.Error = err;
    return out;
  }

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  // A buffer of the call's own: one in every thread's storage would be set up for each thread of every program.
  std::vector<uint8_t> buffer(65536);
  for (;;) {
    // Worked out anew in each round, so packets meant for others do not lengthen the wait. Less
    // than a whole millisecond rounds down to 0 and ends it.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return out;
    pollfd p{s.Fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return out;
    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    const ssize_t n = ::recvfrom(s.Fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &from_len);
    if (n <= 0) continue;
    const uint8_t* icmp = buffer.data();
    size_t len = static_cast<size_t>(n);
    if (s.Raw) {
      // The low four bits of the first byte count the IP header in 4-byte words: 0x45 gives 5 * 4
      // = 20. A raw packet of 39 bytes then leaves 19 of ICMP, 11 of them payload.
      const size_t ihl = static_cast<size_t>(buffer[0] & 0x0F) * 4;
      if (len < ihl + 8) continue;
      icmp += ihl;
      len -= ihl;
    }
    if (len < 8 || icmp[0] != 0 /* echo reply */) continue;
    if (from.sin_addr.s_addr != dest.sin_addr.s_addr) continue;
    const uint16_t reply_seq = static_cast<uint16_t>(icmp[6] << 8 | icmp[7]);
    const uint16_t reply_id = static_cast<uint16_t>(icmp[4] << 8 | icmp[5]);
    // On a datagram socket the kernel has replaced the identifier, so comparing it would reject
    // our own reply; a raw socket also sees the replies to other processes and needs the
    // comparison.
    if (reply_seq != seq || (s.Raw && reply_id != id)) continue;
    out.End = Echo_End::Answered;
    out.Bytes = static_cast<int>(len - 8);
    return out;
  }
}
