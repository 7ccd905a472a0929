// plan apply and plan export, in process.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include "Cli_Fixture.h"
#include "core/system/Paths.h"
#include "core/program/Projects.h"
#include "core/text/Str_Util.h"
#include "core/update/Loaded_Images.h"

namespace {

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
  EXPECT_NE(Stderr.find("note: A DALI maps file numbers the devices 1 to 64"), std::string::npos) << Stderr;
  ASSERT_EQ(Run("show \"Hall; 2\""), 0);
  EXPECT_NE(Stdout.find("MTCPs_EN_GAT=1\nMTCPs_GAT1=10\n"), std::string::npos) << Stdout;

  // Export, then apply the export: nothing changes, the files stay as they are.
  const std::string before = Read_File(Project("Hall 1", "ParGen.xml"));
  ASSERT_EQ(Run("plan export -o \"" + Out.File("export.csv") + "\""), 0) << Stderr;
  EXPECT_EQ(Read_File(Out.File("export.csv")),
            "Name,IP,Mask,Gateway,Node,Baudrate,Console_Port,DALI2,DALI\r\n"
            "Hall 1,10.0.0.11,255.255.255.0,,5,250K,10001,0,0-3 10\r\n"
            "\"Hall; 2\",10.0.0.12,255.255.255.0,10.0.0.1,5,125K,10001,0,\r\n");
  // For Excel where the comma is the decimal mark: the byte-order mark and semicolons; it applies back unchanged.
  ASSERT_EQ(Run("plan export --excel -o \"" + Out.File("excel.csv") + "\""), 0) << Stderr;
  EXPECT_EQ(Read_File(Out.File("excel.csv")),
            "\xEF\xBB\xBFName;IP;Mask;Gateway;Node;Baudrate;Console_Port;DALI2;DALI\r\n"
            "Hall 1;10.0.0.11;255.255.255.0;;5;250K;10001;0;0-3 10\r\n"
            "\"Hall; 2\";10.0.0.12;255.255.255.0;10.0.0.1;5;125K;10001;0;\r\n");
  ASSERT_EQ(Run("plan apply \"" + Out.File("excel.csv") + "\" --dry-run"), 0) << Stderr;
  EXPECT_EQ(Stdout, "nothing to change (2 rows read)\n");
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

#ifndef _WIN32
// plan export opened in LibreOffice Calc with its default CSV import, in three
// locales, and saved back as CSV: applying it changes nothing; a name the
// spreadsheet turned into a number is refused, not made a new configuration.
#ifdef __linux__
// A dry run asks whether each folder could take a file and makes none to find
// out: nothing is created in PROJECTS, a configuration, its bin or the maps folder.
TEST_F(Cli, ADryRunMakesNoFileAnywhere) {
  ASSERT_EQ(Run("new A"), 0);
  ASSERT_EQ(Run("build A"), 0) << Stderr;
  ASSERT_TRUE(std::filesystem::create_directory(To_Path(Out.File("maps"))));
  Write_File(Out.File("p.csv"), "Name,IP,Node\nA,10.0.0.1,9\nB,10.0.0.2,3\n");
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  for (const std::string& folder : {Project(""), Project("A"), Project("A", "bin"), Out.File("maps")})
    ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_DELETE), 0) << folder;
  ASSERT_EQ(Run("plan apply \"" + Out.File("p.csv") + "\" --dry-run --maps \"" + Out.File("maps") + "\""), 0) << Stderr;
  EXPECT_NE(Stdout.find("+ B: new configuration"), std::string::npos) << Stdout;
  char events[4096];
  EXPECT_LT(::read(watch, events, sizeof events), 0) << "a dry run made or removed a file";
  ::close(watch);
}
#endif

TEST_F(Cli, PlanExportSurvivesASpreadsheetRoundTrip) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "LibreOffice Calc is not installed (tools/deps.sh test installs it)";
  ASSERT_EQ(Run("new \"Hall 1\""), 0);
  ASSERT_EQ(Run("select \"Hall 1\" 3,10"), 0);
  ASSERT_EQ(Run("copy \"Hall 1\" \"Hall 2\" MTCPs_IP4=12 MTCPs_EN_GAT=1 DNETS_BAUDRATE=125K"), 0);
  ASSERT_EQ(Run("select \"Hall 2\" 0-3,10,20"), 0);
  ASSERT_EQ(Run("copy \"Hall 1\" Annex-3 MTCPs_IP4=13 DNETS_ID_DEV=7"), 0);
  ASSERT_EQ(Run("select Annex-3 5"), 0);
  // Excel's form read as a spreadsheet there reads it: semicolons, UTF-8 by its mark.
  auto round_trip = [this](const std::string& locale, const std::string& folder, bool excel = false) {
    const std::string dir = Out.File(folder);
    std::filesystem::create_directories(To_Path(dir));
    const std::string command = "cd \"" + dir + "\" && LANG=" + locale + ".UTF-8 LC_ALL=" + locale +
                                ".UTF-8 timeout 180 soffice -env:UserInstallation=file://" + dir + "/profile --headless " +
                                (excel ? "--infilter=CSV:59,34,76,1 " : "") + "--convert-to csv --outdir out site.csv >/dev/null 2>&1";
    EXPECT_EQ(Run(std::string("plan export ") + (excel ? "--excel " : "") + "-o \"" + Join_Path(dir, "site.csv") + "\""), 0) << Stderr;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return Join_Path(Join_Path(dir, "out"), "site.csv");
  };
  for (const char* locale : {"en_US", "de_DE", "it_IT"}) {
    const std::string saved = round_trip(locale, locale);
    EXPECT_EQ(Run("plan apply \"" + saved + "\" --dry-run"), 0) << locale << ": " << Stderr;
    EXPECT_EQ(Stdout, "nothing to change (3 rows read)\n") << locale << "\n" << Read_File(saved);
  }
  const std::string excel = round_trip("de_DE", "excel", true);
  EXPECT_EQ(Run("plan apply \"" + excel + "\" --dry-run"), 0) << Stderr;
  EXPECT_EQ(Stdout, "nothing to change (3 rows read)\n") << Read_File(excel);
  ASSERT_EQ(Run("copy \"Hall 1\" 0012 MTCPs_IP4=14"), 0);
  const std::string saved = round_trip("de_DE", "names");
  EXPECT_EQ(Run("plan apply \"" + saved + "\""), 1);
  EXPECT_NE(Stderr.find("\"12\" is no configuration, but \"0012\" is"), std::string::npos) << Stderr;
  EXPECT_FALSE(Folder_Exists(Project("12")));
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
  EXPECT_EQ(Stderr, "note: the column \"Kommentar\" is none of the plan's and is left as it is\nnote: A DALI maps file "
                    "numbers the devices 1 to 64, each its short address plus one: device 0 is written as 1, device 63 "
                    "as 64.\n");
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
  EXPECT_LT(Stderr.find("checking 3 rows...\n"), Stderr.find(" of 3 rows\n")) << Stderr;  // at once, before any row is checked

  // Renamed and removed through the sheet: the update record and the images
  // kept of its updates go with the folder, nothing is deleted.
  Write_File(Project("Halle 2", "Update_Log.csv"), "\xEF\xBB\xBFTime\r\n");
  const std::vector<uint8_t> image = {1, 2, 3};
  const std::string kept_image = Loaded_Image_Relative(Keep_Loaded_Image(Project("Halle 2"), image).Value());
  Write_File(sheet, "Name,Rename_To\nHalle 2,Halle 02\nGr\xC3\xB6\xC3\x9F" "e,\n");
  const std::string removed = Join_Path(Join_Path(Root.Path(), "PROJECTS"), ".removed");
  ASSERT_EQ(Run("plan apply \"" + sheet + "\" --remove-missing --dry-run"), 0) << Stderr;
  EXPECT_EQ(Stdout, "~ Halle 2: renamed to \"Halle 02\"\n- Halle 10: would be put away (kept in " + removed + ")\n");
  EXPECT_TRUE(Folder_Exists(Project("Halle 10")));
#ifndef _WIN32  // a lock file that was there before keeps its holder's words out on Windows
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
#endif
  ASSERT_EQ(Run("plan apply \"" + sheet + "\" --remove-missing"), 0) << Stderr;
  EXPECT_NE(Stdout.find("Halle 02"), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find(" renamed "), std::string::npos) << Stdout;
  EXPECT_FALSE(Folder_Exists(Project("Halle 2")));
  EXPECT_EQ(Read_File(Project("Halle 02", "Update_Log.csv")), "\xEF\xBB\xBFTime\r\n");
  EXPECT_EQ(Read_File(Project("Halle 02", kept_image)), "\x01\x02\x03");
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

// The documented recovery, "apply the same plan again", works for a sheet with
// renames: a row whose name is gone and whose new name holds its values is
// already renamed; a row that only writes its maps says so; what the sheet does
// not name is said to be kept, and putting many away or any with loaded images is asked for.
TEST_F(Cli, ASheetWithRenamesAppliesAgain) {
  for (const char* name : {"Halle 3", "Halle 4", "A", "B", "C", "D"}) ASSERT_EQ(Run(std::string("new \"") + name + "\""), 0);
  const std::string sheet = Out.File("site.csv"), maps = Out.File("maps");
  Write_File(sheet, "Name,Rename_To,Node\nHalle 3,Halle 03,5\nHalle 4,,6\n");
  const std::string apply = "plan apply \"" + sheet + "\"";
  ASSERT_EQ(Run(apply), 0) << Stderr;
  EXPECT_NE(Stdout.find("Halle 03                 renamed "), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("\n4 configurations not in the sheet are kept: A, B, C, D\n"), std::string::npos) << Stdout;

  // Applied again: nothing to change, nothing written.
  const std::string par_gen = Read_File(Project("Halle 03", "ParGen.xml"));
  const auto built = std::filesystem::last_write_time(To_Path(Project("Halle 03", Join_Path("bin", "bank.bin"))));
  ASSERT_EQ(Run(apply + " --dry-run"), 0) << Stderr;
  EXPECT_EQ(Stdout, "nothing to change (2 rows read)\n4 configurations not in the sheet are kept: A, B, C, D\n");
  ASSERT_EQ(Run("--json " + apply + " --dry-run"), 0) << Stderr;
  EXPECT_NE(Stdout.find("{\"name\":\"Halle 3\",\"row\":2,\"new\":false,\"rename_to\":\"Halle 03\",\"already_renamed\":true,"
                        "\"changes\":[]"),
            std::string::npos)
      << Stdout;
  ASSERT_EQ(Run(apply), 0) << Stderr;
  EXPECT_NE(Stdout.find("Halle 03                 already renamed "), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("Halle 4                  unchanged "), std::string::npos) << Stdout;
  EXPECT_EQ(Read_File(Project("Halle 03", "ParGen.xml")), par_gen);
  EXPECT_EQ(std::filesystem::last_write_time(To_Path(Project("Halle 03", Join_Path("bin", "bank.bin")))), built);
  // Only the maps written: said so, here and in the JSON's own words.
  ASSERT_EQ(Run(apply + " --maps \"" + maps + "\""), 0) << Stderr;
  EXPECT_NE(Stdout.find("Halle 03                 maps written "), std::string::npos) << Stdout;
  std::filesystem::remove(To_Path(Join_Path(maps, "Halle 4.csv")));
  ASSERT_EQ(Run("--json " + apply + " --maps \"" + maps + "\""), 0) << Stderr;
  EXPECT_NE(Stdout.find("{\"name\":\"Halle 03\",\"row\":2,\"status\":\"already renamed\""), std::string::npos) << Stdout;
  EXPECT_NE(Stdout.find("{\"name\":\"Halle 4\",\"row\":3,\"status\":\"maps written\""), std::string::npos) << Stdout;

  // A new name that holds other values is no rename done before: refused, saying which columns differ.
  Write_File(sheet, "Name,Rename_To,Node,Baudrate\nHalle 3,Halle 03,7,125K\nHalle 4,,6,500K\n");
  EXPECT_EQ(Run(apply), 1);
  EXPECT_NE(Stderr.find("row 2, column Rename_To: \"Halle 3\" is no configuration, and \"Halle 03\" holds other values "
                        "than this row's (Node, Baudrate): if it is the one renamed, write \"Halle 03\" in Name"),
            std::string::npos)
      << Stderr;
  EXPECT_EQ(Read_File(Project("Halle 03", "ParGen.xml")), par_gen);

  // Putting away more than a few, or one whose converter was loaded from it, needs --yes where no terminal asks.
  Write_File(sheet, "Name,Rename_To,Node\nHalle 3,Halle 03,5\nHalle 4,,6\n");
  ASSERT_EQ(Run(apply + " --remove-missing --dry-run"), 0) << Stderr;
  const std::string removed = Join_Path(Join_Path(Root.Path(), "PROJECTS"), ".removed");
  EXPECT_EQ(Stdout.find("- A: would be put away (kept in " + removed + ")\n"), 0u) << Stdout;
  EXPECT_EQ(Run(apply + " --remove-missing"), 1);
  EXPECT_EQ(Stderr, "--remove-missing would put away the configurations that the sheet does not name: A, B, C, D\n"
                    "Give --yes to put them away; nothing was written.\n");
  ASSERT_EQ(Run("plan apply \"" + sheet + "\" --remove-missing --yes"), 0) << Stderr;
  EXPECT_NE(Stdout.find("- D: removed (kept in " + removed + Join_Path("", "D 20")), std::string::npos) << Stdout;
  ASSERT_EQ(Run("new E"), 0);
  std::filesystem::create_directories(To_Path(Project("E", "loaded")));
  Write_File(Project("E", Join_Path("loaded", std::string(64, 'a') + ".bin")), "image");
  ASSERT_EQ(Run(apply + " --remove-missing --dry-run"), 0) << Stderr;
  EXPECT_EQ(Stdout, "- E: would be put away (kept in " + removed + ")\nThese hold images that were loaded into their converters: E\n");
  EXPECT_EQ(Run(apply + " --remove-missing"), 1);
  EXPECT_NE(Stderr.find("These hold images that were loaded into their converters: E\nGive --yes"), std::string::npos) << Stderr;
  EXPECT_TRUE(Folder_Exists(Project("E")));
  ASSERT_EQ(Run(apply + " --remove-missing --yes"), 0) << Stderr;
  EXPECT_FALSE(Folder_Exists(Project("E")));
}

}  // namespace
