/*
 * Creates, lists, opens and renames configurations, each of them a folder below St.Dir_Projects in
 * a temporary directory of the test's own. Init_Folders fills the paths in St that the other calls
 * work from, so the fixture runs it first. A call answers twice: through its Result, with a kind
 * and a text, and through St, where Name_Project and Dir_Project tell which configuration is
 * active. The tests therefore look at both, and often at the disk as well. Folders made straight
 * through std::filesystem get round the rules for new names and stand for folders that came from
 * elsewhere.
 */
#include "core/program/Projects.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/program/Startup.h"
#include "support/Temp_Dir.h"
#include "core/lang/Message_Text.h"

namespace {

// GoogleTest builds a new fixture object for each test, so neither folders nor the active
// configuration carry over from one test to the next.
struct Projects_Fixture : ::testing::Test {
  Temp_Dir Dir;
  Comon_State St;
  // After this PROJECTS exists on disk, which the tests need: create_directory makes one level
  // only and would throw without the parent.
  void SetUp() override { Init_Folders(St, Dir.Path()); }
  // Joins the path only. It checks no name and makes nothing, so it also serves for names that
  // Create_Project refuses.
  std::string Project(const std::string& name) const { return Join_Path(St.Dir_Projects, name); }
  // Counts files and folders alike, one level deep. The iterator throws when PROJECTS is gone, so
  // a test that removes the folder cannot call this.
  size_t Count() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(To_Path(St.Dir_Projects))) ++n;
    return n;
  }
};

TEST_F(Projects_Fixture, CreatesTheFolderWithBinAndMakesItActive) {
  // Not trimmed: a blank before the name stays (one after it Windows would drop).
  const std::string name = " Plant 1";
  EXPECT_TRUE(Create_Project(St, name).Ok());
  EXPECT_TRUE(Folder_Exists(Join_Path(Project(name), "bin")));
  // Checked before the loop below, since each further creation makes its own configuration the
  // active one.
  EXPECT_EQ(St.Name_Project, name);
  EXPECT_EQ(St.Dir_Project, Project(name));
  EXPECT_EQ(St.File_ParGen, Join_Path(Project(name), "ParGen.xml"));
  // Near misses of the rules: COM10 has one digit too many for a device, CONSOLE only begins with
  // CON, and the signs in "a-b=c" do not stand first. The first literal is split because "\xA9e"
  // would be read as one hexadecimal escape.
  for (const char* allowed : {"Entr\xC3\xA9" "e", "COM10", "CONSOLE", "a-b=c", "nul-2"})
    EXPECT_TRUE(Create_Project(St, allowed).Ok()) << allowed;
}

TEST_F(Projects_Fixture, RefusedNamesCreateNothingAndChangeNothing) {
  // Serves twice: it makes "Plant1" a name already taken, and it is the single entry that Count()
  // must still find at the end.
  std::filesystem::create_directory(To_Path(Project("Plant1")));
  St.Name_Project = "Before";
  // Each name goes with the catalogue entry of its refusal: 107 for an empty name, 106 for one
  // that is there already, 105 for one that breaks a rule.
  const std::pair<std::string, int> cases[] = {
      {"", 107},        {"Plant1", 106}, {"a:b", 105},   {"a?b", 105},  {"a/b", 105},  {"a\\b", 105},
      {"a<b", 105},     {"a>b", 105},    {"a\"b", 105},  {"a|b", 105},  {"a*b", 105},  {"a\tb", 105},
      {"..", 105},      {".", 105},      {"../x", 105},
      // What Windows cannot hold is refused on every system: configurations travel.
      {"Plant 2 ", 105}, {"Plant.", 105}, {"CON", 105},  {"com1", 105}, {"nul.txt", 105}, {"LPT9.a.b", 105},
      {"Aux .txt", 105},
      // Text that is not what it shows: invalid UTF-8, bidirectional controls.
      {"Entr\xE9" "e", 105}, {"a\xE2\x80\xAE" "b", 105}, {"a\xE2\x81\xA6" "b", 105},
      // What a spreadsheet takes for a formula.
      {"=1+1", 105},    {"+x", 105},     {"-x", 105},    {"@SUM(A1)", 105},
  };
  for (const auto& [name, entry] : cases) {
    // A name refused for a rule it breaks says the rule on a second line.
    const Result<> refused = Create_Project(St, name);
    const Message& why = refused.Why();
    // A message with entry 0 and arguments is a composed one, and its first argument carries the
    // catalogue entry. Any other message is compared by its own entry.
    EXPECT_EQ(why.Entry() == 0 && !why.Args().empty() ? why.Args()[0].Entry() : why.Entry(), entry) << "name \"" << name << "\"";
  }
  const std::pair<const char*, const char*> rules[] = {
      {"a:b", "The character : cannot stand in a folder's name"},
      {"Plant 2 ", "A name may not end in a blank or a dot"},
      {"nul.txt", "\"nul\" is a name that Windows keeps for a device."},
      {".x", "A name may not begin with a dot"},
      {"a\tb", "A name may not hold control characters"},
      {"Halle S\xC2\x81" "d", "A name may not hold control characters"},
      {"Entr\xE9" "e", "A name must be text in UTF-8."},
      {"a\xE2\x80\xAE" "b", "A name may not hold marks that turn the order of its letters round."},
      {"=1+1", "A name may not begin with =, +, - or @, which a spreadsheet takes for a formula."},
  };
  for (const auto& [name, rule] : rules) {
    const std::string said = Text_Of(Create_Project(St, name));
    // rfind with position 0 can match only at the very start, so this tests the first line as a
    // prefix. The rule itself may stand anywhere after it.
    EXPECT_EQ(said.rfind("Error! Name project is not valid\n", 0), 0u) << said;
    EXPECT_NE(said.find(rule), std::string::npos) << said;
  }
  EXPECT_EQ(Count(), 1u);
  EXPECT_EQ(St.Name_Project, "Before");
  // Setting Name_Project by hand did not make a configuration active, and none of the refused
  // calls did so either.
  EXPECT_FALSE(St.Configuration_Active());
}

// A folder that cannot be made is no fault of the name: it is said as a write
// failure naming the folder and the system's reason, and nothing is left behind.
TEST_F(Projects_Fixture, FolderThatCannotBeMadeIsAWriteFailureNamingIt) {
  // With PROJECTS gone the new folder has no parent. Create_Project does not make the parent again
  // but fails with ENOENT.
  std::filesystem::remove_all(To_Path(St.Dir_Projects));
  const Result<> made = Create_Project(St, "Plant1");
  EXPECT_EQ(made.Kind(), Failure_Kind::Failed);
  EXPECT_EQ(made.System_Code(), ENOENT);
  // The reason is taken from strerror because its wording differs between systems.
  EXPECT_EQ(Text_Of(made), "Cannot write \"" + Project("Plant1") + "\": " + std::strerror(ENOENT));
  EXPECT_FALSE(St.Configuration_Active());
  // A refused name is input to mend, said in the catalogue's words.
  std::filesystem::create_directories(To_Path(Project("Plant1")));
  // The same name as above, now with its folder in place: the kind changes from Failed to Refused.
  const Result<> refused = Create_Project(St, "Plant1");
  EXPECT_EQ(refused.Kind(), Failure_Kind::Refused);
  EXPECT_EQ(Text_Of(refused), Message_Text(Msg_Name_Exists));
}

// Digits compare as numbers, so "Halle 2" comes before "Halle 10", where a comparison by
// characters would put "10" first. Letter case does not count either: "beta" stands between
// "Alpha" and "gamma".
TEST_F(Projects_Fixture, ListsFoldersOnlySkippingHiddenOnesAsPeopleReadNumbers) {
  for (const char* name : {"beta", "Halle 10", "Alpha", "Halle 2", "gamma", ".hidden"})
    std::filesystem::create_directory(To_Path(Project(name)));
  Write_File(Project("file.txt"), "x");
  const auto names = List_Configurations(St.Dir_Projects).Value();
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma", "Halle 2", "Halle 10"}));
  // The answer is an index into the given list, here 1 for "beta", or -1 when nothing matches.
  EXPECT_EQ(Search_Open_Conf(names, "BETA"), 1);
  EXPECT_EQ(Search_Open_Conf(names, "delta"), -1);
  // A folder that cannot be listed is an error, not an empty list, so the two can be told apart.
  const Result<std::vector<std::string>> missing = List_Configurations(Join_Path(St.Dir_Projects, "missing"));
  EXPECT_EQ(missing.Kind(), Failure_Kind::Read_Error);
  EXPECT_NE(Text_Of(missing).find("missing"), std::string::npos) << Text_Of(missing);
}

TEST_F(Projects_Fixture, ANameThatDiffersOnlyInCaseIsRefusedOnEveryPlatform) {
  for (const char* name : {"Plant1", "Halle \xC3\x9C", "\xD0\x97\xD0\xB0\xD0\xBB"})  // "Halle Ü", "Зал"
    ASSERT_TRUE(Create_Project(St, name).Ok()) << name;
  // Refused as a name that is there, saying which and that only the case differs.
  const std::pair<std::string, std::string> cases[] = {
      {"plant1", "Plant1"}, {"PLANT1", "Plant1"}, {"halle \xC3\xBC", "Halle \xC3\x9C"},
      {"\xD0\xB7\xD0\xB0\xD0\xBB", "\xD0\x97\xD0\xB0\xD0\xBB"}, {"Plant2", ""}, {"Halle U", ""},
  };
  // An empty second value marks a name that must be accepted. "Halle U" is one: U and Ü are
  // different letters, not two cases of one. The Cyrillic pair shows that case is compared beyond
  // ASCII.
  for (const auto& [name, there] : cases) {
    const Result<> made = Create_Project(St, name);
    EXPECT_EQ(made.Ok(), there.empty()) << "name \"" << name << "\"";
    if (there.empty()) continue;
    EXPECT_EQ(Text_Of(made), "Error! Name project is not valid because directory already exists\n\"" + name +
                                 "\" differs only in letter case from the configuration \"" + there +
                                 "\", which is there already: folders on Windows do not tell them apart.");
  }
  // The last name accepted stays active.
  EXPECT_EQ(St.Name_Project, "Halle U");
}

// An exact match wins wherever it stands: "plant1" gives 1 although "Plant1" at 0 matches without
// regard to case. "PLANT1" has no exact match and takes the first loose one, 0.
TEST_F(Projects_Fixture, TheExactNameIsPreferredOverACaseInsensitiveMatch) {
  const std::vector<std::string> names = {"Plant1", "plant1", "Zeta"};
  EXPECT_EQ(Search_Open_Conf(names, "plant1"), 1);
  EXPECT_EQ(Search_Open_Conf(names, "Plant1"), 0);
  EXPECT_EQ(Search_Open_Conf(names, "PLANT1"), 0);
  EXPECT_EQ(Search_Open_Conf(names, "zeta"), 2);
}

#ifndef _WIN32
// Folders made outside the program may hold characters that new names may not;
// whatever is listed can be opened and is restored at the next start.
TEST_F(Projects_Fixture, ListedNamesAreTheNamesThatOpenAndRestore) {
  for (const char* name : {"Site 10:30", "a?b", "back\\slash", "tab\tname"})
    std::filesystem::create_directory(To_Path(Project(name)));
  // The names with a backslash or a tab are left out of the list, while "a?b" is in it although
  // Create_Project would refuse it.
  EXPECT_EQ(List_Configurations(St.Dir_Projects).Value(), (std::vector<std::string>{"a?b", "Site 10:30"}));
  const std::pair<std::string, bool> cases[] = {
      {"Site 10:30", true}, {"a?b", true}, {"back\\slash", false}, {"tab\tname", false},
      {"..", false},        {"missing", false},
  };
  // St is shared by all cases, so "back\\slash", coming after "a?b", also shows that a failed
  // search clears the configuration that was active before.
  for (const auto& [name, exists] : cases) {
    EXPECT_EQ(Configuration_Exists(St, name), exists) << name;
    St.Name_Project = name;
    Find_Active_Configuration(St);
    EXPECT_EQ(St.Configuration_Active(), exists) << name;
  }
}
#else
TEST_F(Projects_Fixture, ListedNamesAreTheNamesThatOpenAndRestore) { GTEST_SKIP() << "Windows folder names cannot hold these characters"; }
#endif

TEST_F(Projects_Fixture, ARelativeProgramFolderBecomesAbsolute) {
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(To_Path(Dir.Path()));
  Comon_State st;
  Init_Folders(st, "p1");
  // The current directory belongs to the whole process. It is put back before the checks, so that
  // neither later tests nor the removal of the temporary folder meet the changed one.
  std::filesystem::current_path(before);
  EXPECT_TRUE(To_Path(st.Dir_Exe).is_absolute()) << st.Dir_Exe;
  EXPECT_EQ(st.Dir_Exe, Join_Path(Dir.Path(), "p1"));
  EXPECT_EQ(st.Dir_Master, Join_Path(st.Dir_Exe, "MASTER"));
}

// No folder "Plant1" is made here: opening sets the paths from the name alone, and an empty name
// clears them.
TEST_F(Projects_Fixture, OpenConfigurationSetsOrClearsTheActiveOne) {
  Open_Configuration(St, "Plant1");
  EXPECT_EQ(St.Dir_Project, Project("Plant1"));
  EXPECT_EQ(Active_Configuration_Name(St), "Plant1");
  EXPECT_EQ(St.File_DALI_Access, Join_Path(Project("Plant1"), "DALI_Access.xml"));
  Open_Configuration(St, "");
  EXPECT_FALSE(St.Configuration_Active());
  EXPECT_EQ(Active_Configuration_Name(St), "");
}

// A rename as a person asks it: the new name checked as a new one is, the old
// one there and not refused, nobody writing meanwhile; a refusal moves nothing.
TEST_F(Projects_Fixture, RenameRefusesWhatANewNameWouldAndAnotherWriter) {
  ASSERT_TRUE(Create_Project(St, "Alpha").Ok());
  ASSERT_TRUE(Create_Project(St, "Beta").Ok());
  // Each new name is paired with a piece of the text that only its own reason would give, so a
  // refusal for the wrong reason fails too.
  const std::pair<const char*, const char*> refused[] = {
      {"", "Name Project is not valid"},
      {"a:b", "The character : cannot stand"},
      {"=1", "formula"},
      {"beta", "Beta"},
      {"Beta", "already exists"},
  };
  for (const auto& [to, says] : refused) {
    const Result<> renamed = Rename_Project(St, "Alpha", to, 0);
    EXPECT_EQ(renamed.Kind(), Failure_Kind::Refused) << to;
    EXPECT_NE(Text_Of(renamed).find(says), std::string::npos) << to << ": " << Text_Of(renamed);
  }
  EXPECT_NE(Text_Of(Rename_Project(St, "Missing", "Gamma", 0)).find("Missing"), std::string::npos);
  {
    // The lock is on "Beta", which is neither the old nor the new name, and still stops the
    // rename. The message names the holder, here the current user. The braces end the lock before
    // the rename below, which must succeed.
    Configuration_Lock held;
    ASSERT_TRUE(Lock_Configuration(St, "Beta", held, 0).Ok());
    const Result<> renamed = Rename_Project(St, "Alpha", "Gamma", 0);
    EXPECT_FALSE(renamed.Ok());
    EXPECT_NE(Text_Of(renamed).find(Current_User_Name()), std::string::npos) << Text_Of(renamed);
  }
  EXPECT_TRUE(Configuration_Exists(St, "Alpha"));
  ASSERT_TRUE(Rename_Project(St, "Alpha", "Gamma", 0).Ok());
  EXPECT_FALSE(Configuration_Exists(St, "Alpha"));
  // The contents move along with the folder: "bin" was made under the name "Alpha".
  EXPECT_TRUE(Folder_Exists(Join_Path(Project("Gamma"), "bin")));
#ifndef _WIN32
  // A link in PROJECTS is never renamed through.
  std::filesystem::create_directory_symlink(To_Path(Project("Gamma")), To_Path(Project("Link")));
  EXPECT_EQ(Rename_Project(St, "Link", "Delta", 0).Kind(), Failure_Kind::Refused);
  EXPECT_FALSE(std::filesystem::exists(To_Path(Project("Delta"))));
#endif
}

}  // namespace
