/*
 * Checks how configurations are created, listed and opened as folders below PROJECTS. The fixture
 * prepares a fresh program folder for each test; the tests then compare return codes, the entries
 * on disk and the active configuration held in St.
 */
#include "shell/Projects.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "shell/Startup.h"
#include "support/Temp_Dir.h"

namespace {

struct Projects_Fixture : ::testing::Test {
  Temp_Dir Dir;
  Comon_State St;
  // Has to come before Project() and Count(), since both build on St.Dir_Projects.
  void SetUp() override { Init_Folders(St, Dir.Path()); }
  std::string Project(const std::string& name) const { return Join_Path(St.Dir_Projects, name); }
  size_t Count() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(To_Path(St.Dir_Projects))) ++n;
    return n;
  }
};

TEST_F(Projects_Fixture, CreatesTheFolderWithBinAndMakesItActive) {
  // Blanks at both ends are part of the name: folder, state and file paths keep them untrimmed.
  EXPECT_EQ(Create_Project(St, " Plant 1 "), 0);
  EXPECT_TRUE(Folder_Exists(Join_Path(Project(" Plant 1 "), "bin")));
  EXPECT_EQ(St.Name_Project, " Plant 1 ");
  EXPECT_EQ(St.Dir_Project, Project(" Plant 1 "));
  EXPECT_EQ(St.File_ParGen, Join_Path(Project(" Plant 1 "), "ParGen.xml"));
}

TEST_F(Projects_Fixture, RefusedNamesCreateNothingAndChangeNothing) {
  // This folder serves twice: it makes "Plant1" a duplicate, and it is the one entry Count() must
  // still find after the refusals.
  std::filesystem::create_directory(To_Path(Project("Plant1")));
  St.Name_Project = "Before";
  // An empty name gives 107, a taken one 106, and separators, wildcards, control characters and
  // dot names give 105.
  const std::pair<std::string, int> cases[] = {
      {"", 107},        {"Plant1", 106}, {"a:b", 105},   {"a?b", 105},  {"a/b", 105},  {"a\\b", 105},
      {"a<b", 105},     {"a>b", 105},    {"a\"b", 105},  {"a|b", 105},  {"a*b", 105},  {"a\tb", 105},
      {"..", 105},      {".", 105},      {"../x", 105},
  };
  for (const auto& [name, entry] : cases) EXPECT_EQ(Create_Project(St, name), entry) << "name \"" << name << "\"";
  EXPECT_EQ(Count(), 1u);
  EXPECT_EQ(St.Name_Project, "Before");
  EXPECT_FALSE(St.Configuration_Active());
}

TEST_F(Projects_Fixture, MissingProjectsFolderRefusesWith105) {
  std::filesystem::remove_all(To_Path(St.Dir_Projects));
  EXPECT_EQ(Create_Project(St, "Plant1"), 105);
}

TEST_F(Projects_Fixture, ListsFoldersOnlySkippingHiddenOnes) {
  for (const char* name : {"beta", "Alpha", "gamma", ".hidden"}) std::filesystem::create_directory(To_Path(Project(name)));
  Write_File(Project("file.txt"), "x");
  const auto names = List_Configurations(St.Dir_Projects);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  // The search ignores case and returns a zero-based index: "BETA" finds "beta" at 1 in Alpha,
  // beta, gamma; no match gives -1.
  EXPECT_EQ(Search_Open_Conf(names, "BETA"), 1);
  EXPECT_EQ(Search_Open_Conf(names, "delta"), -1);
  EXPECT_TRUE(List_Configurations(Join_Path(St.Dir_Projects, "missing")).empty());
}

TEST_F(Projects_Fixture, OpenConfigurationSetsOrClearsTheActiveOne) {
  // No Plant1 folder was made here: opening sets the name and paths without needing the folder on
  // disk.
  Open_Configuration(St, "Plant1");
  EXPECT_EQ(St.Dir_Project, Project("Plant1"));
  EXPECT_EQ(Active_Configuration_Name(St), "Plant1");
  EXPECT_EQ(St.File_DALI_Access, Join_Path(Project("Plant1"), "DALI_Access.xml"));
  Open_Configuration(St, "");
  EXPECT_FALSE(St.Configuration_Active());
  EXPECT_EQ(Active_Configuration_Name(St), "");
}

}  // namespace
