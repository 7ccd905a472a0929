// new, show, set, select, build, maps, copy, list and lang-check, in process.
#include <cstdio>
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "Cli_Fixture.h"
#include "cli/Json_Output.h"
#include "core/lang/Message_Text.h"
#include "core/params/Parameter_Groups.h"
#include "core/system/Paths.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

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
  EXPECT_EQ(Stderr, "Error Ethernet!! IP Address 4 must be between 0 and 255\nMTCPs_IP4 takes a whole number from 0 to 255\n");
  EXPECT_EQ(Run("--json set Plant1 DALI_CONSOLE_PORT=10000"), 1);
  EXPECT_EQ(Stdout, "{\"error\":{\"kind\":\"refused\",\"message\":\"Error DALI!! DALI Console Port must be between 0 and 65535 "
                    "and different from 10000\",\"rule\":\"DALI_CONSOLE_PORT takes a whole number from 0 to 65535, other than "
                    "10000\"}}\n");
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

// show --sheet says a configuration as a site sheet's row does (the bit rate
// by its name, the devices parted by blanks, an empty cell for no gateway);
// show's ELEMENT=VALUE lines stay what scripts read.
TEST_F(Cli, ShowInTheSheetsTerms) {
  ASSERT_EQ(Run("new \"Hall 1\""), 0);
  ASSERT_EQ(Run("set \"Hall 1\" DNETS_BAUDRATE=250K MTCPs_EN_GAT=1"), 0) << Stderr;
  ASSERT_EQ(Run("select \"Hall 1\" 0-3,10"), 0);
  ASSERT_EQ(Run("show --sheet \"Hall 1\""), 0) << Stderr;
  EXPECT_EQ(Stdout, "Name: Hall 1\nIP: 192.168.0.10\nMask: 255.255.255.0\nGateway: 192.168.0.1\nNode: 10\n"
                    "Baudrate: 250K\nConsole_Port: 10001\nDALI2: 0\nDALI: 0-3 10\n");
  ASSERT_EQ(Run("--json show \"Hall 1\" --sheet"), 0);
  EXPECT_EQ(Stdout, "{\"name\":\"Hall 1\",\"has_par_gen\":true,\"sheet\":{\"Name\":\"Hall 1\",\"IP\":\"192.168.0.10\","
                    "\"Mask\":\"255.255.255.0\",\"Gateway\":\"192.168.0.1\",\"Node\":\"10\",\"Baudrate\":\"250K\","
                    "\"Console_Port\":\"10001\",\"DALI2\":\"0\",\"DALI\":\"0-3 10\"}}\n");
  ASSERT_EQ(Run("show \"Hall 1\""), 0);
  EXPECT_NE(Stdout.find("\nDNETS_BAUDRATE=1\n"), std::string::npos) << Stdout;

  ASSERT_EQ(Run("set \"Hall 1\" MTCPs_EN_GAT=0"), 0);
  ASSERT_EQ(Run("select \"Hall 1\" none"), 0);
  ASSERT_EQ(Run("show --sheet \"Hall 1\""), 0);
  EXPECT_NE(Stdout.find("\nGateway:\nNode: 10\n"), std::string::npos) << Stdout;
  EXPECT_EQ(Stdout.substr(Stdout.size() - 7), "\nDALI:\n");
}

// set --help lists the elements set and copy take; a name it does not know
// is refused (a usage error, nothing written) with the one it probably meant.
TEST_F(Cli, SetNamesTheElementsItTakes) {
  ASSERT_EQ(Run("set --help"), 0);
  for (const char* listed : {"  IP            MTCPs_IP1 MTCPs_IP2 MTCPs_IP3 MTCPs_IP4\n",
                             "  Baudrate      DNETS_BAUDRATE (125K, 250K or 500K)\n", "  DALI2         DALI_ENABLE_DALI_2\n",
                             "DNETS_NB_IN and DNETS_NB_OUT follow from the device and the DALI selection."})
    EXPECT_NE(Stdout.find(listed), std::string::npos) << listed << "\n" << Stdout;

  ASSERT_EQ(Run("new P"), 0);
  const std::string before = Read_File(Project("P", "ParGen.xml"));
  const struct {
    const char* Typed;
    const char* Meant;  // "" for none
  } cases[] = {
      {"DNETS_BAUD=250K", "DNETS_BAUDRATE"},  // cut short
      {"dnets_id_dev=7", "DNETS_ID_DEV"},     // letter case
      {"MTCPs_SUB5=0", "MTCPs_SUB1"},         // a letter off
      {"Baudrate=250K", "DNETS_BAUDRATE"},    // the sheet's column
      {"Node=7", "DNETS_ID_DEV"},
      {"IP4=7", "MTCPs_IP4"},                 // part of one name
      {"DNETS_NB_OTU=8", "DNETS_NB_OUT"},     // one that cannot be set: said next
      {"IP=10.0.0.7", ""},                    // four elements: none is meant
      {"Colour=red", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(std::string("set P MTCPs_IP4=20 ") + c.Typed), 2) << c.Typed;
    const std::string expected = *c.Meant ? std::string("did you mean ") + c.Meant + "?\n" : "(set --help lists them)\n";
    EXPECT_EQ(Stderr, std::string("Unknown element in \"") + c.Typed + "\": " +
                          (*c.Meant ? "" : "expected ELEMENT=TEXT with an element of ParGen.xml ") + expected);
  }
  EXPECT_EQ(Read_File(Project("P", "ParGen.xml")), before);
  EXPECT_EQ(Run("copy P Q Node=7"), 2);
  EXPECT_EQ(Stderr, "Unknown element in \"Node=7\": did you mean DNETS_ID_DEV?\n");
  EXPECT_FALSE(Folder_Exists(Project("Q")));
}

TEST_F(Cli, MapsKeepsAnExistingFileUnlessForced) {
  ASSERT_EQ(Run("new P"), 0);
  ASSERT_EQ(Run("select P 0,2,9"), 0);
  const std::string file = Out.File("map");
  ASSERT_EQ(Run("maps P \"" + file + "\""), 0) << Stderr;
  // The file's numbers are not the short addresses: said where it is written.
  EXPECT_EQ(Stdout, file + ".csv\n");
  EXPECT_EQ(Stderr, "note: A DALI maps file numbers the devices 1 to 64, each its short address plus one: device 0 is written "
                    "as 1, device 63 as 64.\n");
  const std::string csv = Read_File(file + ".csv");
  EXPECT_NE(csv.find("\r\n10; 16; 17; 18; 19; 20; 21; 22, 23;\r\n"), std::string::npos) << csv;
  Write_File(file + ".csv", "keep");
  EXPECT_EQ(Run("maps P \"" + file + ".csv\""), 1);
  EXPECT_EQ(Read_File(file + ".csv"), "keep");
  EXPECT_EQ(Run("maps P \"" + file + ".csv\" --force"), 0);
  EXPECT_EQ(Read_File(file + ".csv"), csv);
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
#endif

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

#ifndef _WIN32
// Errors say why: the system's reason after the program's message.
TEST_F(Cli, RefusalsSayWhy) {
  EXPECT_EQ(Run("new .hidden"), 1);
  EXPECT_EQ(Stderr, "Error! Name project is not valid\nA name may not begin with a dot, which hides a folder.\n");

  // A root not made yet is made with its parents; one that cannot be made is
  // named at start with the system's reason, before the refusal it causes.
  const std::string fresh = Join_Path(Out.File("not_yet"), "made");
  EXPECT_EQ(Run_Args({"--root", fresh, "new", "P"}, false), 0);
  EXPECT_EQ(Stdout + Stderr, Join_Path(Join_Path(fresh, "PROJECTS"), "P") + "\n");
  Write_File(Out.File("a_file"), "");
  const std::string impossible = Join_Path(Out.File("a_file"), "root");
  EXPECT_NE(Run_Args({"--root", impossible, "new", "P"}, false), 0);
  const std::string err = Stderr;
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

  // An update tool that is a folder is reported as one: the update failed.
  ASSERT_EQ(Run("new P"), 0);
  std::filesystem::create_directory(To_Path(Join_Path(Root.Path(), "Ethernet_Update")));
  const int rc = Run("update P --ip 127.0.0.1 --option 2");
  if (rc == 1 && Stderr.find("ICMP socket") != std::string::npos) GTEST_SKIP() << "no ICMP socket here";
  EXPECT_EQ(rc, 4);
  EXPECT_NE(Stderr.find("it is a folder"), std::string::npos) << Stderr;
}
#endif

#ifndef _WIN32
// Only what the file can store is written, and values are printed so that none
// can forge a line of its own or steer the terminal.
TEST_F(Cli, ValuesAreCheckedBeforeWritingAndEscapedWhenShown) {
  ASSERT_EQ(Run("new P"), 0);
  const std::pair<const char*, int> values[] = {
      {"a\001b", 1}, {"\377", 1}, {"a\033[31m", 1}, {"\357\277\277", 1}, {"caf\303\251", 0},
  };
  for (const auto& [bytes, exit] : values) {
    EXPECT_EQ(Run_Args({"set", "P", std::string("MTCPs_GAT1=") + bytes}), exit) << bytes;
    if (exit != 0) {
      EXPECT_NE(Stderr.find("MTCPs_GAT1"), std::string::npos) << bytes << ": " << Stderr;
    }
  }
  // A value put into the file by hand is shown escaped.
  // (U+009B is the one-byte form of the terminal's escape sequence introducer.)
  Write_File(Project("P", "ParGen.xml"), "<Par_Gen><MTCPs_GAT1>a\nMTCPs_IP1=6\xC2\x9B" "2J\\</MTCPs_GAT1></Par_Gen>");
  ASSERT_EQ(Run("show P"), 0) << Stderr;
  EXPECT_NE(Stdout.find("MTCPs_GAT1=a\\x0AMTCPs_IP1=6\\u009B2J\\\\\n"), std::string::npos) << Stdout;
  EXPECT_EQ(Stdout.find("\xC2\x9B"), std::string::npos);
}
#endif

// A configuration folder without ParGen.xml (made by hand, or by an older
// program): what the commands say of it is what its image gets.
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
  // Each element with its sheet's column and cells; what the sheet does not name is kept.
  EXPECT_EQ(Stdout, "{\"rows\":[{\"name\":\"A\",\"row\":2,\"new\":false,\"changes\":[{\"name\":\"DNETS_ID_DEV\",\"from\":\"10\","
                    "\"to\":\"9\",\"column\":\"Node\",\"cell_from\":\"10\",\"cell_to\":\"9\"}],\"warnings\":[]}],\"kept\":[\"B \xC3\xBC\"]}\n");
}

// Under --json every failure of every command is one error document on
// stdout, of the kind its status tells, with the first line of what was said
// on stderr as its message and the rest as its rule.
TEST_F(Cli, JsonFailuresAreOneErrorDocument) {
  ASSERT_EQ(Run("new A"), 0);
  ASSERT_EQ(Run("new B"), 0);
  Write_File(Project("B", "ParGen.xml"), "<ParGen><broken");
  const struct {
    std::string Args;
    int Status;
    const char* Kind;
    std::string Message_Starts;
  } cases[] = {
      {"--json show Missing", 1, "refused", "Error! Project not Valid"},
      {"--json update A --ip 10.0.0.300", 1, "refused", "Error!!! Check the Ip Address"},
      {"--json set A Bogus=1", 2, "usage", "Unknown element in \"Bogus=1\""},
      {"--json bogus", 2, "usage", "The following argument was not expected: bogus"},
      {"--json show B", 3, "file", "\"" + Project("B", "ParGen.xml") + "\" is not well-formed XML"},
      {"--json inspect \"" + Out.File("none.bin") + "\"", 3, "file", "Cannot read"},
      {"--json check-version --host 127.0.0.1:1", 4, "failed", "no answer from 127.0.0.1:1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.Args), c.Status) << c.Args;
    ASSERT_EQ(Stdout.find('\n'), Stdout.size() - 1) << c.Args << ": " << Stdout;
    const Json_Value doc = Json_Value::parse(Stdout);
    ASSERT_EQ(doc.size(), 1u) << Stdout;
    const Json_Value& error = doc.at("error");
    EXPECT_EQ(error.at("kind"), c.Kind) << c.Args;
    const std::string message = error.at("message"), rule = error.at("rule");
    EXPECT_EQ(message.rfind(c.Message_Starts, 0), 0u) << c.Args << ": " << message;
    EXPECT_EQ(Stderr, message + (rule.empty() ? "" : "\n" + rule) + "\n") << c.Args;
  }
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

TEST_F(Cli, MessagesComeFromTheChosenLanguage) {
  std::filesystem::create_directories(To_Path(Join_Path(Root.Path(), "LANGUAGE")));
  Write_File(Join_Path(Join_Path(Root.Path(), "LANGUAGE"), "Italiano.lng"), "STR107 = Nome vuoto\n");
  const std::string settings = "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>";
  Write_File(Join_Path(Root.Path(), "Tessel.xml"), settings);
  EXPECT_EQ(Run("new \"\""), 1);
  EXPECT_EQ(Stderr, "Nome vuoto\n");
  EXPECT_EQ(Read_File(Join_Path(Root.Path(), "Tessel.xml")), settings);
}

TEST_F(Cli, LangCheckExplainsEveryLine) {
  const std::string file = Out.File("x.lng");
  Write_File(file, "; heading\nSTR15 = Nuova\nSTR16=Apri\nSTR2000 = x\n");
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

namespace {

// Every field a person may set goes through set, show, --json and the record by
// its element's name; a field a command misses fails here by that name.
TEST_F(Cli, EveryParameterThroughSetShowJsonAndTheRecord) {
  ASSERT_EQ(Run("new A"), 0);
  for (const Parameter& p : Parameter_Table) {
    SCOPED_TRACE(p.Name);
    const std::string value = p.Shape == Par_Shape::Flag ? "1" : p.Shape == Par_Shape::Choice ? "0" : std::to_string(p.Check.Low + 3);
    if (!p.Settable) {
      EXPECT_EQ(Run("set A " + std::string(p.Name) + "=" + value), 2);
      continue;
    }
    const std::string gateway = p.Check.Only_When_On >= 0 ? " " + std::string(Par_Gen_Name(p.Check.Only_When_On)) + "=1" : "";
    ASSERT_EQ(Run("set A " + std::string(p.Name) + "=" + value + gateway), 0) << Stderr;
    ASSERT_EQ(Run("show A"), 0);
    EXPECT_NE(("\n" + Stdout).find("\n" + std::string(p.Name) + "=" + value + "\n"), std::string::npos) << Stdout;
    ASSERT_EQ(Run("--json show A"), 0);
    EXPECT_NE(Stdout.find("\"" + std::string(p.Name) + "\":\"" + value + "\""), std::string::npos) << Stdout;
  }
  ASSERT_EQ(Run("report A -o \"" + Out.File("r.html") + "\""), 0) << Stderr;
  const std::string record = Read_File(Out.File("r.html"));
  for (const Parameter_Group& g : Parameter_Groups())
    EXPECT_NE(record.find("<tr><th>" + Message_Text(g.Record_Label) + "</th>"), std::string::npos) << Par_Gen_Name(g.First);
}

}  // namespace
