// restore and list --removed, in process.
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "Cli_Fixture.h"
#include "cli/Printable.h"
#include "core/fleet/Plan_Apply.h"
#include "core/lang/Message_Text.h"
#include "core/program/Projects.h"
#include "core/system/Paths.h"
#include "core/text/Sha256.h"
#include "core/update/Loaded_Images.h"
#include "core/update/Update_Log.h"

namespace {

size_t Entries_In(const std::string& folder) {
  std::error_code ec;
  size_t n = 0;
  for (std::filesystem::directory_iterator it(To_Path(folder), ec), end; !ec && it != end; it.increment(ec)) ++n;
  return n;
}

struct Restore : Cli {
  Comon_State St;
  void SetUp() override { St.Dir_Projects = Join_Path(Root.Path(), "PROJECTS"); }
  std::string Bank(const std::string& name) { return Read_File(Project(name, Join_Path("bin", "bank.bin"))); }
  // An update of Name that finished, as the update keeps and records it: the image's SHA-256.
  std::string Loaded(const std::string& name) {
    const std::string image = Bank(name);
    const Result<std::string> kept = Keep_Loaded_Image(Project(name), std::vector<uint8_t>(image.begin(), image.end()));
    EXPECT_TRUE(kept.Ok()) << Text_Of(kept);
    Update_Attempt a = Update_Attempt::Now(2, true, "10.0.0.7");
    a.Sha256 = kept.Value();
    a.Checksum = "0x00000000";
    a.Loaded_Image = Loaded_Image_Relative(kept.Value());
    EXPECT_TRUE(Record_Update(Project(name), a, "finished", Message()).Ok());
    return kept.Value();
  }
};

// Back to the image the converter was loaded with, through the import path:
// the files build that very image again; the files replaced are kept, and
// --previous brings them back.
TEST_F(Restore, BringsBackTheLoadedImageAndCanBeUndone) {
  ASSERT_EQ(Run("new P"), 0);
  ASSERT_EQ(Run("set P DNETS_BAUDRATE=500K MTCPs_IP4=7"), 0);
  ASSERT_EQ(Run("build P"), 0);
  const std::string loaded = Bank("P");
  const std::string sha = Loaded("P");
  ASSERT_EQ(Run("set P DNETS_BAUDRATE=125K"), 0);
  ASSERT_EQ(Run("build P"), 0);
  const std::string changed_par_gen = Read_File(Project("P", "ParGen.xml"));
  const std::string kept = Project("P", Loaded_Image_Relative(sha));

  ASSERT_EQ(Run("history P"), 0);
  EXPECT_EQ(Stdout.rfind("1  ", 0), 0u) << Stdout;  // the number --loaded takes
  ASSERT_EQ(Run("restore P --loaded 1 --dry-run"), 0) << Stderr;
  EXPECT_EQ(Stdout, "P would be restored from \"" + Printable_Value(kept) + "\":\n  Baudrate: 125K -> 500K\n");
  EXPECT_EQ(Read_File(Project("P", "ParGen.xml")), changed_par_gen);
  EXPECT_FALSE(std::filesystem::exists(To_Path(Project("P", "previous"))));

  std::string upper = sha;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  ASSERT_EQ(Run("restore P --loaded " + upper), 0) << Stderr;
  ASSERT_EQ(Entries_In(Project("P", "previous")), 1u);
  const std::string previous = Path_Text(std::filesystem::directory_iterator(To_Path(Project("P", "previous")))->path());
  EXPECT_EQ(Stdout, "P is restored from \"" + Printable_Value(kept) + "\":\n  Baudrate: 125K -> 500K\nThe files it had are kept in \"" +
                        Printable_Value(previous) + "\"; cx40215-cli restore \"P\" --previous brings them back.\n");
  EXPECT_EQ(Bank("P"), loaded);  // built again, byte for byte
  ASSERT_EQ(Run("build P"), 0);
  EXPECT_EQ(Bank("P"), loaded);
  EXPECT_EQ(Read_File(Join_Path(previous, "ParGen.xml")), changed_par_gen);
  ASSERT_EQ(Run("restore P --loaded 1"), 0);
  EXPECT_EQ(Stdout, "P builds \"" + Printable_Value(kept) + "\" already: nothing to restore\n");
  EXPECT_EQ(Entries_In(Project("P", "previous")), 1u);

  // A folder of another name there (a copy made by hand) is no state a restore kept, however its name sorts.
  ASSERT_TRUE(Create_Folders(previous + " copy").Ok());
  Write_File(Join_Path(previous + " copy", "ParGen.xml"), "<Par_Gen/>");
  ASSERT_EQ(Run("restore P --previous"), 0) << Stderr;
  EXPECT_NE(Stdout.find("  Baudrate: 500K -> 125K\n"), std::string::npos) << Stdout;
  EXPECT_EQ(Read_File(Project("P", "ParGen.xml")), changed_par_gen);
  EXPECT_EQ(Entries_In(Project("P", "previous")), 3u);  // the undo can be undone too

  // An image imported as a new configuration, as a copy, brings no kept image along.
  ASSERT_EQ(Run("import \"" + kept + "\" Q"), 0) << Stderr;
  ASSERT_EQ(Run("copy P R"), 0) << Stderr;
  for (const char* name : {"Q", "R"}) EXPECT_FALSE(std::filesystem::exists(To_Path(Project(name, "loaded")))) << name;
}

// What restore refuses, named; none of it writes anything.
TEST_F(Restore, RefusesWhatItCannotRestore) {
  ASSERT_EQ(Run("new P"), 0);
  ASSERT_EQ(Run("build P"), 0);
  const std::string sha = Loaded("P");
  Update_Attempt firmware = Update_Attempt::Now(1, true, "10.0.0.7");
  ASSERT_TRUE(Record_Update(Project("P"), firmware, "finished", Message()).Ok());
  const std::string never = Sha256_Hex("never loaded");
  const struct {
    std::string Args;
    int Exit;
    std::string Says;
  } cases[] = {
      {"restore P", 2, "restore needs --loaded SHA-256|LINE, --previous or --removed"},
      {"restore P --loaded 1 --previous", 2, "excludes"},
      {"restore P --loaded 3", 1, "line 3 is not in the record \"" + Project("P", "Update_Log.csv") + "\": it holds 2 lines"},
      {"restore P --loaded 2", 1, "line 2 of the record handed the update tool no configuration image"},
      {"restore P --loaded ../../x", 1, "\"../../x\" is neither a SHA-256"},
      {"restore P --loaded " + never, 3, Project("P", Loaded_Image_Relative(never)) + "\": the file does not exist"},
      {"restore P --previous", 1, "No restore was made that could be undone: \"" + Project("P", "previous") + "\""},
      {"restore Nope --loaded 1", 1, "Nope"},
  };
  const std::string par_gen = Read_File(Project("P", "ParGen.xml"));
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.Args), c.Exit) << c.Args << ": " << Stderr;
    EXPECT_NE(Stderr.find(c.Says), std::string::npos) << c.Args << ": " << Stderr;
  }
  // A kept image changed since it was kept is refused, named.
  Write_File(Project("P", Loaded_Image_Relative(sha)), "altered");
  EXPECT_EQ(Run("restore P --loaded " + sha), 3);
  EXPECT_EQ(Stderr, "Cannot read \"" + Project("P", Loaded_Image_Relative(sha)) + "\": its bytes have the SHA-256 " +
                        Sha256_Hex("altered") + ", not the one its name says\n");
  EXPECT_EQ(Read_File(Project("P", "ParGen.xml")), par_gen);
  EXPECT_FALSE(std::filesystem::exists(To_Path(Project("P", "previous"))));
}

#ifndef _WIN32
// What another user may have put in place of a kept image, a state or a
// removed configuration (a link to a folder of this user's, an image others
// may write) is refused, named, and nothing is read through it or written.
TEST_F(Restore, RefusesLinksAndImagesOthersMayWrite) {
  Temp_Dir elsewhere;
  ASSERT_EQ(Run("new P"), 0);
  ASSERT_EQ(Run("build P"), 0);
  const std::string sha = Loaded("P");
  ASSERT_EQ(Run("set P MTCPs_IP4=9"), 0);
  ASSERT_EQ(Run("build P"), 0);
  ASSERT_EQ(Run("new R"), 0);
  Write_File(Join_Path(Root.Path(), "sheet.csv"), "Name\nP\n");
  ASSERT_EQ(Run("plan apply \"" + Join_Path(Root.Path(), "sheet.csv") + "\" --remove-missing"), 0) << Stderr;
  const std::string removed_folder = Join_Path(Join_Path(Root.Path(), "PROJECTS"), ".removed");
  ASSERT_EQ(Entries_In(removed_folder), 1u);
  const std::string removed = Path_Text(std::filesystem::directory_iterator(To_Path(removed_folder))->path());
  Write_File(elsewhere.File("ParGen.xml"), Read_File(Project("P", "ParGen.xml")));
  const std::string image = Project("P", Loaded_Image_Relative(sha));
  const std::string state = Project("P", Join_Path("previous", "2027-01-05 000000"));
  const struct {
    const char* Args;
    std::string Planted;
    const char* Why;
  } cases[] = {
      {"restore P --loaded 1", image, "other users may write in it"},
      {"restore P --previous", state, "it is a symbolic link"},
      {"restore --removed R", removed, "it is a symbolic link"},
  };
  std::filesystem::permissions(To_Path(image), std::filesystem::perms::group_write, std::filesystem::perm_options::add);
  ASSERT_TRUE(Create_Folders(Project("P", "previous")).Ok());
  std::filesystem::create_directory_symlink(To_Path(elsewhere.Path()), To_Path(state));
  std::filesystem::remove_all(To_Path(removed));
  std::filesystem::create_directory_symlink(To_Path(elsewhere.Path()), To_Path(removed));
  const std::string par_gen = Read_File(Project("P", "ParGen.xml"));
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.Args), 1) << c.Args << ": " << Stderr;
    EXPECT_NE(Stderr.find(Printable_Value(c.Planted) + "\""), std::string::npos) << c.Args << ": " << Stderr;
    EXPECT_NE(Stderr.find(c.Why), std::string::npos) << c.Args << ": " << Stderr;
  }
  EXPECT_EQ(Read_File(Project("P", "ParGen.xml")), par_gen);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(To_Path(Project("R")))));
  EXPECT_EQ(Entries_In(elsewhere.Path()), 1u);
}
#endif

#ifndef _WIN32
// A writer at work on the configuration: restore waits for it (--lock-wait), then says who.
TEST_F(Restore, WaitsForTheConfigurationsLock) {
  ASSERT_EQ(Run("new P"), 0);
  ASSERT_EQ(Run("build P"), 0);
  Loaded("P");
  ASSERT_EQ(Run("set P DNETS_BAUDRATE=125K"), 0);
  const std::string par_gen = Read_File(Project("P", "ParGen.xml"));
  {
    Configuration_Lock held;
    ASSERT_TRUE(Lock_Configuration(St, "P", held, 0).Ok());
    EXPECT_EQ(Run("--lock-wait 0 restore P --loaded 1"), 3);
    EXPECT_NE(Stderr.find("(user "), std::string::npos) << Stderr;
    EXPECT_EQ(Read_File(Project("P", "ParGen.xml")), par_gen);
    EXPECT_EQ(Run("--lock-wait 0 restore --removed Q"), 3);  // the program folder, for a removed one
  }
  EXPECT_EQ(Run("--lock-wait 0 restore P --loaded 1"), 0) << Stderr;
}
#endif

#ifndef _WIN32
// Its folder names are read back from the JSON listing, which escapes a
// Windows path's backslashes.
// A configuration put away into .removed comes back under its name, kept
// images and record along; a name that is taken is refused, saying so.
TEST_F(Restore, BringsBackARemovedConfiguration) {
  ASSERT_EQ(Run("new \"Halle 10\""), 0);
  ASSERT_EQ(Run("build \"Halle 10\""), 0);
  const std::string sha = Loaded("Halle 10");
  ASSERT_TRUE(Remove_Configuration(St, "Halle 10").Ok());
  ASSERT_EQ(Run("new \"Halle 10\""), 0);
  ASSERT_TRUE(Remove_Configuration(St, "Halle 10").Ok());
  ASSERT_EQ(Run("new \"Halle 2\""), 0);
  ASSERT_TRUE(Remove_Configuration(St, "Halle 2").Ok());

  ASSERT_EQ(Run("list --removed"), 0);
  const std::regex line("Halle (2|10)  removed (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)  \\(\"Halle \\1 \\d{4}-\\d\\d-\\d\\d \\d{6}( \\(2\\))?\"\\)");
  std::vector<std::string> names;
  for (size_t at = 0, end; (end = Stdout.find('\n', at)) != std::string::npos; at = end + 1) {
    std::smatch m;
    const std::string text = Stdout.substr(at, end - at);
    EXPECT_TRUE(std::regex_match(text, m, line)) << text;
    names.push_back(m.size() > 1 ? m[1].str() : "");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"2", "10", "10"}));  // as people read numbers

  ASSERT_EQ(Run("new \"halle 10\""), 0);
  EXPECT_EQ(Run("restore --removed \"Halle 10\" --dry-run"), 1);  // the dry run says it too
  EXPECT_NE(Stderr.find("the configuration \"halle 10\" is there"), std::string::npos) << Stderr;
  EXPECT_EQ(Run("restore --removed \"Halle 10\""), 1);
  EXPECT_NE(Stderr.find("\"Halle 10\" is not brought back: the configuration \"halle 10\" is there"), std::string::npos)
      << Stderr;
  ASSERT_TRUE(Remove_Configuration(St, "halle 10").Ok());
  EXPECT_EQ(Run("restore --removed Nope"), 1);
  EXPECT_NE(Stderr.find("No configuration removed as \"Nope\" is kept in"), std::string::npos) << Stderr;
  ASSERT_EQ(Run("restore --removed \"Halle 10\" --dry-run"), 0) << Stderr;
  EXPECT_NE(Stdout.find("Halle 10 would come back into PROJECTS, from"), std::string::npos) << Stdout;
  EXPECT_FALSE(Folder_Exists(Project("Halle 10")));

  // The newest of the name comes back; the older one, kept with its image, by its folder.
  ASSERT_EQ(Run("restore --removed \"Halle 10\""), 0) << Stderr;
  EXPECT_FALSE(std::filesystem::exists(To_Path(Project("Halle 10", "loaded"))));
  ASSERT_TRUE(Remove_Configuration(St, "Halle 10").Ok());
  ASSERT_EQ(Run("--json list --removed"), 0);
  const size_t first = Stdout.find("\"name\":\"Halle 10\"");
  ASSERT_NE(first, std::string::npos) << Stdout;
  const size_t folder = Stdout.find("/.removed/", first);
  const std::string oldest = Stdout.substr(folder + 10, Stdout.find('"', folder) - folder - 10);
  ASSERT_EQ(Run("restore --removed \"" + oldest + "\""), 0) << Stderr;
  EXPECT_EQ(Read_File(Project("Halle 10", Loaded_Image_Relative(sha))), Bank("Halle 10"));
  ASSERT_EQ(Run("history \"Halle 10\""), 0);
  EXPECT_NE(Stdout.find("finished"), std::string::npos);
}
#endif

}  // namespace
