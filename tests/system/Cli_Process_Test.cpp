#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/system/Paths.h"
#include "core/update/Ethernet_Update.h"
#include "core/program/Projects.h"
#include "support/Temp_Dir.h"
#include "support/Wait_Until.h"

#ifndef _WIN32
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// The command-line tool as its own process: what only a process shows (its exit
// status through main, its arguments as the system hands them, locks between
// processes, a kill, the folder it starts in). The commands themselves are
// tried in process (tests/cli).
struct Cli_Process : ::testing::Test {
  Temp_Dir Root;
  Temp_Dir Out;
  std::string Stdout, Stderr;

  int Run(const std::string& args, bool with_root = true) {
    const std::string command = std::string("\"") + CX_CLI_PATH + "\"" +
                                (with_root ? " --root \"" + Root.Path() + "\"" : std::string()) + " " + args +
                                " >\"" + Out.File("out") + "\" 2>\"" + Out.File("err") + "\" </dev/null";
    const int status = std::system(command.c_str());
    Stdout = Read_File(Out.File("out"));
    Stderr = Read_File(Out.File("err"));
#ifdef _WIN32
    return status;
#else
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  }
  std::string Project(const std::string& name, const std::string& file = "") const {
    const std::string dir = Join_Path(Join_Path(Root.Path(), "PROJECTS"), name);
    return file.empty() ? dir : Join_Path(dir, file);
  }
};

TEST_F(Cli_Process, UsageAndFileErrors) {
  ASSERT_EQ(Run("new P"), 0);
  EXPECT_EQ(Run(""), 2);
  EXPECT_EQ(Run("frobnicate"), 2);
  EXPECT_EQ(Run("set P NOPE=1"), 2);
  EXPECT_EQ(Run("set P DNETS_NB_OUT=8"), 2);
  EXPECT_EQ(Run("set P MTCPs_EN_GAT=yes"), 1);
  EXPECT_EQ(Stderr, "MTCPs_EN_GAT takes 0 or 1\n");
  EXPECT_EQ(Run("select P 70"), 2);
  EXPECT_EQ(Run("set --help"), 0);
  EXPECT_NE(Stdout.find("ELEMENT=TEXT"), std::string::npos);
  EXPECT_EQ(Run("show Missing"), 1);
  EXPECT_EQ(Stderr, "Error! Project not Valid\nThere is no configuration \"Missing\" in \"" +
                        Join_Path(Root.Path(), "PROJECTS") + "\" (cx40215-cli list shows those there are).\n");
  EXPECT_EQ(Run("--json show Missing"), 1);  // a script reading JSON gets JSON
  EXPECT_EQ(Stdout.rfind("{\"error\":{\"kind\":\"refused\",\"message\":\"Error! Project not Valid\",\"rule\":\"There is no "
                         "configuration \\\"Missing\\\"", 0), 0u)
      << Stdout;

  Write_File(Project("P", "ParGen.xml"), "<Par_Gen><MTCPs_IP1>1</Par_Gen>");
  EXPECT_EQ(Run("build P"), 3);
  EXPECT_NE(Stderr.find(Project("P", "ParGen.xml")), std::string::npos) << Stderr;
  EXPECT_FALSE(File_Exists(Project("P", Join_Path("bin", "bank.bin"))));
  EXPECT_EQ(Run("set P MTCPs_IP1=2"), 3);
  EXPECT_EQ(Read_File(Project("P", "ParGen.xml")), "<Par_Gen><MTCPs_IP1>1</Par_Gen>");

  EXPECT_EQ(Run("inspect \"" + Out.File("none.bin") + "\"", false), 3);
  Write_File(Out.File("short.bin"), "abc");
  EXPECT_EQ(Run("inspect \"" + Out.File("short.bin") + "\"", false), 1);
}

#ifndef _WIN32
// --remove-missing asks on a terminal before it puts away more than a few
// configurations: what is typed there decides, and only a yes puts them away.
TEST_F(Cli_Process, PuttingManyAwayIsAskedOnATerminal) {
  for (const char* name : {"Kept", "G1", "G2", "G3", "G4"}) ASSERT_EQ(Run(std::string("new ") + name), 0);
  Write_File(Out.File("sheet.csv"), "Name\nKept\n");
  const struct {
    const char* Typed;  // "\x04" ends the input, as Ctrl+D does
    bool Put_Away;
  } cases[] = {{"n\n", false}, {"\n", false}, {"\x04", false}, {"maybe\n", false}, {"Y\n", true}};
  for (const auto& c : cases) {
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const std::string side = ::ptsname(terminal);
    const std::string root = Root.Path(), sheet = Out.File("sheet.csv");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // the tool, on the terminal's other side as a shell starts it
      ::setsid();
      const int tty = ::open(side.c_str(), O_RDWR);
      if (tty < 0) ::_exit(127);
      for (int fd = 0; fd < 3; ++fd) ::dup2(tty, fd);
      ::execl(CX_CLI_PATH, CX_CLI_PATH, "--root", root.c_str(), "plan", "apply", sheet.c_str(), "--remove-missing",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::string shown;
    // What the terminal shows within Ms: false when nothing came, or its other side is closed.
    auto read_some = [&](int ms) {
      pollfd p{terminal, POLLIN, 0};
      if (::poll(&p, 1, ms) <= 0) return false;
      char buffer[4096];
      const ssize_t n = ::read(terminal, buffer, sizeof buffer);
      if (n > 0) shown.append(buffer, static_cast<size_t>(n));
      return n > 0;
    };
    const bool asked = Wait_Until([&] { read_some(10); return shown.find("Put them away? [y/N]") != std::string::npos; }, 30000);
    EXPECT_TRUE(asked) << c.Typed << shown;
    if (asked) {
      EXPECT_EQ(::write(terminal, c.Typed, std::strlen(c.Typed)), static_cast<ssize_t>(std::strlen(c.Typed)));
    }
    int status = -1;
    const bool ended = Wait_Until([&] {
      read_some(10);
      return ::waitpid(child, &status, WNOHANG) == child;
    }, 30000);
    if (!ended) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    for (int k = 0; k < 1000 && read_some(10); ++k) {}
    ::close(terminal);
    ASSERT_TRUE(ended) << c.Typed << shown;
    EXPECT_NE(shown.find("would put away the configurations that the sheet does not name: G1, G2, G3, G4"),
              std::string::npos) << shown;
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.Put_Away ? 0 : 1) << c.Typed << shown;
    EXPECT_EQ(Folder_Exists(Project("G3")), !c.Put_Away) << c.Typed << shown;
    EXPECT_TRUE(Folder_Exists(Project("Kept")));
    if (!c.Put_Away) {
      EXPECT_NE(shown.find("Give --yes to put them away; nothing was written."), std::string::npos) << shown;
    }
  }
}
#endif

#ifndef _WIN32
// On Linux a name is bytes: a folder named in Latin-1 opens as itself.
TEST_F(Cli_Process, NamesThatAreNotUtf8WorkAsThemselves) {
  std::filesystem::create_directories(To_Path(Project("Caf\xE9")));
  ASSERT_EQ(Run("list"), 0);
  EXPECT_EQ(Stdout, "Caf\\xE9\n");
  ASSERT_EQ(Run("set \"$(printf 'Caf\\351')\" MTCPs_IP4=9"), 0) << Stderr;
  EXPECT_TRUE(File_Exists(Project("Caf\xE9", "ParGen.xml")));

  // The program folder itself may be named so: the tool finds it by the system's name.
  const std::string folder = Out.File("prog\xFF");
  std::filesystem::create_directory(To_Path(folder));
  std::filesystem::copy_file(To_Path(CX_CLI_PATH), To_Path(Join_Path(folder, "cx40215-cli")));
  const std::string run = "\"" + Join_Path(folder, "cx40215-cli") + "\" new Q >/dev/null 2>&1";
  EXPECT_EQ(std::system(run.c_str()), 0);
  EXPECT_TRUE(Folder_Exists(Join_Path(Join_Path(folder, "PROJECTS"), "Q")));
}
#endif

// Two writers never mix their files: a writer waits for the other one, a
// bounded time, and then says who holds the lock.
TEST_F(Cli_Process, WritersTakeTurnsAndSayWhoHoldsTheLock) {
  for (const char* name : {"A", "B"}) ASSERT_EQ(Run(std::string("new ") + name), 0);
  Comon_State st;
  st.Dir_Projects = Join_Path(Root.Path(), "PROJECTS");
  {
    Configuration_Lock held;
    ASSERT_TRUE(Lock_Configuration(st, "A", held, 0).Ok());
    EXPECT_EQ(Run("--lock-wait 0.2 set A MTCPs_IP4=7"), 3);
    EXPECT_NE(Stderr.find("being written by another program (user "), std::string::npos) << Stderr;
    EXPECT_NE(Stderr.find("process " + std::to_string(::getpid())), std::string::npos) << Stderr;
    EXPECT_EQ(Run("--lock-wait 0.2 set B MTCPs_IP4=8"), 0) << Stderr;  // another configuration
    Write_File(Out.File("p.csv"), "Name,Node\nB,9\n");
    EXPECT_EQ(Run("--lock-wait 0.2 plan apply \"" + Out.File("p.csv") + "\""), 3);  // a plan needs them all
    EXPECT_EQ(Run("plan apply \"" + Out.File("p.csv") + "\" --dry-run"), 0);       // a dry run writes nothing
  }
  EXPECT_EQ(Run("--lock-wait 0.2 set A MTCPs_IP4=7"), 0) << Stderr;
  {
    // What the lock file says is shown as one line of text, whoever wrote it:
    // controls that steer the terminal (ESC, the C1 CSI, a right-to-left
    // override) escaped, and no more of it than a line holds.
    Configuration_Lock held;
    ASSERT_TRUE(Lock_Configuration(st, "A", held, 0).Ok());
    std::ofstream(Project("A", ".cx40215.lock"), std::ios::binary)
        << "mallory\x1b[2J\nline \xE2\x80\xAE" "deen-rood\xE2\x80\xAC \xC2\x9B" "2J" << std::string(480, 'x');
    EXPECT_EQ(Run("--lock-wait 0 set A MTCPs_IP4=7"), 3);
    // 32 characters before the x's, 80 in all.
    EXPECT_NE(Stderr.find("(mallory\\x1B[2J\\x0Aline \\u202Edeen-rood\\u202C \\u009B2J" + std::string(48, 'x') +
                          "\u2026; lock"),
              std::string::npos)
        << Stderr;
  }
  // A lock file this user may not write still locks.
  std::filesystem::permissions(To_Path(Project("A", ".cx40215.lock")), std::filesystem::perms::owner_read);
  EXPECT_EQ(Run("--lock-wait 0.2 set A MTCPs_IP4=8"), 0) << Stderr;
  std::filesystem::permissions(To_Path(Project("A", ".cx40215.lock")), std::filesystem::perms::owner_all);

  // Two plans at once over the same configurations: one waits for the other, and
  // every configuration's files and image come from the same plan.
  std::string one = "Name,IP\n", two = "Name,IP\n";
  for (int n = 0; n < 12; ++n) {
    one += "C" + std::to_string(n) + ",10.0.1." + std::to_string(n + 1) + "\n";
    two += "C" + std::to_string(n) + ",10.0.2." + std::to_string(n + 1) + "\n";
  }
  Write_File(Out.File("one.csv"), one);
  Write_File(Out.File("two.csv"), two);
  const std::string cli = std::string("\"") + CX_CLI_PATH + "\" --root \"" + Root.Path() + "\" plan apply \"";
  const std::string both = "(" + cli + Out.File("one.csv") + "\" >/dev/null 2>&1; echo $? >\"" + Out.File("s1") + "\") & (" +
                           cli + Out.File("two.csv") + "\" >/dev/null 2>&1; echo $? >\"" + Out.File("s2") + "\") & wait";
  ASSERT_EQ(std::system(both.c_str()), 0);
  EXPECT_EQ(Read_File(Out.File("s1")), "0\n");
  EXPECT_EQ(Read_File(Out.File("s2")), "0\n");
  ASSERT_EQ(Run("show C0"), 0);
  const std::string third = Stdout.substr(Stdout.find("MTCPs_IP3="), 12);
  for (int n = 0; n < 12; ++n) {
    const std::string name = "C" + std::to_string(n);
    EXPECT_EQ(Run("diff " + name + " \"" + Project(name, Join_Path("bin", "bank.bin")) + "\""), 0) << name << Stdout;
    ASSERT_EQ(Run("show " + name), 0);
    EXPECT_NE(Stdout.find(third), std::string::npos) << name;
  }
  // A plan that ended leaves no words behind to mislead the next waiter: the
  // holder named is the one at work on a configuration now.
  Configuration_Lock held;
  ASSERT_TRUE(Lock_Configuration(st, "C0", held, 0).Ok());
  EXPECT_EQ(Run("--lock-wait 0 plan apply \"" + Out.File("one.csv") + "\""), 3);
  EXPECT_NE(Stderr.find("(user "), std::string::npos) << Stderr;
  EXPECT_NE(Stderr.find("process " + std::to_string(::getpid()) + ", since "), std::string::npos) << Stderr;
  EXPECT_NE(Stderr.find(", configuration \"C0\"; lock"), std::string::npos) << Stderr;
}

#ifndef _WIN32
// Every update on record, kept through a kill of the tool's caller; the wrong
// converter asked about; a finished update said; the record read by scripts.
TEST_F(Cli_Process, UpdatesOnRecord) {
  if (std::system((std::string("\"") + CX_CLI_PATH + "\" echo-check >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "this user may not open an ICMP socket here, so the echo test cannot pass";
  ASSERT_EQ(Run("new A"), 0);
  ASSERT_EQ(Run("new B"), 0);
  ASSERT_EQ(Run("set A MTCPs_IP1=127 MTCPs_IP2=0 MTCPs_IP3=0 MTCPs_IP4=1"), 0);
  Write_File(Join_Path(Join_Path(Root.Path(), "MASTER"), "Img40215.sim"), "the device's firmware");
  const std::string tool = Join_Path(Root.Path(), "Ethernet_Update");
  auto script = [&tool](const std::string& body) {
    Write_File(tool, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(To_Path(tool), std::filesystem::perms::owner_all);
  };
  script("exit 0");
  EXPECT_EQ(Run("update B --ip 127.0.0.1"), 1);
  EXPECT_EQ(Stderr, "The address 127.0.0.1 is the one that the configuration \"A\" gives its converter: the device there "
                    "may be another converter than that of \"B\".\nGive --force to update it anyway.\n");
  ASSERT_EQ(Run("update B --ip 127.0.0.1 --force"), 0) << Stderr;
  EXPECT_NE(Stdout.find("\nUpdate finished: 127.0.0.1, configuration \"B\", image checksum 0x"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find(", Firmware + Configuration.\n"), std::string::npos) << Stdout;
  ASSERT_EQ(Run("update A --ip 127.0.0.1 --option 2"), 0) << Stderr;  // its own address asks nothing

  // Killed while the tool runs: the line is on disk already, and ends interrupted.
  script("echo $$ > \"$(dirname \"$0\")/tool.pid\"; exec sleep 30");
  const std::string log = Project("A", "Update_Log.csv");
  const std::string start = std::string("\"") + CX_CLI_PATH + "\" --root \"" + Root.Path() +
                            "\" update A --ip 127.0.0.1 --option 2 >/dev/null 2>&1 & echo $! >\"" + Out.File("cli.pid") + "\"";
  ASSERT_EQ(std::system(start.c_str()), 0);
  ASSERT_TRUE(Wait_Until([&] { return !Read_File(Join_Path(Root.Path(), "tool.pid")).empty(); }, 20000));
  const std::string during = Read_File(log);
  EXPECT_EQ(during.back(), ',') << during;  // the line up to the tool, flushed, its outcome to come
  ::kill(std::atoi(Read_File(Out.File("cli.pid")).c_str()), SIGKILL);
  // The tool outlived its caller: it is found by its process and start, and no
  // second tool starts beside it, for this configuration or another.
  const std::string tool_pid = Read_File(Join_Path(Root.Path(), "tool.pid")).substr(0, Read_File(Join_Path(Root.Path(), "tool.pid")).find('\n'));
  script("exit 0");
  EXPECT_EQ(Run("--lock-wait 0 update B --ip 127.0.0.1 --force --option 2"), 3);
  EXPECT_EQ(Stderr.rfind("An update tool is still running: process " + tool_pid + ", started ", 0), 0u) << Stderr;
  EXPECT_NE(Stderr.find(", updating 127.0.0.1 with the configuration \"A\" for user "), std::string::npos) << Stderr;
  EXPECT_NE(Stderr.find("as every update writes \"" + Join_Path(Root.Path(), "Ethernet_Update.xml") + "\""),
            std::string::npos) << Stderr;
  EXPECT_EQ(Read_File(Join_Path(Root.Path(), "tool.pid")), tool_pid + "\n");  // no second tool ran
  // The line its caller left open says the tool was still running.
  ASSERT_EQ(Run("history A"), 0);
  EXPECT_NE(Stdout.find("interrupted: the program that started the update tool ended before it: the tool (process " +
                        tool_pid + ", started "),
            std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find(") was still running at "), std::string::npos) << Stdout;
  ::kill(std::atoi(tool_pid.c_str()), SIGKILL);
  script("exit 4");
  EXPECT_EQ(Run("update A --ip 127.0.0.1 --option 2"), 4) << Stderr;  // its lock went with it
  ASSERT_EQ(Run("--json history A"), 0);
  const std::string json = Stdout;
  size_t at = 0;
  for (const char* outcome : {"\"outcome\":\"finished\"", "\"outcome\":\"interrupted\"", "\"outcome\":\"status 4\""}) {
    at = json.find(outcome, at);
    EXPECT_NE(at, std::string::npos) << outcome << "\n" << json;
  }
  EXPECT_NE(json.find("\"option\":2,\"read_back\":true,\"image_checksum\":\"0x"), std::string::npos) << json;
  ASSERT_EQ(Run("history B"), 0);
  EXPECT_NE(Stdout.find("refused: The address 127.0.0.1 is the one that the configuration \"A\""), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("  finished  forced: the address of A\n"), std::string::npos) << Stdout;  // given --force
  // A tool left running at --limit is waited for with --lock-wait; the next
  // update then runs.
  script("echo $$ > \"$(dirname \"$0\")/tool.pid\"; exec sleep 3");
  EXPECT_EQ(Run("update A --ip 127.0.0.1 --option 2 --limit 1"), 4);
  EXPECT_NE(Stderr.find("still running after 1 s"), std::string::npos) << Stderr;
  script("exit 0");
  EXPECT_EQ(Run("--lock-wait 0 update A --ip 127.0.0.1 --option 2"), 3);
  EXPECT_EQ(Run("--lock-wait 120 update A --ip 127.0.0.1 --option 2"), 0) << Stderr;
  ASSERT_EQ(Run("history A"), 0);
  EXPECT_NE(Stdout.find("still running: "), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("refused: An update tool is still running"), std::string::npos) << Stdout;

  // A copy starts without a record or kept images of its own.
  ASSERT_TRUE(std::filesystem::is_directory(To_Path(Project("A", "loaded"))));
  ASSERT_EQ(Run("copy A C"), 0);
  EXPECT_FALSE(File_Exists(Project("C", "Update_Log.csv")));
  EXPECT_FALSE(std::filesystem::exists(To_Path(Project("C", "loaded"))));
  ASSERT_EQ(Run("history C"), 0);
  EXPECT_EQ(Stdout, "");
}
#endif

#ifndef _WIN32
// The update tool resolves the paths it is handed from its own folder.
TEST_F(Cli_Process, ARelativeRootIsHandedOnAsAnAbsolutePath) {
  const std::string cli = std::string("\"") + CX_CLI_PATH + "\"";
  const std::string in_out = "cd \"" + Out.Path() + "\" && " + cli + " --root p1 ";
  // The one precondition, probed first: this user may open an ICMP socket.
  if (std::system((cli + " echo-check >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "this user may not open an ICMP socket here, so the echo test cannot pass";
  std::filesystem::create_directory(To_Path(Out.File("p1")));
  ASSERT_EQ(std::system((in_out + "new P >/dev/null 2>&1").c_str()), 0);
  Write_File(Join_Path(Join_Path(Out.File("p1"), "MASTER"), "Img40215.sim"), "the device's firmware");
  Write_File(Update_Tool_Path(Out.File("p1")), "#!/bin/sh\n");
  std::system((in_out + "update P --ip 127.0.0.1 >/dev/null 2>&1 </dev/null").c_str());
  const std::string params = Read_File(Join_Path(Join_Path(Out.Path(), "p1"), "Ethernet_Update.xml"));
  ASSERT_FALSE(params.empty()) << "the echo test passed, so the parameter file must be there";
  EXPECT_NE(params.find("<Ope_FileName>" + Join_Path(Join_Path(Out.Path(), "p1"), "HANDOVER") + "/"),
            std::string::npos) << params;
}
#endif

}  // namespace
