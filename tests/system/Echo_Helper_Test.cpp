#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/system/Icmp_Echo.h"
#include "core/system/Paths.h"
#include "core/update/Ethernet_Update.h"
#include "core/lang/Message_Text.h"
#include "support/Net_Namespace.h"
#include "support/Temp_Dir.h"

#include <sys/wait.h>
#include <unistd.h>

// The echo helper, the one program that may hold the right to open a raw
// socket, and the echo client that reaches the device through it.
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;  // a program with file capabilities cannot be checked for leaks
#else
constexpr bool Sanitized = false;
#endif

struct Run_Result {
  int Status = -1;
  std::string Out;
};

Run_Result Run_Command(const std::string& command, const Temp_Dir& dir) {
  const int status = std::system((command + " >\"" + dir.File("out") + "\" 2>/dev/null </dev/null").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read_File(dir.File("out"))};
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

bool Holds_Nothing(const std::string& check_output) {
  for (const char* line : {"CapInh:\t0000000000000000\n", "CapPrm:\t0000000000000000\n",
                           "CapEff:\t0000000000000000\n", "CapAmb:\t0000000000000000\n", "NoNewPrivs:\t1\n",
                           "Dumpable:\t0\n"})
    if (check_output.find(line) == std::string::npos) return false;
  return true;
}

TEST(Echo_Helper, SendsOnlyToTheOneNumericAddressItIsGiven) {
  Temp_Dir dir;
  const std::string helper = Quoted(CX_ECHO_HELPER_PATH);
  for (const char* args : {"", "localhost", "127.1", "'127.0.0.1 '", "' 127.0.0.1'", "127.0.0.256", "1.2.3.4.5",
                           "0x7f.0.0.1", "127.0.0.1 127.0.0.2", "--check 127.0.0.1", "-- 127.0.0.1"}) {
    const Run_Result r = Run_Command(helper + " " + args, dir);
    EXPECT_EQ(r.Status, 2) << args;
    EXPECT_EQ(r.Out, "") << args;
  }
  const Run_Result r = Run_Command(helper + " 127.0.0.1", dir);
  if (r.Status == 3) GTEST_SKIP() << "no ICMP socket for this user: " << r.Out;
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, "answered 9\n");  // the address text is the data, as the echo test sends it
}

// What it holds as it reads its arguments, in its own /proc/self/status: as
// root it starts with every capability, so every one of them must be gone.
TEST(Echo_Helper, DropsEveryCapabilityBeforeItReadsItsInput) {
  Temp_Dir dir;
  const Run_Result r = Run_Command(Quoted(CX_ECHO_HELPER_PATH) + " --check", dir);
  EXPECT_TRUE(r.Out.rfind("raw\n", 0) == 0 || r.Out.rfind("datagram\n", 0) == 0 || r.Out.rfind("no-socket", 0) == 0)
      << r.Out;
  EXPECT_TRUE(Holds_Nothing(r.Out)) << r.Out;
}

TEST(Echo_Helper, NoEnvironmentVariableChangesWhatItDoes) {
  Temp_Dir dir;
  const std::string helper = Quoted(CX_ECHO_HELPER_PATH);
  const std::string crowded =
      "env -i LANG=de_DE.UTF-8 LC_ALL=it_IT.UTF-8 TZ=Europe/Rome LOCALDOMAIN=example.org HOSTALIASES=/etc/passwd "
      "RES_OPTIONS=ndots:15 GCONV_PATH=/tmp MALLOC_PERTURB_=85 POSIXLY_CORRECT=1 HOME=/nonexistent ";
  for (const char* args : {"--check", "127.0.0.1", "localhost", "127.0.0.1 again"}) {
    const Run_Result bare = Run_Command("env -i " + helper + " " + args, dir);
    const Run_Result full = Run_Command(crowded + helper + " " + args, dir);
    EXPECT_EQ(bare.Status, full.Status) << args;
    EXPECT_EQ(bare.Out, full.Out) << args;
  }
}

TEST(Echo_Helper, SilentAddressInANamespace) {
  Net_Namespace ns(true);
  if (!ns.Why_Not().empty()) GTEST_SKIP() << ns.Why_Not();
  Temp_Dir dir;
  const Run_Result r = Run_Command(ns.Exec() + Quoted(CX_ECHO_HELPER_PATH) + " 127.0.0.1", dir);
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, "silent\n");
}

// An ordinary user where no group may open ICMP datagram sockets: the echo
// test works through the helper that holds cap_net_raw (permitted only), and
// the command-line tool itself holds nothing. Without the right, it says how.
TEST(Echo_Helper, OrdinaryUserReachesTheDeviceThroughTheHelper) {
  Net_Namespace ns(false);
  if (!ns.Why_Not().empty()) GTEST_SKIP() << ns.Why_Not();
  if (Sanitized) GTEST_SKIP() << "a sanitizer build's helper cannot run with a file capability";
  if (std::system("command -v setcap >/dev/null && command -v setpriv >/dev/null") != 0)
    GTEST_SKIP() << "setcap or setpriv is missing";
  Temp_Dir dir, out, root;
  std::filesystem::permissions(To_Path(dir.Path()), std::filesystem::perms(0755));
  const std::string cli = dir.File("cx40215-cli"), helper = dir.File("cx40215-echo");
  std::filesystem::copy_file(To_Path(CX_CLI_PATH), To_Path(cli));
  std::filesystem::copy_file(To_Path(CX_ECHO_HELPER_PATH), To_Path(helper));
  if (std::system(("setcap cap_net_raw+p " + Quoted(helper)).c_str()) != 0)
    GTEST_SKIP() << "this file system holds no file capabilities";
  ASSERT_EQ(::chown(root.Path().c_str(), 65534, 65534), 0);
  const std::string user = ns.Exec() + As_Nobody();
  const std::string tool = user + Quoted(cli) + " --root " + Quoted(root.Path()) + " ";

  Run_Result r = Run_Command(user + Quoted(helper) + " --check", out);
  EXPECT_EQ(r.Out.rfind("raw\n", 0), 0u) << r.Out;
  EXPECT_TRUE(Holds_Nothing(r.Out)) << r.Out;  // the right it was given is gone once it has its socket
  r = Run_Command(tool + "echo-check", out);
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, Message_Text(Msg_Echo_Way_Helper, {helper}) + "\n");
  ASSERT_EQ(Run_Command(tool + "new P", out).Status, 0);
  Write_File(Update_Tool_Path(root.Path()), "#!/bin/sh\n");
  r = Run_Command(tool + "update P --ip 127.0.0.1 --option 2", out);
  EXPECT_NE(r.Out.find("device answered\n"), std::string::npos) << r.Out;

  ASSERT_EQ(std::system(("setcap -r " + Quoted(helper)).c_str()), 0);
  const int status = std::system((tool + "echo-check >/dev/null 2>" + Quoted(out.File("err"))).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_NE(Read_File(out.File("err")).find("setcap cap_net_raw+p \"" + helper + "\""), std::string::npos)
      << Read_File(out.File("err"));
}

}  // namespace
