/*
 * Sends one ICMP echo request to a numeric IPv4 address and reports an answer, a silence, or why
 * nothing could be sent. On Windows IcmpSendEcho does the whole exchange. Elsewhere Find_Echo_Way
 * and Echo try a datagram socket first, then the helper program, then a raw socket of this
 * process. The helper runs as a child process and answers with one line of text, which Ask_Helper
 * splits into a word and numbers. When no socket opens, No_Socket joins the errno values gathered
 * on the way into one message.
 */
#include "core/system/Icmp_Echo.h"

#include <cerrno>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <icmpapi.h>
#else
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "core/system/Icmp_Socket.h"
#include "core/system/Process.h"
#endif

#include "core/system/Paths.h"

namespace {

Result<Echo_Reply> Not_Numeric(const std::string& address) {
  return Result<Echo_Reply>::Failure(Not_Numeric_Address(address));
}

}  // namespace

Icmp_Echo_Client::Icmp_Echo_Client() : Helper_(Echo_Helper_Path()) {}

// When the program's folder is unknown the result is "", which Helper_Present reads as no helper,
// so the echo goes on without one.
std::string Echo_Helper_Path() {
  const Result<std::string> folder = Program_Folder();
  return folder.Ok() ? Echo_Helper_Beside(Join_Path(folder.Value(), "cx40215")) : std::string();
}

#ifdef _WIN32

std::string Echo_Helper_Beside(const std::string&) { return {}; }

// IcmpSendEcho needs no right of its own.
Result<Echo_Way> Find_Echo_Way(const std::string&) { return Echo_Way::Datagram; }

Result<Echo_Reply> Icmp_Echo_Client::Echo(const std::string& address, const std::string& data, int timeout_ms) {
  const auto ip = Parse_IPv4(address);
  if (!ip) return Not_Numeric(address);
  HANDLE h = IcmpCreateFile();
  if (h == INVALID_HANDLE_VALUE) return Result<Echo_Reply>::Failure(Message(Msg_No_Icmp_Socket, {Last_Os_Error()}));
  // Room for the reply header, the echoed data and the 8 bytes of an ICMP error that IcmpSendEcho
  // asks for, with 64 to spare.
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

constexpr const char* Helper_Name = "cx40215-echo";
// The helper waits 400 ms for a reply; a helper that takes far longer is stuck.
constexpr int Helper_Limit_Ms = 3000;

// The empty path is tested before stat. A link to a regular file counts, since stat follows it;
// whether the file may be executed shows only when it is run.
bool Helper_Present(const std::string& helper) {
  struct stat st{};
  return !helper.empty() && ::stat(helper.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The helper's one line, as it wrote it: its words, and up to two numbers.
struct Helper_Line {
  std::string Word;
  int First = 0, Second = 0;
};

// The word is cut at 15 characters to fit its buffer, and a number missing from the line stays 0:
// "answered 11" gives First 11 and Second 0. Output without any word is a failure that carries the
// helper's exit status.
Result<Helper_Line> Ask_Helper(const std::string& helper, const std::string& arg) {
  const Result<Captured_Run> run = Run_Captured(helper, {arg}, Helper_Limit_Ms);
  if (!run.Ok()) return Result<Helper_Line>::Failure_Of(run);
  Helper_Line line;
  char word[16] = "";
  if (std::sscanf(run.Value().Output.c_str(), "%15s %d %d", word, &line.First, &line.Second) < 1)
    return Result<Helper_Line>::Failure(
        Message(Msg_Cannot_Start, {helper, Message(Msg_Helper_Unexpected, {std::to_string(run.Value().Status)})}));
  line.Word = word;
  return line;
}

// Neither this process nor the helper could open a socket: the reasons, and
// where the system's rules refused it, how to allow it.
Message No_Socket(const Icmp_Socket& s, const std::string& helper, const Helper_Line* asked) {
  std::string reasons = std::string(std::strerror(s.Datagram_Error)) + " (datagram), " +
                        std::strerror(s.Raw_Error) + " (raw)";
  // Both sockets must have been tried by now, as their stored errors decide whether a missing
  // right is the cause.
  bool rules = s.Refused_By_Rules();
  if (asked) {
    reasons += ", " + std::string(std::strerror(asked->Second)) + " (raw, " + helper + ")";
    // The hint about permissions helps only if the helper was refused by the rules as well; any
    // other errno from it means something else is broken.
    rules = rules && (asked->Second == EPERM || asked->Second == EACCES);
  }
  const Message refusal(Msg_No_Icmp_Socket, {reasons});
  if (!rules) return refusal;
  return Message::Joined("%1\n%2", {refusal, Message(Msg_Icmp_Permission_Hint, {helper.empty() ? Helper_Name : helper})});
}

}  // namespace

std::string Echo_Helper_Beside(const std::string& program) {
  const Std_Path path = To_Path(program);
  // "/opt/x/cx40215" gives "/opt/x/cx40215-echo"; a bare "cx40215" has no parent and gives the
  // bare helper name.
  return Path_Text(path.has_parent_path() ? path.parent_path() / Helper_Name : Std_Path(Helper_Name));
}

// The order matches the one Echo takes, so the way reported here is the way a request would go.
// The socket opened for the test is closed when s leaves scope.
Result<Echo_Way> Find_Echo_Way(const std::string& helper) {
  Icmp_Socket s;
  if (s.Open_Datagram()) return Echo_Way::Datagram;
  Helper_Line asked;
  const bool present = Helper_Present(helper);
  if (present) {
    const Result<Helper_Line> r = Ask_Helper(helper, "--check");
    if (r.Ok() && (r.Value().Word == "raw" || r.Value().Word == "datagram")) return Echo_Way::Helper;
    // Kept for the message, should the raw socket fail too. A helper that fails or says something
    // else leaves asked empty, and No_Socket then leaves it out of the reasons.
    if (r.Ok() && r.Value().Word == "no-socket") asked = r.Value();
  }
  if (s.Open_Raw()) return Echo_Way::Raw;
  return Result<Echo_Way>::Failure(No_Socket(s, helper, present && !asked.Word.empty() ? &asked : nullptr));
}

Result<Echo_Reply> Icmp_Echo_Client::Echo(const std::string& address, const std::string& data, int timeout_ms) {
  const auto ip = Parse_IPv4(address);
  if (!ip) return Not_Numeric(address);

  Icmp_Socket s;
  Helper_Line asked;
  // The helper sends what the echo test sends: the address as data, 400 ms.
  const bool by_helper = !s.Open_Datagram() && Helper_Present(Helper_) && data == address;
  if (by_helper) {
    const Result<Helper_Line> r = Ask_Helper(Helper_, address);
    // A helper that could not be run or gave no word ends the request here; the raw socket below
    // is reached after "no-socket" or a word not known here.
    if (!r.Ok()) return Result<Echo_Reply>::Failure_Of(r);
    const Helper_Line& line = r.Value();
    if (line.Word == "answered") return Echo_Reply{true, line.First};
    if (line.Word == "silent") return Echo_Reply{false, 0};
    // First holds the helper's errno here, while after "answered" it is the count of payload
    // bytes.
    if (line.Word == "not-sent")
      return Result<Echo_Reply>::Failure(Message(Msg_Echo_Not_Sent, {std::strerror(line.First)}), Failure_Kind::Failed,
                                         line.First);
    if (line.Word == "no-socket") asked = line;
  }
  if (!s.Open() && !s.Open_Raw())
    return Result<Echo_Reply>::Failure(No_Socket(s, Helper_, asked.Word.empty() ? nullptr : &asked));

  const Echo_Exchange r = Echo_Once(s, *ip, data, timeout_ms);
  if (r.End == Echo_End::Answered) return Echo_Reply{true, r.Bytes};
  if (r.End == Echo_End::Silent) return Echo_Reply{false, 0};
  return Result<Echo_Reply>::Failure(Message(Msg_Echo_Not_Sent, {std::strerror(r.Error)}), Failure_Kind::Failed,
                                     r.Error);
}

#endif
