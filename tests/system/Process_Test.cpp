/*
 * Exercises the parts of the program that depend on other processes and the network: the echo
 * client, the run of the external update tool and the version check. The echo and version tests
 * use loopback, a network namespace or a local test server, so no real device is needed. The tool
 * tests write small shell scripts in place of the update tool and look at how Run_Update_Tool
 * reports their end, a time limit or a failed start.
 */
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "core/system/Icmp_Echo.h"
#include "core/system/Paths.h"
#include "core/options/Version_Check.h"
#include "support/Http_Test_Server.h"
#include "support/Net_Namespace.h"
#include "support/Temp_Dir.h"
#include "support/Wait_Until.h"
#include "core/update/Ethernet_Update.h"
#include "core/lang/Message_Text.h"

#include <sys/wait.h>
#include <unistd.h>

// Tests that start processes, open ICMP sockets or make network namespaces.
namespace {

TEST(Icmp_Echo, LoopbackAnswers) {
  Icmp_Echo_Client echo;
  const Result<Echo_Reply> r = echo.Echo("127.0.0.1", "127.0.0.1", 400);
  // Only a failure to open the socket skips the test; other errors fail at the assertion below.
  if (!r.Ok() && Text_Of(r).find("cannot open") != std::string::npos)
    GTEST_SKIP() << "this user may open no ICMP socket: " << Text_Of(r);
  ASSERT_TRUE(r.Ok()) << Text_Of(r);
  EXPECT_TRUE(r.Value().Answered);
  EXPECT_EQ(r.Value().Bytes_Received, 9);
  EXPECT_FALSE(echo.Echo("not.an.address", "x", 400).Ok());
}

// A host that ignores echo requests: loopback inside a network namespace of our own.
TEST(Icmp_Echo, SilentDeviceInANamespaceIsNotFound) {
  Net_Namespace ns(true);
  if (!ns.Why_Not().empty()) GTEST_SKIP() << ns.Why_Not();
  Temp_Dir root;
  Temp_Dir out;
  const std::string cli = std::string("\"") + CX_CLI_PATH + "\" --root \"" + root.Path() + "\"";
  ASSERT_EQ(std::system((cli + " new P >/dev/null").c_str()), 0);
  Write_File(Update_Tool_Path(root.Path()), "#!/bin/sh\n");
  const int status =
      std::system((ns.Exec() + cli + " update P --ip 127.0.0.1 --option 2 >/dev/null 2>\"" + out.File("err") + "\"").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // The whole error output is compared, so an extra message would fail the test as well.
  EXPECT_EQ(Read_File(out.File("err")), "Device Not Found!\n");
  EXPECT_FALSE(File_Exists(Join_Path(root.Path(), "Ethernet_Update.xml")));
}

struct Tool_Fixture : ::testing::Test {
  Temp_Dir Dir;
  // Initialised from Dir, so it must stay declared after it.
  std::string Tool = Update_Tool_Path(Dir.Path());
  void Script(const std::string& body) {
    Write_File(Tool, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(To_Path(Tool), std::filesystem::perms::owner_all);
  }
  // Ignores the pause it is asked for and sleeps 10 ms, which keeps the waiting in these tests
  // short.
  static void Pace(int) { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }
};

TEST_F(Tool_Fixture, ToolEndingAtOnce) {
  // The script writes its argument count next to itself, in the folder taken from $0, where the
  // test reads it back.
  Script("echo \"$#\" > \"$(dirname \"$0\")/args\"; exit 3");
  const Tool_Run run = Run_Update_Tool(Program_File(Tool), 150000, Pace);
  ASSERT_TRUE(run.Started.Ok());
  EXPECT_EQ(run.End, Wait_End::Ended);  // it ended by itself, long before the limit
  EXPECT_EQ(run.Status, 3);
  EXPECT_EQ(Read_File(Dir.File("args")), "0\n");  // started without arguments
}

TEST_F(Tool_Fixture, ToolRunningPastTheLimitIsLeftRunning) {
  // exec turns the shell into sleep under the same pid, so the recorded number belongs to the
  // process that keeps running and the kill at the end leaves no sleep behind.
  Script("echo $$ > \"$(dirname \"$0\")/pid\"; exec sleep 30");
  int paces = 0;
  const Tool_Run run = Run_Update_Tool(Program_File(Tool), 300, [&paces](int ms) { ++paces; Pace(ms); });
  ASSERT_TRUE(run.Started.Ok());
  EXPECT_EQ(run.End, Wait_End::Limit_Reached);
  // The tool has not ended, so there is no exit status to report.
  EXPECT_EQ(run.Status, -1);
  EXPECT_GT(paces, 5);
  // The limit can pass before the script has written its pid, so the test waits for the file to
  // fill.
  ASSERT_TRUE(Wait_Until([this] { return !Read_File(Dir.File("pid")).empty(); }, 5000));
  const std::string pid = Read_File(Dir.File("pid"));
  ASSERT_FALSE(pid.empty());
  const int p = std::atoi(pid.c_str());
  // Signal 0 delivers nothing and only tests whether the process exists.
  EXPECT_EQ(::kill(p, 0), 0);  // still alive
  ::kill(p, SIGKILL);
}

TEST_F(Tool_Fixture, MissingOrUnusableToolNamesItsPath) {
  Result<> r = Run_Update_Tool(Program_File(Tool), 1000, Pace).Started;
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(Text_Of(r).find(Tool), std::string::npos) << Text_Of(r);
  Write_File(Tool, "not a program");
  // With no execute bit set for anyone, the file cannot be started even by root. The first half of
  // the test covers a file that does not exist at all.
  std::filesystem::permissions(To_Path(Tool), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  r = Run_Update_Tool(Program_File(Tool), 1000, Pace).Started;
  EXPECT_FALSE(r.Ok());
  EXPECT_NE(Text_Of(r).find(Tool), std::string::npos) << Text_Of(r);
}

TEST(Check_Version, CommandLineAgainstALocalServer) {
  Http_Test_Server server(Http_Test_Server::Mode::Reply, "VER. 1.200");
  Temp_Dir out;
  // The output redirection is part of the command, so each run overwrites the file and the checks
  // see only the latest verdict.
  const std::string cli = std::string("\"") + CX_CLI_PATH + "\" check-version --host " + server.Host() + " >\"" +
                          out.File("out") + "\"";
  EXPECT_EQ(std::system(cli.c_str()), 0);
  EXPECT_EQ(Read_File(out.File("out")), "newer version available\n");
  server.Set_Body("VER. 0.000");
  EXPECT_EQ(std::system(cli.c_str()), 0);
  EXPECT_EQ(Read_File(out.File("out")), "no update available\n");

  // No answer: the same verdict, but exit 4 with the reason.
  server.Set_Body("VER. 9.999", 500);
  const std::string failing = cli + " 2>\"" + out.File("err") + "\"";
  const int status = std::system(failing.c_str());
#ifndef _WIN32
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
#endif
  // The reply's body offers 9.999, yet the verdict stays "no update available": a version that
  // arrives with an error status is not used.
  EXPECT_EQ(Read_File(out.File("out")), "no update available\n");
  EXPECT_NE(Read_File(out.File("err")).find("HTTP status 500"), std::string::npos) << Read_File(out.File("err"));
}

}  // namespace
