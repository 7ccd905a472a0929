#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/common/Paths.h"
#include "core/shell/Projects.h"
#include "core/text/Str_Util.h"
#include "support/Temp_Dir.h"
#include "support/Wait_Until.h"

#ifndef _WIN32
#include <pwd.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// The name of the user the tests run as.
std::string Html_Free_User() {
#ifdef _WIN32
  return "";
#else
  const passwd* pw = ::getpwuid(::getuid());
  return pw && pw->pw_name ? pw->pw_name : std::to_string(::getuid());
#endif
}

// Runs the command-line tool on its own program folder and keeps what it printed.
struct Cli : ::testing::Test {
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

TEST_F(Cli, CommissioningRoundTrip) {
  ASSERT_EQ(Run("new Plant1"), 0) << Stderr;
  EXPECT_TRUE(Folder_Exists(Project("Plant1", "bin")));
  // It starts with the editor's parameters written, so what is said of it is what it builds.
  const std::string defaults = Read_File(Project("Plant1", "ParGen.xml"));
  EXPECT_NE(defaults.find("<MTCPs_IP4>10</MTCPs_IP4>"), std::string::npos) << defaults;
  EXPECT_EQ(Run("new Plant1"), 1);
  EXPECT_EQ(Stderr, "Error! Name project is not valid because directory already exists\n");
  EXPECT_EQ(Run("new a:b"), 1);
  // The program's message, then the rule the name breaks.
  EXPECT_EQ(Stderr, "Error! Name project is not valid\nThe character : cannot stand in a folder's name (nor can < > : \" / "
                    "\\ | ? *).\n");

  EXPECT_EQ(Run("set Plant1 MTCPs_IP4=300"), 1);
  EXPECT_EQ(Stderr, "Error Ethernet!! IP Address 4 must be between 0 and 255\n");
  EXPECT_EQ(Read_File(Project("Plant1", "ParGen.xml")), defaults);
  ASSERT_EQ(Run("set Plant1 MTCPs_IP4=20 DNETS_BAUDRATE=250K MTCPs_EN_GAT=1"), 0) << Stderr;

  ASSERT_EQ(Run("select Plant1 0-3"), 0) << Stderr;
  EXPECT_EQ(Run("select Plant1 all"), 1);
  EXPECT_EQ(Run("select Missing all"), 1);  // said before anything else, in the same words
  EXPECT_EQ(Stderr, "Error!! The Maximum Number of Selectable Devices is 56\n");
  ASSERT_EQ(Run("select --help"), 0);
  EXPECT_NE(Stdout.find("all (64) is refused"), std::string::npos) << Stdout;

  ASSERT_EQ(Run("show Plant1"), 0) << Stderr;
  EXPECT_NE(Stdout.find("MTCPs_IP4=20\n"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("DNETS_BAUDRATE=1\n"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("DNETS_NB_OUT=32\n"), std::string::npos) << Stdout;
  EXPECT_EQ(Stdout.substr(Stdout.size() - 10), "\nDALI=0-3\n");
  EXPECT_EQ(Stdout.rfind("MTCPs_IP1=192\n", 0), 0u);

  ASSERT_EQ(Run("build Plant1"), 0) << Stderr;
  EXPECT_EQ(Stdout, Project("Plant1", Join_Path("bin", "bank.bin")) + "\n");
  ASSERT_EQ(Run("inspect \"" + Project("Plant1", Join_Path("bin", "bank.bin")) + "\"", false), 0) << Stdout;
  EXPECT_NE(Stdout.find("(valid)"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("DNetS_NB_Out       @ 120: 32"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("DALI_Word[3] @2058: 0x8000"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("MTCPs_IP           @  40: 192.168.0.20"), std::string::npos) << Stdout;

  EXPECT_EQ(Run("list"), 0);
  EXPECT_EQ(Stdout, "Plant1\n");
  EXPECT_FALSE(File_Exists(Join_Path(Root.Path(), "Tessel.xml")));  // read, never written
}

TEST_F(Cli, MapsKeepsAnExistingFileUnlessForced) {
  ASSERT_EQ(Run("new P"), 0);
  ASSERT_EQ(Run("select P 0,2,9"), 0);
  const std::string file = Out.File("map");
  ASSERT_EQ(Run("maps P \"" + file + "\""), 0) << Stderr;
  const std::string csv = Read_File(file + ".csv");
  EXPECT_NE(csv.find("\r\n10; 16; 17; 18; 19; 20; 21; 22, 23;\r\n"), std::string::npos) << csv;
  Write_File(file + ".csv", "keep");
  EXPECT_EQ(Run("maps P \"" + file + ".csv\""), 1);
  EXPECT_EQ(Read_File(file + ".csv"), "keep");
  EXPECT_EQ(Run("maps P \"" + file + ".csv\" --force"), 0);
  EXPECT_EQ(Read_File(file + ".csv"), csv);
}

TEST_F(Cli, UsageAndFileErrors) {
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
  EXPECT_EQ(Stdout.rfind("{\"error\":\"Error! Project not Valid\\nThere is no configuration \\\"Missing\\\"", 0), 0u)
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
// A file that is there but cannot be read is an error naming it (exit 3), never
// an image or a listing of defaults; no file kind makes the tool wait or abort.
TEST_F(Cli, FilesThatCannotBeReadAreErrorsNotDefaults) {
  ASSERT_EQ(Run("new P"), 0);
  std::filesystem::remove(To_Path(Project("P", "ParGen.xml")));
  std::filesystem::create_directory(To_Path(Project("P", "ParGen.xml")));
  for (const char* command : {"show P", "build P", "set P MTCPs_IP4=7", "update P --ip 127.0.0.1"}) {
    EXPECT_EQ(Run(command), 3) << command;
    EXPECT_NE(Stderr.find(Project("P", "ParGen.xml") + "\": it is a folder"), std::string::npos) << Stderr;
  }
  EXPECT_FALSE(File_Exists(Project("P", Join_Path("bin", "bank.bin"))));
  std::filesystem::remove(To_Path(Project("P", "ParGen.xml")));

  ASSERT_EQ(::mkfifo(Out.File("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(To_Path(Out.File("dir")));
  const std::pair<std::string, const char*> reads[] = {
      {"inspect \"" + Out.File("dir") + "\"", "it is a folder"},
      {"inspect \"" + Out.File("fifo") + "\"", "it is a FIFO"},
      {"inspect /dev/zero", "it is a device"},
      {"lang-check \"" + Out.File("fifo") + "\"", "it is a FIFO"},
      {"inspect \"" + Out.File("none.bin") + "\"", "does not exist"},
  };
  for (const auto& [command, says] : reads) {
    EXPECT_EQ(Run(command, false), 3) << command;
    EXPECT_NE(Stderr.find(says), std::string::npos) << command << ": " << Stderr;
  }

  // A language file far too large for one: English texts, a warning, and the work goes on.
  const std::string lang = Join_Path(Join_Path(Root.Path(), "LANGUAGE"), "English.lng");
  {
    FILE* f = std::fopen(lang.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(::ftruncate(::fileno(f), 1LL << 30), 0);
    std::fclose(f);
  }
  EXPECT_EQ(Run("new \"\""), 1);
  EXPECT_NE(Stderr.find("warning: Cannot read \"" + lang + "\""), std::string::npos) << Stderr;
  EXPECT_NE(Stderr.find("Error! Name Project is not valid"), std::string::npos) << Stderr;
  std::filesystem::remove(To_Path(lang));

  // The same for the settings: the tool reads them, never writes them, and says so.
  Write_File(Join_Path(Root.Path(), "Tessel.xml"), "<Conf_Settings>");
  EXPECT_EQ(Run("list"), 0);
  EXPECT_NE(Stderr.find("warning: \"" + Join_Path(Root.Path(), "Tessel.xml") + "\" is not well-formed"),
            std::string::npos) << Stderr;
}

// A refused address is refused before anything is written.
TEST_F(Cli, UpdateChecksTheAddressBeforeBuilding) {
  ASSERT_EQ(Run("new P"), 0);
  for (const char* ip : {"300.1.1.1", "10.0.0", "a.b.c.d"}) {
    EXPECT_EQ(Run(std::string("update P --ip ") + ip), 1) << ip;
    EXPECT_FALSE(File_Exists(Join_Path(Join_Path(Join_Path(Root.File("PROJECTS"), "P"), "bin"), "bank.bin"))) << ip;
    EXPECT_EQ(Stdout, "") << ip;
  }
}

// Commands that only read make no folder: pointed at a folder that is not
// there they say so and leave it unmade; a writing command makes it.
TEST_F(Cli, ReadingCommandsMakeNoFolder) {
  const std::string fresh = Out.File("not_there");
  Write_File(Out.File("plan.csv"), "Name;MTCPs_IP4\nP;20\n");
  const struct {
    const char* Args;
    int Status;
  } cases[] = {{"list", 3}, {"show P", 1}, {"diff P Q", 3}, {"report P", 1}, {"plan export", 3},
               {"--json list", 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run("--root \"" + fresh + "\" " + c.Args, false), c.Status) << c.Args << ": " << Stderr;
    EXPECT_FALSE(std::filesystem::exists(To_Path(fresh))) << c.Args;
  }
  EXPECT_NE(Run("--root \"" + fresh + "\" plan apply --dry-run \"" + Out.File("plan.csv") + "\"", false), 2) << Stderr;
  EXPECT_FALSE(std::filesystem::exists(To_Path(fresh)));
  EXPECT_EQ(Run("--root \"" + fresh + "\" new P", false), 0) << Stderr;
  EXPECT_TRUE(Folder_Exists(Join_Path(Join_Path(fresh, "PROJECTS"), "P")));
}

// Errors say why: the system's reason after the program's message.
TEST_F(Cli, RefusalsSayWhy) {
  EXPECT_EQ(Run("new .hidden"), 1);
  EXPECT_EQ(Stderr, "Error! Name project is not valid\nA name may not begin with a dot, which hides a folder.\n");

  // A root not made yet is made with its parents; one that cannot be made is
  // named at start with the system's reason, before the refusal it causes.
  const std::string fresh = Join_Path(Out.File("not_yet"), "made");
  std::string cli = std::string("\"") + CX_CLI_PATH + "\" --root \"" + fresh + "\" ";
  EXPECT_EQ(std::system((cli + "new P >\"" + Out.File("out") + "\" 2>&1").c_str()), 0);
  EXPECT_EQ(Read_File(Out.File("out")), Join_Path(Join_Path(fresh, "PROJECTS"), "P") + "\n");
  Write_File(Out.File("a_file"), "");
  const std::string impossible = Join_Path(Out.File("a_file"), "root");
  cli = std::string("\"") + CX_CLI_PATH + "\" --root \"" + impossible + "\" ";
  EXPECT_NE(std::system((cli + "new P 2>\"" + Out.File("err") + "\"").c_str()), 0);
  const std::string err = Read_File(Out.File("err"));
  EXPECT_EQ(err.rfind("warning: Cannot create the folder \"" + impossible + "\": Not a directory\n", 0), 0u) << err;
  const std::string refusal = "Cannot write \"" + Join_Path(Join_Path(impossible, "PROJECTS"), "P") + "\": Not a directory\n";
  EXPECT_EQ(err.substr(err.size() - std::min(err.size(), refusal.size())), refusal) << err;

  // PROJECTS that cannot be listed (here a file, so even root cannot list it).
  std::filesystem::remove_all(To_Path(Join_Path(Root.Path(), "PROJECTS")));
  Write_File(Join_Path(Root.Path(), "PROJECTS"), "not a folder");
  EXPECT_EQ(Run("list"), 3);
  EXPECT_NE(Stderr.find(Join_Path(Root.Path(), "PROJECTS")), std::string::npos) << Stderr;
  std::filesystem::remove(To_Path(Join_Path(Root.Path(), "PROJECTS")));
  std::filesystem::create_directory(To_Path(Join_Path(Root.Path(), "PROJECTS")));

  // An update tool that is a folder is reported as one.
  ASSERT_EQ(Run("new P"), 0);
  std::filesystem::create_directory(To_Path(Join_Path(Root.Path(), "Ethernet_Update")));
  const int rc = Run("update P --ip 127.0.0.1 --option 2");
  if (rc == 1 && Stderr.find("ICMP socket") != std::string::npos) GTEST_SKIP() << "no ICMP socket here";
  EXPECT_EQ(rc, 3);
  EXPECT_NE(Stderr.find("it is a folder"), std::string::npos) << Stderr;
}

// Only what the file can store is written, and values are printed so that none
// can forge a line of its own or steer the terminal.
TEST_F(Cli, ValuesAreCheckedBeforeWritingAndEscapedWhenShown) {
  ASSERT_EQ(Run("new P"), 0);
  // Values go through printf, so the shell hands over the raw bytes.
  const std::pair<const char*, int> values[] = {
      {"a\\001b", 1}, {"\\377", 1}, {"a\\033[31m", 1}, {"\\357\\277\\277", 1}, {"caf\\303\\251", 0},
  };
  for (const auto& [octal, exit] : values) {
    EXPECT_EQ(Run(std::string("set P MTCPs_GAT1=\"$(printf '") + octal + "')\""), exit) << octal;
    if (exit != 0) {
      EXPECT_NE(Stderr.find("MTCPs_GAT1"), std::string::npos) << octal << ": " << Stderr;
    }
  }
  // A value put into the file by hand is shown escaped.
  // (U+009B is the one-byte form of the terminal's escape sequence introducer.)
  Write_File(Project("P", "ParGen.xml"), "<Par_Gen><MTCPs_GAT1>a\nMTCPs_IP1=6\xC2\x9B" "2J\\</MTCPs_GAT1></Par_Gen>");
  ASSERT_EQ(Run("show P"), 0) << Stderr;
  EXPECT_NE(Stdout.find("MTCPs_GAT1=a\\x0AMTCPs_IP1=6\\u009B2J\\\\\n"), std::string::npos) << Stdout;
  EXPECT_EQ(Stdout.find("\xC2\x9B"), std::string::npos);
}

// On Linux a name is bytes: a folder named in Latin-1 opens as itself.
TEST_F(Cli, NamesThatAreNotUtf8WorkAsThemselves) {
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

// A configuration made by the window's New has no ParGen.xml until its
// parameters are saved: what the commands say of it is what its image gets.
TEST_F(Cli, WhatIsSaidOfAConfigurationIsWhatItsImageGets) {
  std::filesystem::create_directories(To_Path(Project("G", "bin")));
  ASSERT_EQ(Run("show G"), 0);
  EXPECT_NE(Stdout.find("MTCPs_IP1=192\nMTCPs_IP2=168\nMTCPs_IP3=2\nMTCPs_IP4=205\n"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("DNETS_NB_IN=0\n"), std::string::npos) << Stdout;
  EXPECT_NE(Stderr.find("no ParGen.xml yet"), std::string::npos) << Stderr;
  ASSERT_EQ(Run("build G"), 0);
  ASSERT_EQ(Run("inspect \"" + Project("G", Join_Path("bin", "bank.bin")) + "\"", false), 0);
  EXPECT_NE(Stdout.find("192.168.2.205"), std::string::npos) << Stdout;

  // A copy with one change differs in that, and in the input size a written file brings.
  ASSERT_EQ(Run("copy G H MTCPs_IP4=12"), 0) << Stderr;
  ASSERT_EQ(Run("diff G H"), 1);
  EXPECT_EQ(Stdout, "IP: 192.168.2.205 -> 192.168.2.12\nDNETS_NB_IN: 0 -> 132\n");  // in the sheet's terms where it has them

  // A plan row naming it writes its file, even when the values stay.
  Write_File(Out.File("p.csv"), "Name,IP\nG,192.168.0.10\n");
  ASSERT_EQ(Run("plan apply \"" + Out.File("p.csv") + "\""), 0) << Stderr;
  EXPECT_NE(Stdout.find("updated"), std::string::npos) << Stdout;
  ASSERT_EQ(Run("inspect \"" + Project("G", Join_Path("bin", "bank.bin")) + "\"", false), 0);
  EXPECT_NE(Stdout.find("192.168.0.10"), std::string::npos) << Stdout;
  ASSERT_EQ(Run("show G"), 0);
  EXPECT_EQ(Stderr, "");
}

// A copy takes the source's files as they are, then the changes as set makes
// them; a refused change or name leaves nothing behind.
TEST_F(Cli, CopyTakesTheFilesAndTheChanges) {
  ASSERT_EQ(Run("new A"), 0);
  ASSERT_EQ(Run("set A MTCPs_IP4=20 MTCPs_EN_GAT=1"), 0) << Stderr;
  ASSERT_EQ(Run("select A 0-3"), 0);
  ASSERT_EQ(Run("copy A B"), 0) << Stderr;
  EXPECT_EQ(Read_File(Project("B", "ParGen.xml")), Read_File(Project("A", "ParGen.xml")));
  EXPECT_EQ(Read_File(Project("B", "DALI_Access.xml")), Read_File(Project("A", "DALI_Access.xml")));
  ASSERT_EQ(Run("copy A C DNETS_ID_DEV=7"), 0) << Stderr;
  ASSERT_EQ(Run("diff A C"), 1);
  EXPECT_EQ(Stdout, "Node: 10 -> 7\n");

  const std::pair<const char*, int> refused[] = {
      {"copy A D MTCPs_IP1=300", 1}, {"copy A b", 1}, {"copy A .x", 1}, {"copy Missing D", 1}, {"copy A D NOPE=1", 2},
  };
  for (const auto& [command, exit] : refused) EXPECT_EQ(Run(command), exit) << command;
  EXPECT_FALSE(Folder_Exists(Project("D")));
}

// An image comes back as a configuration that builds the same image; what
// differs between configurations and images is listed in the editor's order.
TEST_F(Cli, ImportAndDiffGoThroughTheImage) {
  ASSERT_EQ(Run("new A"), 0);
  ASSERT_EQ(Run("set A MTCPs_IP4=21 DNETS_BAUDRATE=125K DALI_ENABLE_DALI_2=1"), 0) << Stderr;
  ASSERT_EQ(Run("select A 5,63"), 0);
  ASSERT_EQ(Run("build A"), 0);
  const std::string image = Project("A", Join_Path("bin", "bank.bin"));
  ASSERT_EQ(Run("import \"" + image + "\" Back"), 0) << Stderr;
  EXPECT_NE(Stderr.find("note: the gateway is off"), std::string::npos) << Stderr;
  ASSERT_EQ(Run("build Back"), 0);
  EXPECT_EQ(Read_File(Project("Back", Join_Path("bin", "bank.bin"))), Read_File(image));
  EXPECT_EQ(Run("diff A \"" + image + "\""), 0) << Stdout;
  EXPECT_EQ(Stdout, "");

  ASSERT_EQ(Run("select Back 5"), 0);
  EXPECT_EQ(Run("diff Back A"), 1);
  EXPECT_EQ(Stdout, "DALI: 5 -> 5 63\n");  // the output size follows from it

  // A damaged image is refused and makes nothing.
  std::string damaged = Read_File(image);
  damaged[40] = static_cast<char>(damaged[40] ^ 1);
  Write_File(Out.File("damaged.bin"), damaged);
  EXPECT_EQ(Run("import \"" + Out.File("damaged.bin") + "\" Broken"), 1);
  EXPECT_NE(Stderr.find("checksum"), std::string::npos) << Stderr;
  EXPECT_FALSE(Folder_Exists(Project("Broken")));
  // diff: 0 equal, 1 different, 3 when a side cannot be had (a path holds a separator).
  EXPECT_EQ(Run("diff A \"" + Out.File("damaged.bin") + "\""), 3);
  EXPECT_EQ(Run("--json diff A Missing"), 3);
  EXPECT_EQ(Stdout.rfind("{\"error\":\"Missing: Error! Project not Valid\\nThere is no configuration", 0), 0u) << Stdout;
  EXPECT_EQ(Run("diff A \"" + Out.File("none.bin") + "\""), 3);
  EXPECT_EQ(Run("import \"" + Out.File("none.bin") + "\" X"), 3);

  // Bytes the files cannot set: import names them, diff shows them.
  const std::pair<int, const char*> odd_bytes[] = {
      {116, "input size 100"}, {1333, "padding byte 1333"}, {1532, "DALI table address"}};
  for (const auto& [at, note] : odd_bytes) {
    std::string odd = Read_File(image);
    if (at == 116) odd[116] = 100;
    if (at == 1333) odd[1333] = 1;
    if (at == 1532) odd.replace(1532, 4, 4, '\0');
    uint32_t sum = 0;
    for (int i = 0; i < 2044; ++i) sum += static_cast<uint8_t>(odd[static_cast<size_t>(i)]);
    for (int i = 0; i < 4; ++i) odd[static_cast<size_t>(2044 + i)] = static_cast<char>(sum >> (8 * i));
    Write_File(Out.File("odd.bin"), odd);
    EXPECT_EQ(Run("import \"" + Out.File("odd.bin") + "\" Odd"), 0) << note;
    EXPECT_NE(Stderr.find(note), std::string::npos) << note << ": " << Stderr;
    EXPECT_EQ(Run("diff \"" + image + "\" \"" + Out.File("odd.bin") + "\""), 1) << note;
    EXPECT_NE(Stdout, "") << note;
    std::filesystem::remove_all(To_Path(Project("Odd")));
  }
}

// A site plan: checked whole, then applied row by row; a dry run writes nothing;
// an exported plan applied again changes nothing.
TEST_F(Cli, PlanAppliesExportsAndRoundTrips) {
  const std::string plan = Out.File("site.csv");
  Write_File(plan, "\xEF\xBB\xBFName;IP;Node;Baudrate;DALI;Gateway\r\n"
                   "Hall 1;10.0.0.11;5;250K;0-3,10;\r\n"
                   "\"Hall; 2\";10.0.0.12;5;125k;;10.0.0.1\r\n");
  ASSERT_EQ(Run("plan apply \"" + plan + "\" --dry-run"), 0) << Stderr;
  EXPECT_NE(Stdout.find("+ Hall 1: new configuration\n"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("~ Hall 1 DALI:  -> 0-3 10\n"), std::string::npos) << Stdout;  // in the sheet's terms
  EXPECT_FALSE(Folder_Exists(Project("Hall 1")));

  ASSERT_TRUE(std::filesystem::create_directory(To_Path(Out.File("maps"))));
  ASSERT_EQ(Run("plan apply \"" + plan + "\" --maps \"" + Out.File("maps") + "\""), 0) << Stderr;
  EXPECT_NE(Stdout.find("Hall 1                   created   10.0.0.11       5    5       40"), std::string::npos) << Stdout;
  EXPECT_EQ(Read_File(Project("Hall 1", Join_Path("bin", "bank.bin"))).size(), 2214u);
  EXPECT_TRUE(File_Exists(Join_Path(Out.File("maps"), "Hall; 2.csv")));
  ASSERT_EQ(Run("show \"Hall; 2\""), 0);
  EXPECT_NE(Stdout.find("MTCPs_EN_GAT=1\nMTCPs_GAT1=10\n"), std::string::npos) << Stdout;

  // Export, then apply the export: nothing changes, the files stay as they are.
  const std::string before = Read_File(Project("Hall 1", "ParGen.xml"));
  ASSERT_EQ(Run("plan export -o \"" + Out.File("export.csv") + "\""), 0) << Stderr;
  EXPECT_EQ(Read_File(Out.File("export.csv")),
            "Name,IP,Mask,Gateway,Node,Baudrate,Console_Port,DALI2,DALI\r\n"
            "Hall 1,10.0.0.11,255.255.255.0,,5,250K,10001,0,0-3 10\r\n"
            "\"Hall; 2\",10.0.0.12,255.255.255.0,10.0.0.1,5,125K,10001,0,\r\n");
  ASSERT_EQ(Run("plan apply \"" + Out.File("export.csv") + "\""), 0) << Stderr;
  EXPECT_EQ(Stdout.find("created"), std::string::npos) << Stdout;
  EXPECT_EQ(Stdout.find("updated"), std::string::npos) << Stdout;
  EXPECT_EQ(Read_File(Project("Hall 1", "ParGen.xml")), before);

  // A plan with one bad row writes nothing at all.
  Write_File(plan, "Name,IP\nNew,10.0.0.20\nHall 1,10.0.0.300\n");
  EXPECT_EQ(Run("plan apply \"" + plan + "\""), 1);
  EXPECT_NE(Stderr.find("row 3, column IP: Error Ethernet!! IP Address 4 must be between 0 and 255"), std::string::npos)
      << Stderr;
  EXPECT_FALSE(Folder_Exists(Project("New")));
  EXPECT_EQ(Run("plan apply \"" + Out.File("none.csv") + "\""), 3);
}

// What can be checked before writing is checked by the dry run too; a write that
// still fails names the rows not applied, and applying again finishes the site.
TEST_F(Cli, APlanThatCannotBeWrittenWholeSaysWhatIsLeft) {
  for (const char* name : {"A", "B", "C"}) ASSERT_EQ(Run(std::string("new ") + name), 0);
  Write_File(Out.File("p.csv"), "Name,IP\nA,10.0.0.1\nB,10.0.0.2\nC,10.0.0.3\n");
  const std::string plan = "plan apply \"" + Out.File("p.csv") + "\"";
  const std::string b_par_gen = Read_File(Project("B", "ParGen.xml"));
  std::filesystem::permissions(To_Path(Project("B", "ParGen.xml")), std::filesystem::perms::owner_read);
  for (const std::string& command : {plan + " --dry-run", plan}) {
    EXPECT_EQ(Run(command), 3) << command;
    EXPECT_NE(Stderr.find("row 3: "), std::string::npos) << Stderr;
    EXPECT_NE(Stderr.find(Project("B", "ParGen.xml")), std::string::npos) << Stderr;
  }
  EXPECT_FALSE(File_Exists(Project("A", Join_Path("bin", "bank.bin"))));  // nothing written
  // A maps folder that is not there is made: what the dry run checks is the folder it goes into.
  EXPECT_EQ(Run(plan + " --dry-run --maps \"" + Out.File("no_such_folder") + "\""), 3);
  EXPECT_NE(Stderr.find("row 3: "), std::string::npos) << Stderr;
  EXPECT_FALSE(Folder_Exists(Out.File("no_such_folder")));
  std::filesystem::permissions(To_Path(Project("B", "ParGen.xml")), std::filesystem::perms::owner_all);
  EXPECT_EQ(Read_File(Project("B", "ParGen.xml")), b_par_gen);

  // A fault no check foresees: a folder where C's image goes.
  std::filesystem::create_directories(To_Path(Project("C", Join_Path(Join_Path("bin", "bank.bin"), "x"))));
  EXPECT_EQ(Run(plan), 3);
  EXPECT_NE(Stderr.find("row 4: "), std::string::npos) << Stderr;
  EXPECT_NE(Stderr.find("rows applied (listed above); not applied:"), std::string::npos) << Stderr;
  EXPECT_NE(Stderr.find("apply the plan again"), std::string::npos) << Stderr;
  std::filesystem::remove_all(To_Path(Project("C", Join_Path("bin", "bank.bin"))));
  ASSERT_EQ(Run(plan), 0) << Stderr;
  ASSERT_EQ(Run("show C"), 0);
  EXPECT_NE(Stdout.find("MTCPs_IP4=3\n"), std::string::npos);
}

// Two writers never mix their files: a writer waits for the other one, a
// bounded time, and then says who holds the lock.
TEST_F(Cli, WritersTakeTurnsAndSayWhoHoldsTheLock) {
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
    // What the lock file says is shown as one line of text, whoever wrote it.
    Configuration_Lock held;
    ASSERT_TRUE(Lock_Configuration(st, "A", held, 0).Ok());
    std::ofstream(Project("A", ".cx40215.lock"), std::ios::binary) << "mallory\x1b[2J\nline";
    EXPECT_EQ(Run("--lock-wait 0 set A MTCPs_IP4=7"), 3);
    EXPECT_NE(Stderr.find("(mallory?[2J?line; lock"), std::string::npos) << Stderr;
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
// Another user of a shared folder puts a link to this user's file, or a FIFO,
// where the lock file goes: the command refuses, naming it, at once, and the
// file stays whole.
TEST_F(Cli, ALockFileThatIsNoneOfOursIsRefused) {
  ASSERT_EQ(Run("new A"), 0);
  const std::string victim = Out.File("thesis.txt");
  Write_File(victim, "a year of work");
  Write_File(Out.File("p.csv"), "Name,Node\nA,9\n");
  const std::string set = "--lock-wait 1 set A MTCPs_IP4=7", plan = "--lock-wait 1 plan apply \"" + Out.File("p.csv") + "\"";
  // The configuration's own lock, and the program folder's, which every writer takes.
  for (const std::string& lock : {Project("A", ".cx40215.lock"), Join_Path(Join_Path(Root.Path(), "PROJECTS"), ".cx40215.lock")}) {
    for (const bool fifo : {false, true}) {
      std::filesystem::remove(To_Path(lock));
      if (fifo) ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0);
      else std::filesystem::create_symlink(To_Path(victim), To_Path(lock));
      const bool folder_lock = lock.find("PROJECTS" + std::string(1, '/') + ".") != std::string::npos;
      // A plan takes the program folder's lock alone.
      for (const std::string& args : folder_lock ? std::vector<std::string>{set, plan} : std::vector<std::string>{set}) {
        EXPECT_EQ(Run(args), 3) << args;
        EXPECT_NE(Stderr.find("\"" + lock + "\" is not used as a lock file: it is a " + (fifo ? "FIFO" : "symbolic link")),
                  std::string::npos)
            << Stderr;
      }
      EXPECT_EQ(Read_File(victim), "a year of work");
    }
    std::filesystem::remove(To_Path(lock));
  }
  ASSERT_EQ(Run("show A"), 0);
  EXPECT_NE(Stdout.find("MTCPs_IP4=10\n"), std::string::npos);  // nothing was written
}
#endif

// plan export opened in LibreOffice Calc with its default CSV import, in three
// locales, and saved back as CSV: applying it changes nothing; a name the
// spreadsheet turned into a number is refused, not made a new configuration.
TEST_F(Cli, PlanExportSurvivesASpreadsheetRoundTrip) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "LibreOffice Calc is not installed (tools/deps.sh test installs it)";
  ASSERT_EQ(Run("new \"Hall 1\""), 0);
  ASSERT_EQ(Run("select \"Hall 1\" 3,10"), 0);
  ASSERT_EQ(Run("copy \"Hall 1\" \"Hall 2\" MTCPs_IP4=12 MTCPs_EN_GAT=1 DNETS_BAUDRATE=125K"), 0);
  ASSERT_EQ(Run("select \"Hall 2\" 0-3,10,20"), 0);
  ASSERT_EQ(Run("copy \"Hall 1\" Annex-3 MTCPs_IP4=13 DNETS_ID_DEV=7"), 0);
  ASSERT_EQ(Run("select Annex-3 5"), 0);
  auto round_trip = [this](const std::string& locale, const std::string& folder) {
    const std::string dir = Out.File(folder);
    std::filesystem::create_directories(To_Path(dir));
    const std::string command = "cd \"" + dir + "\" && LANG=" + locale + ".UTF-8 LC_ALL=" + locale +
                                ".UTF-8 timeout 180 soffice -env:UserInstallation=file://" + dir +
                                "/profile --headless --convert-to csv --outdir out site.csv >/dev/null 2>&1";
    EXPECT_EQ(Run("plan export -o \"" + Join_Path(dir, "site.csv") + "\""), 0) << Stderr;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return Join_Path(Join_Path(dir, "out"), "site.csv");
  };
  for (const char* locale : {"en_US", "de_DE", "it_IT"}) {
    const std::string saved = round_trip(locale, locale);
    EXPECT_EQ(Run("plan apply \"" + saved + "\" --dry-run"), 0) << locale << ": " << Stderr;
    EXPECT_EQ(Stdout, "nothing to change (3 rows read)\n") << locale << "\n" << Read_File(saved);
  }
  ASSERT_EQ(Run("copy \"Hall 1\" 0012 MTCPs_IP4=14"), 0);
  const std::string saved = round_trip("de_DE", "names");
  EXPECT_EQ(Run("plan apply \"" + saved + "\""), 1);
  EXPECT_NE(Stderr.find("\"12\" is no configuration, but \"0012\" is"), std::string::npos) << Stderr;
  EXPECT_FALSE(Folder_Exists(Project("12")));
}

// --json: one document each, in the shapes docs/command-line.md gives.
TEST_F(Cli, JsonForScripts) {
  ASSERT_EQ(Run("new A"), 0);
  ASSERT_EQ(Run("select A 1,3"), 0);
  ASSERT_EQ(Run("set A DNETS_ID_DEV=10"), 0);
  ASSERT_EQ(Run("copy A \"B \xC3\xBC\" DNETS_ID_DEV=7"), 0) << Stderr;
  ASSERT_EQ(Run("--json list"), 0);
  EXPECT_EQ(Stdout, "{\"configurations\":[\"A\",\"B \xC3\xBC\"]}\n");
  ASSERT_EQ(Run("--json diff A \"B \xC3\xBC\""), 1);
  EXPECT_EQ(Stdout, "{\"equal\":false,\"differences\":[{\"name\":\"DNETS_ID_DEV\",\"a\":\"10\",\"b\":\"7\"}]}\n");
  ASSERT_EQ(Run("--json show A"), 0);
  EXPECT_EQ(Stdout.rfind("{\"name\":\"A\",\"has_par_gen\":true,\"parameters\":{\"MTCPs_IP1\":\"192\",", 0), 0u) << Stdout;
  EXPECT_NE(Stdout.find("\"dali\":[1,3]}\n"), std::string::npos) << Stdout;
  ASSERT_EQ(Run("build A"), 0);
  ASSERT_EQ(Run("--json inspect \"" + Project("A", Join_Path("bin", "bank.bin")) + "\"", true), 0);
  EXPECT_NE(Stdout.find("\"size\":2214,\"size_ok\":true,\"checksum_ok\":true,\"parameters\":{"), std::string::npos) << Stdout;
  Write_File(Out.File("p.csv"), "Name,Node\nA,9\n");
  ASSERT_EQ(Run("--json plan apply \"" + Out.File("p.csv") + "\" --dry-run"), 0) << Stderr;
  EXPECT_EQ(Stdout, "{\"rows\":[{\"name\":\"A\",\"row\":2,\"new\":false,\"changes\":[{\"name\":\"DNETS_ID_DEV\",\"from\":\"10\","
                    "\"to\":\"9\"}],\"warnings\":[]}]}\n");
}

// The hand-over report, rendered by a real browser: one A4 page per
// configuration, with what the customer must find on it.
TEST_F(Cli, ReportRendersInABrowserOnePagePerConfiguration) {
  if (std::system("command -v chromium >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "chromium and pdftotext are not installed (tools/deps.sh test installs them)";
  ASSERT_EQ(Run("new \"Hall & 1\""), 0);
  ASSERT_EQ(Run("set \"Hall & 1\" MTCPs_IP4=11 DNETS_BAUDRATE=250K"), 0);
  ASSERT_EQ(Run("select \"Hall & 1\" 0-3,10"), 0);
  ASSERT_EQ(Run("build \"Hall & 1\""), 0);
  ASSERT_EQ(Run("new Hall2"), 0);
  const std::string html = Out.File("report.html");
  ASSERT_EQ(Run("report \"Hall & 1\" Hall2 -o \"" + html + "\""), 0) << Stderr;
  const std::string text = Read_File(html);
  EXPECT_NE(text.find("<h1>Hall &amp; 1</h1>"), std::string::npos);  // a name is text, never markup
  EXPECT_EQ(text.find("<script"), std::string::npos);
  EXPECT_EQ(text.find("http://"), text.find("http://www.w3.org/2000/svg"));  // nothing fetched from outside

  const std::string profile = Out.File("profile"), pdf = Out.File("report.pdf");
  const std::string chromium = "timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
                               "--disable-background-networking --disable-component-update --disable-sync "
                               "--user-data-dir=\"" + profile + "\" --no-pdf-header-footer --print-to-pdf=\"" + pdf +
                               "\" \"file://" + html + "\" >/dev/null 2>&1";
  ASSERT_EQ(std::system(chromium.c_str()), 0);
  ASSERT_EQ(std::system(("pdftotext -layout \"" + pdf + "\" \"" + Out.File("report.txt") + "\"").c_str()), 0);
  const std::string printed = Read_File(Out.File("report.txt"));
  for (const char* expected : {"Hall & 1", "192.168.0.11", "250K", "40", "bytes 32-39", "32 to 39", "Hall2", "not built"})
    EXPECT_NE(printed.find(expected), std::string::npos) << expected << "\n" << printed;
  // One page each: the second configuration starts on the second page.
  const size_t page_break = printed.find('\f');
  ASSERT_NE(page_break, std::string::npos);
  EXPECT_LT(printed.find("Hall & 1"), page_break);
  EXPECT_GT(printed.find("Hall2"), page_break);

  // The most a page must hold: 56 devices and a name of 255 bytes, at full size.
  const std::string long_name(255, 'W');
  ASSERT_EQ(Run("new " + long_name), 0) << Stderr;
  ASSERT_EQ(Run("select " + long_name + " 0-55"), 0);
  const std::string full_html = Out.File("full.html"), full_pdf = Out.File("full.pdf");
  ASSERT_EQ(Run("report " + long_name + " -o \"" + full_html + "\""), 0) << Stderr;
  std::string print_full = chromium;
  print_full.replace(print_full.find(pdf), pdf.size(), full_pdf);
  print_full.replace(print_full.find(html), html.size(), full_html);
  ASSERT_EQ(std::system(print_full.c_str()), 0);
  ASSERT_EQ(std::system(("pdfinfo \"" + full_pdf + "\" >\"" + Out.File("info.txt") + "\"").c_str()), 0);
  const std::string info = Read_File(Out.File("info.txt"));
  const size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  EXPECT_EQ(info.substr(info.find_first_not_of(' ', pages + 6), 2), "1\n") << info;
  ASSERT_EQ(std::system(("pdftotext -layout \"" + full_pdf + "\" \"" + Out.File("full.txt") + "\"").c_str()), 0);
  const std::string full = Read_File(Out.File("full.txt"));
  for (const char* expected : {"55", "440 to 447", "Checksum", "bank.bin"})
    EXPECT_NE(full.find(expected), std::string::npos) << expected << "\n" << full;
}

// show, report, set, copy and build judge a value of ParGen.xml alike, naming
// the file and the element; set changes no value it was not asked to change,
// and mends the one it is asked to.
TEST_F(Cli, OneVerdictForOneFile) {
  ASSERT_EQ(Run("new Hall1"), 0);
  const std::string file = Project("Hall1", "ParGen.xml");
  std::string bytes = Read_File(file);
  bytes.replace(bytes.find("<DALI_ENABLE_DALI_2>0<"), 22, "<DALI_ENABLE_DALI_2>7<");
  bytes.replace(bytes.find("<MTCPs_IP3>0<"), 13, "<MTCPs_IP3> 0<");  // a value the check takes as it is
  Write_File(file, bytes);
  const std::string says = "In \"" + file + "\": DALI_ENABLE_DALI_2 takes 0 or 1\n";
  for (const char* command : {"show Hall1", "report Hall1", "build Hall1", "copy Hall1 Hall2", "set Hall1 MTCPs_IP4=22",
                              "plan export", "--json show Hall1"}) {
    EXPECT_EQ(Run(command), 1) << command;
    EXPECT_EQ(Stderr, says) << command;
  }
  EXPECT_EQ(Read_File(file), bytes);
  EXPECT_FALSE(Folder_Exists(Project("Hall2")));
  EXPECT_FALSE(File_Exists(Project("Hall1", Join_Path("bin", "bank.bin"))));
  ASSERT_EQ(Run("set Hall1 DALI_ENABLE_DALI_2=1 MTCPs_IP4=22"), 0) << Stderr;
  const std::string mended = Read_File(file);
  EXPECT_NE(mended.find("<DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2>"), std::string::npos) << mended;
  EXPECT_NE(mended.find("<MTCPs_IP3> 0</MTCPs_IP3>"), std::string::npos) << mended;  // not asked, not changed
  EXPECT_EQ(Run("build Hall1"), 0) << Stderr;

  // One address reader: an address the echo test would refuse is refused before anything is built.
  std::filesystem::remove(To_Path(Project("Hall1", Join_Path("bin", "bank.bin"))));
  const std::pair<const char*, const char*> addresses[] = {
      {"127.0.0.0001", "Byte 4 of the address, \"0001\", is no number from 0 to 255."},
      {"127.0.0.256", "Byte 4 of the address, \"256\", is no number from 0 to 255."},
      {"127.0.0", "An address is four numbers from 0 to 255 parted by dots, such as 192.168.2.205."},
      {"localhost", "An address is four numbers from 0 to 255 parted by dots, such as 192.168.2.205."},
  };
  for (const auto& [ip, why] : addresses) {
    EXPECT_EQ(Run(std::string("update Hall1 --ip ") + ip), 1) << ip;
    EXPECT_EQ(Stderr, std::string("Error!!! Check the Ip Address\n") + why + "\n") << ip;
  }
  EXPECT_FALSE(File_Exists(Project("Hall1", Join_Path("bin", "bank.bin"))));
}

// What the checks let pass but leaves a converter unreachable, or shares its
// address, is saved as asked and said on stderr (in --json as a list).
TEST_F(Cli, WarningsKeepTheExitStatus) {
  ASSERT_EQ(Run("new A"), 0);
  EXPECT_EQ(Run("set A MTCPs_IP4=255"), 0);
  EXPECT_EQ(Stderr, "warning: The address 192.168.0.255 leaves the converter unreachable: it is the broadcast address of "
                    "its subnet.\n");
  EXPECT_EQ(Run("--json set A MTCPs_IP4=20"), 0);
  EXPECT_EQ(Stdout, "{\"name\":\"A\",\"warnings\":[]}\n");
  EXPECT_EQ(Stderr, "");
  EXPECT_EQ(Run("copy A B"), 0);
  EXPECT_EQ(Stderr, "warning: The address 192.168.0.20 is also the address of \"A\".\n");
  EXPECT_EQ(Run("--json set B MTCPs_SUB2=0"), 0);
  EXPECT_NE(Stdout.find("{\"field\":\"MTCPs_SUB1\",\"text\":\"The subnet mask 255.0.255.0 is not contiguous"),
            std::string::npos)
      << Stdout;
  EXPECT_NE(Stdout.find("{\"field\":\"MTCPs_IP1\",\"text\":\"The address 192.168.0.20 is also the address of \\\"A\\\".\"}"),
            std::string::npos)
      << Stdout;
  // The site's own export applies again, shared address and all.
  ASSERT_EQ(Run("plan export -o \"" + Out.File("site.csv") + "\""), 0);
  EXPECT_EQ(Run("plan apply \"" + Out.File("site.csv") + "\""), 0) << Stderr;
  Write_File(Out.File("moved.csv"), "Name,IP\nA,10.0.0.0\n");
  EXPECT_EQ(Run("plan apply \"" + Out.File("moved.csv") + "\""), 0) << Stderr;
  EXPECT_NE(Stderr.find("row 2: warning: The address 10.0.0.0 leaves the converter unreachable: it is the network "
                        "address of its subnet.\n"),
            std::string::npos)
      << Stderr;
}

#ifndef _WIN32
// Every update on record, kept through a kill of the tool's caller; the wrong
// converter asked about; a finished update said; the record read by scripts.
TEST_F(Cli, UpdatesOnRecord) {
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
  ::kill(std::atoi(Read_File(Join_Path(Root.Path(), "tool.pid")).c_str()), SIGKILL);
  script("exit 4");
  EXPECT_EQ(Run("update A --ip 127.0.0.1 --option 2"), 4);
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
  EXPECT_NE(Stdout.find("  finished\n"), std::string::npos) << Stdout;
  // A copy starts without a record of its own.
  ASSERT_EQ(Run("copy A C"), 0);
  EXPECT_FALSE(File_Exists(Project("C", "Update_Log.csv")));
  ASSERT_EQ(Run("history C"), 0);
  EXPECT_EQ(Stdout, "");
}
#endif

// A site sheet kept over months: what its spreadsheet adds, renames and
// removals through the sheet, a re-apply that writes nothing, names in order.
TEST_F(Cli, SiteSheetOverMonths) {
  EXPECT_EQ(Run("new \"Halle S\xC2\x81" "d\""), 1);  // a C1 control: a sheet read in the wrong code page
  for (const char* name : {"Halle 10", "Halle 2", "Gr\xC3\xB6\xC3\x9F" "e"}) ASSERT_EQ(Run(std::string("new \"") + name + "\""), 0);
  ASSERT_EQ(Run("plan export -o \"" + Out.File("site.ods") + "\""), 2);
  EXPECT_NE(Stderr.find("a plan is written as text that a spreadsheet opens (.csv, .txt or .tsv)"), std::string::npos);
  EXPECT_FALSE(File_Exists(Out.File("site.ods")));
  ASSERT_EQ(Run("plan export"), 0);
  EXPECT_LT(Stdout.find("\r\nHalle 2,"), Stdout.find("\r\nHalle 10,")) << Stdout;  // as people read numbers

  // A column of the site's own is left alone, with a note; the maps folder is made.
  const std::string sheet = Out.File("site.csv");
  Write_File(sheet, "Name;Node;Kommentar\r\nHalle 2;5;by the door\r\nHalle 10;6;\r\nGr\xC3\xB6\xC3\x9F" "e;7;\r\n");
  ASSERT_EQ(Run("plan apply \"" + sheet + "\" --maps \"" + Out.File(Join_Path("new", "maps")) + "\""), 0) << Stderr;
  EXPECT_EQ(Stderr, "note: the column \"Kommentar\" is none of the plan's and is left as it is\n");
  EXPECT_TRUE(File_Exists(Join_Path(Out.File(Join_Path("new", "maps")), "Halle 2.csv")));
  // The table keeps its columns where a name holds letters of more than one byte.
  const size_t umlaut = Stdout.find("Gr\xC3\xB6\xC3\x9F" "e"), plain = Stdout.find("Halle 2 ");
  ASSERT_NE(umlaut, std::string::npos);
  const std::string umlaut_line = Stdout.substr(umlaut, Stdout.find('\n', umlaut) - umlaut);
  const std::string plain_line = Stdout.substr(plain, Stdout.find('\n', plain) - plain);
  EXPECT_EQ(Display_Width(umlaut_line.substr(0, umlaut_line.find("updated"))),
            Display_Width(plain_line.substr(0, plain_line.find("updated"))))
      << Stdout;

  // Applied again unchanged: nothing is written, not even the image.
  const std::string bank = Project("Halle 2", Join_Path("bin", "bank.bin"));
  const auto built = std::filesystem::last_write_time(To_Path(bank));
  ASSERT_EQ(Run("plan apply \"" + sheet + "\" --dry-run"), 0);
  EXPECT_EQ(Stdout, "nothing to change (3 rows read)\n");
  ASSERT_EQ(Run("--progress plan apply \"" + sheet + "\""), 0);
  EXPECT_EQ(Stdout.find("updated"), std::string::npos) << Stdout;
  EXPECT_EQ(std::filesystem::last_write_time(To_Path(bank)), built);
  EXPECT_NE(Stderr.find("3 of 3 rows\n"), std::string::npos) << Stderr;  // --progress: said where stderr is no terminal

  // Renamed and removed through the sheet: the update record goes with the folder, nothing is deleted.
  Write_File(Project("Halle 2", "Update_Log.csv"), "\xEF\xBB\xBFTime\r\n");
  Write_File(sheet, "Name,Rename_To\nHalle 2,Halle 02\nGr\xC3\xB6\xC3\x9F" "e,\n");
  const std::string removed = Join_Path(Join_Path(Root.Path(), "PROJECTS"), ".removed");
  ASSERT_EQ(Run("plan apply \"" + sheet + "\" --remove-missing --dry-run"), 0) << Stderr;
  EXPECT_EQ(Stdout, "~ Halle 2: renamed to \"Halle 02\"\n- Halle 10: removed (kept in " + removed + ")\n");
  EXPECT_TRUE(Folder_Exists(Project("Halle 10")));
  {
    // Another writer at work on a configuration: the plan says who, and moves nothing.
    Comon_State st;
    st.Dir_Projects = Join_Path(Root.Path(), "PROJECTS");
    Configuration_Lock held;
    ASSERT_TRUE(Lock_Configuration(st, "Halle 10", held, 0).Ok());
    EXPECT_EQ(Run("--lock-wait 0 plan apply \"" + sheet + "\" --remove-missing"), 3);
    EXPECT_NE(Stderr.find("(user "), std::string::npos) << Stderr;
    EXPECT_NE(Stderr.find(", configuration \"Halle 10\"; lock"), std::string::npos) << Stderr;
    EXPECT_TRUE(Folder_Exists(Project("Halle 2")));
    EXPECT_TRUE(Folder_Exists(Project("Halle 10")));
  }
  ASSERT_EQ(Run("plan apply \"" + sheet + "\" --remove-missing"), 0) << Stderr;
  EXPECT_NE(Stdout.find("Halle 02"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find(" renamed "), std::string::npos) << Stdout;
  EXPECT_FALSE(Folder_Exists(Project("Halle 2")));
  EXPECT_EQ(Read_File(Project("Halle 02", "Update_Log.csv")), "\xEF\xBB\xBFTime\r\n");
  EXPECT_FALSE(Folder_Exists(Project("Halle 10")));
  ASSERT_EQ(Run("list"), 0);
  EXPECT_EQ(Stdout, "Gr\xC3\xB6\xC3\x9F" "e\nHalle 02\n");
  size_t kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(To_Path(removed))) {
    EXPECT_EQ(entry.path().filename().string().rfind("Halle 10 20", 0), 0u) << entry.path();
    EXPECT_TRUE(File_Exists(Path_Text(entry.path() / "ParGen.xml")));
    ++kept;
  }
  EXPECT_EQ(kept, 1u);
}

// The commissioning record, in the language in use, with who and where.
TEST_F(Cli, CommissioningRecordInTheLanguageInUse) {
  ASSERT_EQ(Run("new \"Hall 1\""), 0);
  std::filesystem::create_directories(To_Path(Join_Path(Root.Path(), "LANGUAGE")));
  std::filesystem::copy_file(To_Path(Join_Path(CX_SHIPPED_LANGUAGES, "Italiano.lng")),
                             To_Path(Join_Path(Join_Path(Root.Path(), "LANGUAGE"), "Italiano.lng")));
  Write_File(Join_Path(Root.Path(), "Tessel.xml"),
             "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>");
  ASSERT_EQ(Run("report \"Hall 1\" --site \"Werk <Nord>\" --engineer \"A. Rossi\""), 0) << Stderr;
  for (const char* expected : {"Verbale di messa in servizio", "Impianto: <b>Werk &lt;Nord&gt;</b>", "Tecnico: <b>A. Rossi</b>",
                               "Fuso orario: <b>UTC", "mai aggiornato", "Firma", "Responsabile dell&#39;impianto",
                               "content: \"Pagina \" counter(page) \" di \" counter(pages)"})
    EXPECT_NE(Stdout.find(expected), std::string::npos) << expected;
  EXPECT_EQ(Stdout.find("Appendice"), std::string::npos);  // no update, no appendix
  ASSERT_EQ(Run("report \"Hall 1\""), 0);
  EXPECT_NE(Stdout.find("Tecnico: <b>" + Html_Free_User() + "</b>"), std::string::npos);  // the user by default
}

TEST_F(Cli, MessagesComeFromTheChosenLanguage) {
  std::filesystem::create_directories(To_Path(Join_Path(Root.Path(), "LANGUAGE")));
  Write_File(Join_Path(Join_Path(Root.Path(), "LANGUAGE"), "Italiano.lng"), "STR107 = Nome vuoto\n");
  const std::string settings = "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>";
  Write_File(Join_Path(Root.Path(), "Tessel.xml"), settings);
  EXPECT_EQ(Run("new \"\""), 1);
  EXPECT_EQ(Stderr, "Nome vuoto\n");
  EXPECT_EQ(Read_File(Join_Path(Root.Path(), "Tessel.xml")), settings);
}

#ifndef _WIN32
TEST_F(Cli, UpdateHandsTheImageToTheTool) {
  ASSERT_EQ(Run("new P"), 0);
  const std::string tool = Join_Path(Root.Path(), "Ethernet_Update");
  Write_File(tool, "#!/bin/sh\necho started >> \"$(dirname \"$0\")/started.log\"\n");
  std::filesystem::permissions(To_Path(tool), std::filesystem::perms::owner_all);
  const int rc = Run("update P --ip 127.0.0.1 --option 2 --no-read-back");
  if (rc == 1 && Stderr.find("cannot open an ICMP socket") != std::string::npos)
    GTEST_SKIP() << "this user may open no ICMP socket";
  ASSERT_EQ(rc, 0) << Stderr;
  EXPECT_EQ(Read_File(Join_Path(Root.Path(), "started.log")), "started\n");
  EXPECT_EQ(Read_File(Project("P", Join_Path("bin", "bank.bin"))).size(), 2214u);
  const std::string params = Read_File(Join_Path(Root.Path(), "Ethernet_Update.xml"));
  EXPECT_NE(params.find("<IP_Address_Dev>127.0.0.1</IP_Address_Dev>"), std::string::npos);
  EXPECT_EQ(params.find("Img40215.sim"), std::string::npos);  // configuration alone
  EXPECT_NE(params.find("<Ope_Read_Back>0</Ope_Read_Back>"), std::string::npos);
  EXPECT_FALSE(File_Exists(Join_Path(Root.Path(), "Tessel.xml")));

  // Scripts read the tool's result from the exit status.
  Write_File(Join_Path(Join_Path(Root.Path(), "MASTER"), "Img40215.sim"), "the device's firmware");
  const struct {
    const char* Body;
    const char* Args;
    int Exit;
    const char* Says;
  } results[] = {
      {"exit 7", "", 4, "ended with status 7"},
      {"exec sleep 30", " --limit 1", 4, "still running after 1 s"},
      {"exit 0", "", 0, ""},
  };
  for (const auto& r : results) {
    Write_File(tool, std::string("#!/bin/sh\n") + r.Body + "\n");
    EXPECT_EQ(Run(std::string("update P --ip 127.0.0.1") + r.Args), r.Exit) << r.Body;
    EXPECT_NE(Stderr.find(r.Says), std::string::npos) << Stderr;
  }

  EXPECT_EQ(Run("update P --ip 300.1.1.1"), 1);
  EXPECT_EQ(Stderr, "Error!!! Check the Ip Address\nByte 1 of the address, \"300\", is no number from 0 to 255.\n");
  std::filesystem::remove(To_Path(tool));
  EXPECT_EQ(Run("update P --ip 127.0.0.1"), 3);
  EXPECT_NE(Stderr.find(tool), std::string::npos) << Stderr;
}

// The update tool resolves the paths it is handed from its own folder.
TEST_F(Cli, ARelativeRootIsHandedOnAsAnAbsolutePath) {
  const std::string cli = std::string("\"") + CX_CLI_PATH + "\"";
  const std::string in_out = "cd \"" + Out.Path() + "\" && " + cli + " --root p1 ";
  // The one precondition, probed first: this user may open an ICMP socket.
  if (std::system((cli + " echo-check >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "this user may not open an ICMP socket here, so the echo test cannot pass";
  std::filesystem::create_directory(To_Path(Out.File("p1")));
  ASSERT_EQ(std::system((in_out + "new P >/dev/null 2>&1").c_str()), 0);
  Write_File(Join_Path(Join_Path(Out.File("p1"), "MASTER"), "Img40215.sim"), "the device's firmware");
  std::system((in_out + "update P --ip 127.0.0.1 >/dev/null 2>&1 </dev/null").c_str());
  const std::string params = Read_File(Join_Path(Join_Path(Out.Path(), "p1"), "Ethernet_Update.xml"));
  ASSERT_FALSE(params.empty()) << "the echo test passed, so the parameter file must be there";
  EXPECT_NE(params.find("<Ope_FileName>" + Join_Path(Out.Path(), "p1") + "/MASTER/Img40215.sim</Ope_FileName>"),
            std::string::npos) << params;
}
#endif

TEST_F(Cli, LangCheckExplainsEveryLine) {
  const std::string file = Out.File("x.lng");
  Write_File(file, "; heading\nSTR15 = Nuova\nSTR16=Apri\nSTR1800 = x\n");
  EXPECT_EQ(Run("lang-check \"" + file + "\"", false), 1);
  EXPECT_NE(Stdout.find("line 2: entry 15 = \"Nuova\""), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("line 3: entry 1 = \"Apri\""), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("line 3: warning"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("line 4: ignored"), std::string::npos) << Stdout;
  Write_File(file, "STR15 = Nuova\n");
  EXPECT_EQ(Run("lang-check \"" + file + "\"", false), 0);
  EXPECT_NE(Stdout.find("clean"), std::string::npos) << Stdout;
}

}  // namespace
