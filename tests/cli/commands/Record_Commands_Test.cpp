// update, history and report, in process.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "Cli_Fixture.h"
#include "cli/Json_Output.h"
#include "core/fleet/Report.h"
#include "core/system/Paths.h"
#include "core/text/Sha256.h"
#include "core/update/Update_Log.h"

namespace {

#ifndef _WIN32
// Refused before the steps it would need: an address before anything is written,
// a missing firmware image before the echo test (which it does not claim to run).
TEST_F(Cli, UpdateRefusesBeforeTheStepsItWouldNeed) {
  ASSERT_EQ(Run("new P"), 0);
  for (const char* ip : {"300.1.1.1", "10.0.0", "a.b.c.d"}) {
    EXPECT_EQ(Run(std::string("update P --ip ") + ip), 1) << ip;
    EXPECT_FALSE(File_Exists(Join_Path(Join_Path(Join_Path(Root.File("PROJECTS"), "P"), "bin"), "bank.bin"))) << ip;
    EXPECT_EQ(Stdout, "") << ip;
  }
  EXPECT_EQ(Run("update P --ip 127.0.0.1 --option 0"), 1);
  EXPECT_NE(Stderr.find("Img40215.sim"), std::string::npos) << Stderr;
  EXPECT_EQ(Stdout.find("testing"), std::string::npos) << Stdout;
  // No update tool: where it comes from and where it goes, before the echo test.
  EXPECT_EQ(Run("update P --ip 127.0.0.1 --option 2"), 3);
  EXPECT_EQ(Stderr, "The update tool \"" + Join_Path(Root.Path(), "Ethernet_Update") +
                        "\" is not there. It does not come with this program: the converter's maker supplies it with "
                        "the converter (on the download page or the installation media). Put it into the folder \"" +
                        Root.Path() + "\"; the README's section \"The update tool and the firmware image\" says more.\n");
  EXPECT_EQ(Stdout.find("testing"), std::string::npos) << Stdout;
  EXPECT_FALSE(File_Exists(Join_Path(Root.Path(), "Ethernet_Update.xml")));
}
#endif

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
  // The image loaded is kept, and the record names it.
  ASSERT_EQ(Run("--json history P"), 0);
  const std::string kept = Join_Path("loaded", Sha256_Hex(Read_File(Project("P", Join_Path("bin", "bank.bin"))))) + ".bin";
  EXPECT_NE(Stdout.find("\"loaded_image\":" + Json_Value(kept).dump()), std::string::npos) << Stdout;
  EXPECT_EQ(Read_File(Project("P", kept)), Read_File(Project("P", Join_Path("bin", "bank.bin"))));

  // Scripts read the tool's result from the exit status.
  Write_File(Join_Path(Join_Path(Root.Path(), "MASTER"), "Img40215.sim"), "the device's firmware");
  const struct {
    const char* Body;
    const char* Args;
    int Exit;
    const char* Says;
  } results[] = {
      {"exit 7", "", 4, "ended with status 7"},
      {"exit 0", "", 0, ""},
      // Left running, as an update tool that overran is: not on the test runner's output.
      {"exec sleep 30 >/dev/null 2>&1", " --limit 1", 4, "still running after 1 s"},
      // It keeps the update tool's lock: the next update starts no second tool.
      {"exit 0", " --option 2", 3, "An update tool is still running: process "},
  };
  for (const auto& r : results) {
    Write_File(tool, std::string("#!/bin/sh\n") + r.Body + "\n");
    EXPECT_EQ(Run(std::string("--lock-wait 0 update P --ip 127.0.0.1") + r.Args), r.Exit) << r.Body;
    EXPECT_NE(Stderr.find(r.Says), std::string::npos) << Stderr;
  }
  EXPECT_NE(Stderr.find(", updating 127.0.0.1 with the configuration \"P\" for user "), std::string::npos) << Stderr;

  EXPECT_EQ(Run("update P --ip 300.1.1.1"), 1);
  EXPECT_EQ(Stderr, "Error!!! Check the Ip Address\nByte 1 of the address, \"300\", is no number from 0 to 255.\n");
}
#endif

#ifndef _WIN32
// Several converters one after another, each at its configured address, each
// attempt on its own record; stopping at the first not updated unless
// --keep-going; a summary table and a status saying whether every one finished.
TEST_F(Cli, UpdatesSeveralConvertersEachAtItsConfiguredAddress) {
  for (const char* name_and_address : {"H1=1", "H2=2", "H3=3"}) {
    const std::string name(name_and_address, 2);
    ASSERT_EQ(Run("new " + name), 0);
    ASSERT_EQ(Run("set " + name + " MTCPs_IP1=127 MTCPs_IP2=0 MTCPs_IP3=0 MTCPs_IP4=" + (name_and_address + 3)), 0);
  }
  // The tool says which address it was handed; at 127.0.0.2 it fails, or is left running.
  const std::string tool = Join_Path(Root.Path(), "Ethernet_Update");
  auto script = [&tool](const std::string& at_two) {
    Write_File(tool, "#!/bin/sh\nd=$(dirname \"$0\")\n"
                     "a=$(sed -n 's:.*<IP_Address_Dev>\\(.*\\)</IP_Address_Dev>.*:\\1:p' \"$d/Ethernet_Update.xml\")\n"
                     "echo \"$a\" >> \"$d/tool.log\"\n"
                     "if [ \"$a\" = 127.0.0.2 ]; then " + at_two + "; fi\nexit 0\n");
    std::filesystem::permissions(To_Path(tool), std::filesystem::perms::owner_all);
  };
  const std::string log = Join_Path(Root.Path(), "tool.log");
  script("exit 7");
  const int rc = Run("update H1 H2 H3 --at-configured-address --option 2");
  if (rc == 1 && Stderr.find("cannot open an ICMP socket") != std::string::npos)
    GTEST_SKIP() << "this user may open no ICMP socket";
  EXPECT_EQ(rc, 4) << Stderr;  // a single update's status for the first one not updated
  EXPECT_EQ(Read_File(log), "127.0.0.1\n127.0.0.2\n");
  EXPECT_NE(Stdout.find("1 of 3: \"H1\"\n"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("Update finished: 127.0.0.1, configuration \"H1\", image checksum 0x"), std::string::npos) << Stdout;
  const size_t table = Stdout.find("\nname                     address         outcome    checksum\n");
  ASSERT_NE(table, std::string::npos) << Stdout;
  const std::string rows = Stdout.substr(table);
  EXPECT_NE(rows.find("\nH1                       127.0.0.1       finished   0x"), std::string::npos) << rows;
  EXPECT_NE(rows.find("\nH2                       127.0.0.2       failed     0x"), std::string::npos) << rows;
  EXPECT_NE(rows.find("\nH3                       -               not tried  -\n"), std::string::npos) << rows;
  EXPECT_EQ(Stderr, "\"H2\" was not updated: The update tool ended with status 7: the device may not have been updated.\n"
                    "2 of 3 converters were not updated (the table above says which).\n");

  // On after a failure; a tool left running refuses the next converter, named.
  Write_File(log, "");
  script("exec sleep 30 >/dev/null 2>&1");
  EXPECT_EQ(Run("--lock-wait 0 update H1 H2 H3 --at-configured-address --option 2 --keep-going --limit 1"), 4);
  EXPECT_EQ(Read_File(log), "127.0.0.1\n127.0.0.2\n");
  EXPECT_NE(Stderr.find("\"H2\" was not updated: The update tool is still running after 1 s"), std::string::npos) << Stderr;
  EXPECT_NE(Stderr.find("\"H3\" was not updated: An update tool is still running: process "), std::string::npos) << Stderr;
  EXPECT_NE(Stderr.find(", updating 127.0.0.2 with the configuration \"H2\" for user "), std::string::npos) << Stderr;
  EXPECT_NE(Stdout.find("\nH3                       127.0.0.3       refused    0x"), std::string::npos) << Stdout;
  ASSERT_EQ(Run("history H3"), 0);
  EXPECT_NE(Stdout.find("refused: An update tool is still running"), std::string::npos) << Stdout;
  ASSERT_EQ(Run("history H2"), 0);
  EXPECT_NE(Stdout.find("status 7\n"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("still running: "), std::string::npos) << Stdout;
}

// A sheet's names in its order (its new names once applied); the usage each way
// of naming the converters and their addresses needs.
TEST_F(Cli, UpdatesTheConvertersOfASheetInItsOrder) {
  for (const char* name : {"H1", "H2"}) ASSERT_EQ(Run(std::string("new ") + name), 0);
  ASSERT_EQ(Run("set H1 MTCPs_IP1=127 MTCPs_IP2=0 MTCPs_IP3=0 MTCPs_IP4=1"), 0);
  ASSERT_EQ(Run("set H2 MTCPs_IP1=127 MTCPs_IP2=0 MTCPs_IP3=0 MTCPs_IP4=2"), 0);
  const std::string tool = Join_Path(Root.Path(), "Ethernet_Update");
  Write_File(tool, "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(To_Path(tool), std::filesystem::perms::owner_all);
  Write_File(Out.File("site.csv"), "Name,IP,Rename_To\nH2,127.0.0.2,\nGone,10.0.0.9,\nH0,127.0.0.1,H1\n");
  const int rc = Run("update --sheet \"" + Out.File("site.csv") + "\" --option 2 --keep-going");
  if (rc == 1 && Stderr.find("cannot open an ICMP socket") != std::string::npos)
    GTEST_SKIP() << "this user may open no ICMP socket";
  EXPECT_EQ(rc, 1) << Stderr;  // the first not updated was refused: no such configuration
  const size_t h2 = Stdout.find("\nH2 "), gone = Stdout.find("\nGone "), h1 = Stdout.find("\nH1 ");
  ASSERT_NE(h1, std::string::npos) << Stdout;
  EXPECT_LT(h2, gone);
  EXPECT_LT(gone, h1);
  EXPECT_NE(Stdout.find("\nGone                     -               refused    -\n"), std::string::npos) << Stdout;
  EXPECT_NE(Stderr.find("\"Gone\" was not updated: Error! Project not Valid\nThere is no configuration \"Gone\""),
            std::string::npos) << Stderr;
  for (const char* name : {"H1", "H2"}) {
    ASSERT_EQ(Run(std::string("history ") + name), 0);
    EXPECT_NE(Stdout.find("finished"), std::string::npos) << name << Stdout;
  }

  const struct {
    const char* Args;
    const char* Says;
  } usage[] = {
      {"update H1", "update needs --ip A.B.C.D"},
      {"update H1 --ip 127.0.0.1 --at-configured-address", "update needs --ip A.B.C.D"},
      {"update H1 H2 --ip 127.0.0.1", "--ip is the address of one converter"},
      {"update --at-configured-address", "update needs a configuration's NAME"},
  };
  for (const auto& u : usage) {
    EXPECT_EQ(Run(u.Args), 2) << u.Args;
    EXPECT_EQ(Stderr.rfind(u.Says, 0), 0u) << u.Args << ": " << Stderr;
  }
}
#endif

// Two configurations of one sequence that give their converter the same
// address would both load one device: refused before anything starts (no
// image built, nothing on record), naming both and the address.
TEST_F(Cli, RefusesASequenceWhereTwoConvertersShareAnAddress) {
  for (const char* name_and_address : {"H1=5", "H2=6", "H3=5"}) {
    const std::string name(name_and_address, 2);
    ASSERT_EQ(Run("new " + name), 0);
    ASSERT_EQ(Run("set " + name + " MTCPs_IP1=127 MTCPs_IP2=0 MTCPs_IP3=0 MTCPs_IP4=" + (name_and_address + 3)), 0);
  }
  Write_File(Out.File("site.csv"), "Name,IP\nH3,127.0.0.5\nH2,127.0.0.6\nH1,127.0.0.5\n");
  const struct {
    std::string Args;
    const char* First;
    const char* Second;
  } cases[] = {
      {"update H1 H2 H3 --at-configured-address --option 2 --keep-going", "H1", "H3"},
      {"update --sheet \"" + Out.File("site.csv") + "\" --option 2", "H3", "H1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.Args), 1) << c.Args;
    EXPECT_EQ(Stderr, std::string("The configurations \"") + c.First + "\" and \"" + c.Second +
                          "\" both give their converter the address 127.0.0.5: updating both would load one device "
                          "twice, and the other converter not at all. Give each converter its own address, or update "
                          "them one at a time.\n")
        << c.Args;
    EXPECT_EQ(Stdout, "") << c.Args;
  }
  for (const char* name : {"H1", "H2", "H3"}) {
    EXPECT_FALSE(File_Exists(Join_Path(Join_Path(Join_Path(Root.Path(), "PROJECTS"), name), "bin/bank.bin"))) << name;
    ASSERT_EQ(Run(std::string("history ") + name), 0);
    EXPECT_EQ(Stdout.find("refused"), std::string::npos) << name << Stdout;
  }
  // One of them alone, at an address typed, is no sequence of two.
  EXPECT_NE(Run("update H1 --ip 127.0.0.5 --option 2"), 0);
  EXPECT_EQ(Stderr.find("both give their converter"), std::string::npos) << Stderr;
}

#ifndef _WIN32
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
#endif

#ifndef _WIN32
// Printed on A4, a long reason of the last update wraps in its column: every
// value of the page stays whole and readable beside it.
TEST_F(Cli, PrintedRecordWrapsALongReason) {
  if (std::system("command -v chromium >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "chromium and pdftotext are not installed (tools/deps.sh test installs them)";
  ASSERT_EQ(Run("new Hall1"), 0);
  ASSERT_EQ(Run("set Hall1 MTCPs_IP4=11 DNETS_BAUDRATE=250K MTCPs_EN_GAT=1 MTCPs_GAT1=192 MTCPs_GAT2=168 MTCPs_GAT3=0 MTCPs_GAT4=254"), 0) << Stderr;
  ASSERT_EQ(Run("build Hall1"), 0);
  // A refusal naming a deep path (no blank to break at) and a long sentence.
  const std::string path = "/srv/site/" + std::string(120, 'x') + "/Ethernet_Update";
  const std::string reason = "The update tool " + path + " is not there. It does not come with this program: the "
                             "converter's maker supplies it with the converter, on the download page or the "
                             "installation media; put it into the program's folder, then try again.";
  Write_File(Project("Hall1", "Update_Log.csv"),
             "\xEF\xBB\xBFTime,User,Computer,Version,Address,Option,Read_Back,Image_Checksum,Image_SHA256,Tool,Outcome,"
             "Reason\r\n2027-01-04 10:00:00 +0000,ann,pc1,1.0,192.168.0.11,2,1,0x000012D9,,,refused,\"" + reason + "\"\r\n");
  const std::string html = Out.File("record.html"), pdf = Out.File("record.pdf"), txt = Out.File("record.txt");
  ASSERT_EQ(Run("report Hall1 -o \"" + html + "\""), 0) << Stderr;
  const std::string chromium = "timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
                               "--disable-background-networking --disable-component-update --disable-sync "
                               "--user-data-dir=\"" + Out.File("profile") + "\" --no-pdf-header-footer --print-to-pdf=\"" +
                               pdf + "\" \"file://" + html + "\" >/dev/null 2>&1";
  ASSERT_EQ(std::system(chromium.c_str()), 0);
  ASSERT_EQ(std::system(("pdftotext -layout \"" + pdf + "\" \"" + txt + "\"").c_str()), 0);
  const std::string all = Read_File(txt);
  const std::string printed = all.substr(0, all.find('\f'));  // the configuration's page, not the appendix
  for (const char* whole : {"192.168.0.11", "255.255.255.0", "192.168.0.254", "250K", "installation", "again."})
    EXPECT_NE(printed.find(whole), std::string::npos) << whole << "\n" << printed;
  // Nothing of the reason runs off the page: its path is all there, line by line.
  EXPECT_GE(std::count(printed.begin(), printed.end(), 'x'), 120) << printed;
}
#endif

// The site and the engineer stand beside the signatures: each is refused for what a
// name is refused for (marks that turn the text round, controls, bytes that are no
// UTF-8), in the same words, and nothing is written.
TEST_F(Cli, ReportRefusesASiteOrEngineerANameWouldBeRefusedFor) {
  ASSERT_EQ(Run("new Hall1"), 0);
  const struct {
    const char* Value;
    const char* Shown;
  } cases[] = {
      {"moc\xE2\x80\xAElive", "moc\\u202Elive"},
      {"A.\xE2\x81\xA6Rossi", "A.\\u2066Rossi"},
      {"pc\xC2\x9B" "1", "pc\\u009B1"},
      {"Werk\x07Nord", "Werk\\x07Nord"},
      {"Werk\xFFNord", "Werk\\xFFNord"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(Run(std::string("new \"") + c.Value + "\""), 0) << c.Shown;
    const std::string rule = Stderr.substr(Stderr.find('\n') + 1);
    for (const char* option : {"--site", "--engineer"}) {
      const std::string html = Out.File("record.html");
      EXPECT_EQ(Run(std::string("report Hall1 ") + option + " \"" + c.Value + "\" -o \"" + html + "\""), 1) << c.Shown;
      EXPECT_EQ(Stderr, std::string(option) + " \"" + c.Shown + "\": " + rule) << c.Shown;
      EXPECT_EQ(Stdout, "");
      EXPECT_FALSE(File_Exists(html));
    }
  }
}

#ifndef _WIN32
// These two set the zone through TZ and check the manifest with sha256sum, which
// the Windows build has neither of.
// A site's record in printable parts: an index page naming each part with the
// configurations it holds, each part's appendix bounded to the latest attempts
// (the ones before in a CSV beside, named), every time in the page's one zone,
// and a manifest that sha256sum -c checks in the record's folder.
TEST_F(Cli, ASitesRecordInPartsWithItsManifest) {
  const size_t sites = Report_Part_Size + 1, attempts = Report_Appendix_Attempts + 5;
  std::string sheet = "Name,IP,Node\n";
  char name[32];
  for (size_t i = 0; i < sites; ++i) {
    std::snprintf(name, sizeof name, "Site %03zu", i);
    sheet += std::string(name) + ",10.0." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1) + ",1\n";
  }
  Write_File(Out.File("site.csv"), sheet);
  ASSERT_EQ(Run("plan apply \"" + Out.File("site.csv") + "\""), 0) << Stderr;
  // One configuration with more attempts than its appendix prints, at summer and winter offsets.
  std::string record = "\xEF\xBB\xBFTime,User,Computer,Version,Address,Option,Read_Back,Image_Checksum,Image_SHA256,Tool,"
                       "Outcome,Reason\r\n";
  for (size_t i = 1; i <= attempts; ++i)
    record += "2026-0" + std::to_string(i % 2 ? 7 : 1) + "-" + (i < 10 ? "0" : "") + std::to_string(i) + "T12:00:00" +
              (i % 2 ? "+02:00" : "+01:00") + ",ann,pc1,1.0,10.0.0.4,2,1,0x000012D9,,,status " + std::to_string(i) + ",\r\n";
  Write_File(Project("Site 003", "Update_Log.csv"), record);
  const char* tz = std::getenv("TZ");
  const std::string tz_before = tz ? tz : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  std::vector<std::string> args = {"report"};
  for (size_t i = 0; i < sites; ++i) {
    std::snprintf(name, sizeof name, "Site %03zu", i);
    args.push_back(name);
  }
  const std::string dir = Out.File("record");
  std::filesystem::create_directory(To_Path(dir));
  args.insert(args.end(), {"-o", Join_Path(dir, "record.html")});
  const int rc = Run_Args(args);
  const std::string said = Stdout;
  // The record of one configuration to standard output: the attempts left off are in its own record.
  const int rc_one = Run("report \"Site 003\"");
  const std::string one = Stdout;
  tz ? setenv("TZ", tz_before.c_str(), 1) : unsetenv("TZ");
  tzset();
  ASSERT_EQ(rc, 0) << Stderr;
  ASSERT_EQ(rc_one, 0) << Stderr;
  std::vector<std::string> files;
  for (const char* f : {"record.html", "record-1.html", "record-2.html", "record-updates.csv", "record.sha256"})
    files.push_back(Join_Path(dir, f));
  std::string listed;
  for (const std::string& f : files) listed += f + "\n";
  EXPECT_EQ(said, listed);

  const std::string index = Read_File(files[0]), part1 = Read_File(files[1]), part2 = Read_File(files[2]);
  EXPECT_NE(index.find("<a href=\"record-1.html\">record-1.html</a></td><td>200</td><td>Site 000</td><td>Site 199</td>"),
            std::string::npos) << index;
  EXPECT_NE(index.find("<a href=\"record-2.html\">record-2.html</a></td><td>1</td><td>Site 200</td><td>Site 200</td>"),
            std::string::npos);
  EXPECT_EQ(index.find("<h1>Site"), std::string::npos);  // no configuration's page
  EXPECT_NE(part1.find("<h1>Site 199</h1>"), std::string::npos);
  EXPECT_EQ(part1.find("<h1>Site 200</h1>"), std::string::npos);
  EXPECT_NE(part2.find("<h1>Site 200</h1>"), std::string::npos);
  EXPECT_NE(part2.find("part 2 of 2"), std::string::npos);
  // The latest attempts on paper, each time in the page's zone (named once, UTC), the 5 before beside it.
  EXPECT_NE(part1.find("The 5 attempts before these are in record-updates.csv."), std::string::npos);
  EXPECT_NE(part1.find("Time zone: <b>UTC+00:00</b>"), std::string::npos);
  for (size_t i = 6; i <= attempts; ++i)
    EXPECT_NE(part1.find("ended with status " + std::to_string(i) + "</td>"), std::string::npos) << i;
  EXPECT_EQ(part1.find("ended with status 5</td>"), std::string::npos);
  EXPECT_NE(part1.find("<td class=\"k\">2026-07-25 10:00:00</td>"), std::string::npos);   // +02:00
  EXPECT_NE(part1.find("<td class=\"k\">2026-01-24 11:00:00</td>"), std::string::npos);   // +01:00
  EXPECT_NE(part1.find("<tr><th>Time</th><td>2026-07-25 10:00:00</td></tr>"), std::string::npos);  // the last update
  EXPECT_EQ(part1.find("+02:00"), std::string::npos);
  const std::string csv = Read_File(files[3]);
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 6) << csv;
  EXPECT_NE(csv.find("Site 003,2026-07-05T12:00:00+02:00,ann,pc1,1.0,10.0.0.4,2,1,0x000012D9,,,status 5,,,,,\r\n"),
            std::string::npos) << csv;
  EXPECT_EQ(csv.find("status 6"), std::string::npos);
  EXPECT_NE(one.find("The 5 attempts before these are in " + Project("Site 003", "Update_Log.csv") + "."),
            std::string::npos);

  if (std::system("command -v sha256sum >/dev/null 2>&1") != 0) GTEST_SKIP() << "sha256sum is not installed";
  const std::string check = "cd \"" + dir + "\" && sha256sum --quiet -c record.sha256 >/dev/null 2>&1";
  const std::string manifest = Read_File(files[4]);
  EXPECT_EQ(std::system(check.c_str()), 0) << manifest;
  EXPECT_EQ(std::count(manifest.begin(), manifest.end(), '\n'), 4) << manifest;
  Write_File(files[2], part2 + " ");  // a part changed after it was made
  EXPECT_NE(std::system(check.c_str()), 0);
}

// The pages are made side by side but written in order: a configuration whose
// files are refused ends the record there, with its file's failure, wherever it
// stands; the parts before it are whole, nothing after it and no index or
// manifest is written.
TEST_F(Cli, ASitesRecordEndsAtTheFirstRefusedConfiguration) {
  const size_t sites = Report_Part_Size + 30;
  std::string sheet = "Name,IP,Node\n";
  std::vector<std::string> args = {"report"};
  char name[32];
  for (size_t i = 0; i < sites; ++i) {
    std::snprintf(name, sizeof name, "Site %03zu", i);
    sheet += std::string(name) + ",10.0." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1) + ",1\n";
    args.push_back(name);
  }
  Write_File(Out.File("site.csv"), sheet);
  ASSERT_EQ(Run("plan apply \"" + Out.File("site.csv") + "\""), 0) << Stderr;
  const std::string dir = Out.File("record");
  args.insert(args.end(), {"-o", Join_Path(dir, "record.html")});
  const struct {
    size_t Broken;
    bool First_Part_Written;
  } cases[] = {{0, false}, {120, false}, {sites - 1, true}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(To_Path(dir));
    std::filesystem::create_directory(To_Path(dir));
    std::snprintf(name, sizeof name, "Site %03zu", c.Broken);
    const std::string par_gen = Project(name, "ParGen.xml"), kept = Read_File(par_gen);
    Write_File(par_gen, "<ParGen><broken");
    EXPECT_EQ(Run_Args(args), 3) << c.Broken;  // a file refused
    Write_File(par_gen, kept);
    EXPECT_NE(Stderr.find("\"" + par_gen + "\" is not well-formed XML"), std::string::npos) << Stderr;
    EXPECT_EQ(Stdout, "");
    EXPECT_EQ(File_Exists(Join_Path(dir, "record-1.html")), c.First_Part_Written) << c.Broken;
    for (const char* f : {"record.html", "record-2.html", "record.sha256"}) EXPECT_FALSE(File_Exists(Join_Path(dir, f))) << f;
  }
}

// The signed page says what the converter holds: after a finished (forced) load,
// a changed bit rate and a rebuild, the heading says "not loaded" with the field,
// the loaded values stand beside the files', each SHA-256 under its file; a
// converter never loaded says so; the manifest names the kept image, and
// sha256sum -c checks it from the record's folder.
TEST_F(Cli, RecordSaysWhatTheConverterHolds) {
  ASSERT_EQ(Run("new Hall1"), 0);
  ASSERT_EQ(Run("set Hall1 DNETS_BAUDRATE=500K"), 0);
  ASSERT_EQ(Run("build Hall1"), 0);
  ASSERT_EQ(Run("new Hall2"), 0);
  const std::string sent = Read_File(Project("Hall1", Join_Path("bin", "bank.bin")));
  const std::string sha = Sha256_Hex(sent);
  const std::string kept = Join_Path("loaded", sha + ".bin");
  std::filesystem::create_directories(To_Path(Project("Hall1", "loaded")));
  Write_File(Project("Hall1", kept), sent);
  Update_Attempt load;
  load.Time = "2026-12-19T10:42:07+01:00";
  load.User = "ann";
  load.Address = "192.168.0.11";
  load.Option = 2;
  load.Checksum = "0x00001259";
  load.Sha256 = sha;
  load.Tool = "/opt/Ethernet_Update";
  load.Outcome = Update_Outcome::Finished;
  load.Loaded_Image = kept;
  load.Forced = "the address of Loop A";
  Write_File(Project("Hall1", "Update_Log.csv"), "\xEF\xBB\xBF" + Update_Log_Header() + Update_Log_Line(load));
  ASSERT_EQ(Run("set Hall1 DNETS_BAUDRATE=125K"), 0);
  ASSERT_EQ(Run("build Hall1"), 0);

  const char* tz = std::getenv("TZ");
  const std::string tz_before = tz ? tz : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  const std::string dir = Out.File("papers");
  std::filesystem::create_directory(To_Path(dir));
  const int rc = Run("report Hall1 Hall2 -o \"" + Join_Path(dir, "record.html") + "\"");
  tz ? setenv("TZ", tz_before.c_str(), 1) : unsetenv("TZ");
  tzset();
  ASSERT_EQ(rc, 0) << Stderr;
  const std::string page = Read_File(Join_Path(dir, "record.html"));
  const std::string hall1 = page.substr(0, page.find("<h1>Hall2</h1>")), hall2 = page.substr(page.find("<h1>Hall2</h1>"));
  EXPECT_NE(hall1.find("<p class=\"mark\">not loaded: changed since the update of 2026-12-19 09:42:07: Baudrate: 500K -&gt; "
                       "125K; forced: the address of Loop A</p>"),
            std::string::npos) << hall1;
  EXPECT_NE(hall1.find("<th>files now</th><th>as loaded</th>"), std::string::npos);
  EXPECT_NE(hall1.find("<tr class=\"diff\"><th>DeviceNet bit rate</th><td>125K</td><td>500K</td></tr>"), std::string::npos);
  EXPECT_NE(hall1.find("<tr><th>Forced</th><td>the address of Loop A</td></tr>"), std::string::npos);
  EXPECT_NE(hall1.find("<div class=\"file\">" + Join_Path(Join_Path("PROJECTS", "Hall1"), kept) + "</div><div class=\"sha\">" +
                       sha + "</div>"),
            std::string::npos);
  EXPECT_NE(hall2.find("<p class=\"mark\">&quot;Hall2&quot; was never loaded"), std::string::npos) << hall2;

  const std::string manifest = Read_File(Join_Path(dir, "record.sha256"));
  EXPECT_NE(manifest.find(sha + "  "), std::string::npos) << manifest;
  if (std::system("command -v sha256sum >/dev/null 2>&1") != 0) GTEST_SKIP() << "sha256sum is not installed";
  const std::string check = "cd \"" + dir + "\" && sha256sum --quiet -c record.sha256 >/dev/null 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << manifest;
  Write_File(Project("Hall1", kept), sent + "x");  // the kept image no longer the one on paper
  EXPECT_NE(std::system(check.c_str()), 0);
}
#endif

// Words from the record, which anyone who could write it chose, reach the page escaped.
TEST_F(Cli, RecordShowsOthersWordsEscaped) {
  ASSERT_EQ(Run("new Hall1"), 0);
  Write_File(Project("Hall1", "Update_Log.csv"),
             "\xEF\xBB\xBFTime,User,Computer,Version,Address,Option,Read_Back,Image_Checksum,Image_SHA256,Tool,Outcome,"
             "Reason\r\n2027-01-04 10:00:00 +0000,deen\xE2\x80\xAErood,pc\xC2\x9B" "1,1.0,192.168.0.11,2,1,,,,refused,x\r\n");
  ASSERT_EQ(Run("report Hall1"), 0) << Stderr;
  EXPECT_NE(Stdout.find("deen\\u202Erood"), std::string::npos);
  EXPECT_NE(Stdout.find("pc\\u009B1"), std::string::npos);
  EXPECT_EQ(Stdout.find("\xE2\x80\xAE"), std::string::npos);
  EXPECT_EQ(Stdout.find("\xC2\x9B"), std::string::npos);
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
                               "Fuso orario: <b>UTC", "mai aggiornato",
                               // one line per signer: the engineer's name printed, the site manager's to be written
                               "<th>Nome</th><th>Data</th><th>Firma</th>", "<tr><th>Tecnico</th><td>A. Rossi</td>",
                               "<tr><th>Responsabile dell&#39;impianto</th><td></td>",
                               "content: \"Pagina \" counter(page) \" di \" counter(pages)",
                               "alt=\"Indirizzi brevi DALI\""})
    EXPECT_NE(Stdout.find(expected), std::string::npos) << expected;
  EXPECT_EQ(Stdout.find("Appendice"), std::string::npos);  // no update, no appendix
  ASSERT_EQ(Run("report \"Hall 1\""), 0);
  EXPECT_NE(Stdout.find("Tecnico: <b>" + Current_User_Name() + "</b>"), std::string::npos);  // the user by default
}

}  // namespace

#ifndef _WIN32
// A site of three converters updated through a stand-in tool: status says what
// each holds, in the order people read their numbers, and exits 0 only when all are current.
struct Status_Site : Cli {
  void SetUp() override {
    for (const char* name : {"Halle 10", "Halle 2", "Halle 3"}) ASSERT_EQ(Run(std::string("new \"") + name + "\""), 0);
    ASSERT_EQ(Run("set \"Halle 2\" MTCPs_IP4=2"), 0);
    ASSERT_EQ(Run("set \"Halle 3\" MTCPs_IP4=3"), 0);
    Tool_Ends("exit 0");
  }
  void Tool_Ends(const std::string& body) {
    const std::string tool = Join_Path(Root.Path(), "Ethernet_Update");
    Write_File(tool, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(To_Path(tool), std::filesystem::perms::owner_all);
  }
  // False when this user may open no ICMP socket (the test is then skipped).
  bool Update(const std::string& name, int expect = 0) {
    const int rc = Run("update \"" + name + "\" --ip 127.0.0.1 --option 2");
    if (rc == 1 && Stderr.find("cannot open an ICMP socket") != std::string::npos) return false;
    EXPECT_EQ(rc, expect) << Stderr;
    return true;
  }
  // The line that starts with Name.
  std::string Line_Of(const std::string& name) const {
    const size_t at = Stdout.find("\n" + name + "  ");
    return at == std::string::npos ? "" : Stdout.substr(at + 1, Stdout.find('\n', at + 1) - at - 1);
  }
};

TEST_F(Status_Site, SaysWhatEachConverterHoldsAndExitsZeroOnlyWhenAllAreCurrent) {
  if (!Update("Halle 2")) GTEST_SKIP() << "this user may open no ICMP socket";
  ASSERT_TRUE(Update("Halle 10"));
  ASSERT_EQ(Run("set \"Halle 10\" DNETS_BAUDRATE=125K"), 0);

  EXPECT_EQ(Run("status"), 1);
  EXPECT_LT(Stdout.find("\nHalle 2 "), Stdout.find("\nHalle 3 ")) << Stdout;
  EXPECT_LT(Stdout.find("\nHalle 3 "), Stdout.find("\nHalle 10 ")) << Stdout;
  EXPECT_EQ(Stdout.rfind("name ", 0), 0u) << Stdout;
  EXPECT_NE(Line_Of("Halle 2").find("192.168.0.2   10    current"), std::string::npos) << Stdout;
  EXPECT_NE(Line_Of("Halle 2").find("127.0.0.1"), std::string::npos) << Stdout;
  EXPECT_NE(Line_Of("Halle 3").find("never loaded          -"), std::string::npos) << Stdout;
  EXPECT_NE(Line_Of("Halle 10").find("changed since loaded"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find(Line_Of("Halle 10") + "\n  Baudrate: 500K -> 125K\n"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("\n1 current, 1 changed since loaded, 1 never loaded\n"), std::string::npos) << Stdout;

  EXPECT_EQ(Run("status \"Halle 2\""), 0) << Stdout;
  EXPECT_EQ(Run("status \"Halle 2\" \"Halle 3\""), 1);
  EXPECT_EQ(Run("status \"Halle 2\" Nope"), 1);
  EXPECT_EQ(Stdout, "");
  EXPECT_NE(Stderr.find("There is no configuration \"Nope\""), std::string::npos) << Stderr;

  // A failed attempt: what the converter may still hold, from the record.
  Tool_Ends("exit 7");
  ASSERT_TRUE(Update("Halle 2", 4));
  EXPECT_EQ(Run("--json status"), 1);
  const Json_Value doc = Json_Value::parse(Stdout);
  ASSERT_EQ(doc["converters"].size(), 3u);
  const Json_Value& hall2 = doc["converters"][0];
  EXPECT_EQ(hall2["name"], "Halle 2");
  EXPECT_EQ(hall2["state"], "last_attempt_failed");
  EXPECT_EQ(hall2["last_update"]["outcome"], "status 7");
  EXPECT_EQ(hall2["loaded_sha256"], hall2["last_load"]["image_sha256"]);
  EXPECT_EQ(hall2["detail"].get<std::string>().rfind("ended with status 7; the converter may still hold the image of the update of ", 0), 0u)
      << hall2["detail"];
  EXPECT_EQ(doc["converters"][1]["state"], "never_loaded");
  EXPECT_EQ(doc["converters"][2]["state"], "changed_since_loaded");
  EXPECT_EQ(doc["summary"], Json_Value::parse(R"({"current": 0, "changed_since_loaded": 1, "never_loaded": 1,
      "last_attempt_failed": 1, "interrupted": 0, "files_refused": 0})"));
}

// diff --loaded: what changed since the converter was loaded, as diff says it; 3 where nobody can say.
TEST_F(Status_Site, DiffLoadedSaysWhatChangedSinceTheConverterWasLoaded) {
  if (!Update("Halle 10")) GTEST_SKIP() << "this user may open no ICMP socket";
  EXPECT_EQ(Run("diff \"Halle 10\" --loaded"), 0) << Stderr;
  EXPECT_EQ(Stdout, "");
  ASSERT_EQ(Run("set \"Halle 10\" DNETS_BAUDRATE=125K MTCPs_IP4=11"), 0);
  EXPECT_EQ(Run("diff \"Halle 10\" --loaded"), 1);
  EXPECT_EQ(Stdout, "IP: 192.168.0.10 -> 192.168.0.11\nBaudrate: 500K -> 125K\n");
  EXPECT_EQ(Run("--json diff \"Halle 10\" --loaded"), 1);
  EXPECT_EQ(Json_Value::parse(Stdout)["differences"].size(), 2u) << Stdout;

  EXPECT_EQ(Run("diff \"Halle 3\" --loaded"), 3);
  EXPECT_EQ(Stderr, "\"Halle 3\" was never loaded: no finished update sent its converter a configuration\n");
  for (const char* call : {"diff \"Halle 10\"", "diff \"Halle 10\" \"Halle 3\" --loaded"}) {
    EXPECT_EQ(Run(call), 2) << call;
    EXPECT_NE(Stderr.find("diff NAME --loaded"), std::string::npos) << Stderr;
  }
  // The kept image is what is compared: without it, no field can be named.
  std::filesystem::remove_all(To_Path(Project("Halle 10", "loaded")));
  EXPECT_EQ(Run("diff \"Halle 10\" --loaded"), 3);
  EXPECT_NE(Stderr.find("is not kept, so the fields that changed cannot be named"), std::string::npos) << Stderr;
  EXPECT_EQ(Run("status \"Halle 10\""), 1);
  EXPECT_NE(Stdout.find("\n  the image loaded at "), std::string::npos) << Stdout;
}

// An update at an address another configuration gives its converter, forced: status says so.
TEST_F(Status_Site, AForcedUpdateIsShownAsForced) {
  ASSERT_EQ(Run("set \"Halle 3\" MTCPs_IP1=127 MTCPs_IP2=0 MTCPs_IP3=0 MTCPs_IP4=1"), 0);
  if (!Update("Halle 2", 1)) GTEST_SKIP() << "this user may open no ICMP socket";
  EXPECT_EQ(Run("update \"Halle 2\" --ip 127.0.0.1 --option 2 --force"), 0) << Stderr;
  EXPECT_EQ(Run("status \"Halle 2\""), 0);
  EXPECT_NE(Stdout.find("\n  forced: the address of Halle 3\n"), std::string::npos) << Stdout;
  EXPECT_EQ(Run("--json status \"Halle 2\""), 0);
  EXPECT_EQ(Json_Value::parse(Stdout)["converters"][0]["forced"], "the address of Halle 3") << Stdout;
}
#endif
