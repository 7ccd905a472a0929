/*
 * Runs Run_Startup on a temporary folder and checks both the folders on disk and the fields it
 * leaves in a Comon_State. Tests that need a remembered setting put it into the state, save it
 * with Write_Settings to Tessel.xml, and then start up in the same folder.
 */
#include "core/program/Startup.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/program/Settings.h"
#include "support/Temp_Dir.h"

namespace {

// The folder is empty and the state untouched, so the values checked here are defaults, not
// settings read from a file.
TEST(Startup, EmptyProgramFolder) {
  Temp_Dir dir;
  Comon_State st;
  Run_Startup(st, dir.Path());
  EXPECT_TRUE(Folder_Exists(dir.File("MASTER")));
  EXPECT_TRUE(Folder_Exists(dir.File("PROJECTS")));
  EXPECT_TRUE(Folder_Exists(dir.File("LANGUAGE")));
  EXPECT_EQ(st.Dir_Projects, dir.File("PROJECTS"));
  EXPECT_FALSE(st.Configuration_Active());
  EXPECT_EQ(st.Last_IP_Address, "192.168.2.205");
  EXPECT_EQ(st.Language, "English");
  EXPECT_TRUE(st.Read_Back);
  EXPECT_EQ(st.Code_SW, "CX40215");
  EXPECT_EQ(st.Title_SW, "TarvexNet - Configurator CX40215 - DALI / DeviceNet Slave ");
  EXPECT_EQ(st.SL_Lang.Text(15), "New Configuration");
  EXPECT_FALSE(File_Exists(dir.File("Tessel.xml")));  // only written at close
}

TEST(Startup, ExistingFoldersKeepTheirContents) {
  Temp_Dir dir;
  std::filesystem::create_directories(To_Path(Join_Path(dir.File("PROJECTS"), "Plant1")));
  std::filesystem::create_directories(To_Path(dir.File("MASTER")));
  Write_File(Join_Path(dir.File("MASTER"), "Img40215.sim"), "fw");
  Comon_State st;
  Run_Startup(st, dir.Path());
  EXPECT_EQ(Read_File(Join_Path(dir.File("MASTER"), "Img40215.sim")), "fw");
  EXPECT_TRUE(Folder_Exists(Join_Path(dir.File("PROJECTS"), "Plant1")));
}

TEST(Startup, RememberedConfiguration) {
  Temp_Dir dir;
  Comon_State st;
  // No startup has run on this state yet, so Dir_Exe is filled by hand before the settings are
  // written.
  st.Dir_Exe = dir.Path();
  std::filesystem::create_directories(To_Path(Join_Path(dir.File("PROJECTS"), "Plant1")));

  st.Name_Project = "Plant1";
  ASSERT_TRUE(Write_Settings(st, dir.File("Tessel.xml")).Ok());
  Run_Startup(st, dir.Path());
  // The remembered name is joined to PROJECTS, and the file paths hang below the result: Plant1
  // gives PROJECTS/Plant1/ParGen.xml.
  EXPECT_EQ(st.Dir_Project, Join_Path(dir.File("PROJECTS"), "Plant1"));
  EXPECT_EQ(st.File_ParGen, Join_Path(st.Dir_Project, "ParGen.xml"));
  EXPECT_EQ(st.File_DALI_Access, Join_Path(st.Dir_Project, "DALI_Access.xml"));

  // Its folder is gone: nothing active, but the name is kept for the next save.
  std::filesystem::remove_all(To_Path(Join_Path(dir.File("PROJECTS"), "Plant1")));
  Run_Startup(st, dir.Path());
  EXPECT_FALSE(st.Configuration_Active());
  EXPECT_EQ(st.Name_Project, "Plant1");

  // A remembered name that steps outside PROJECTS is treated as missing.
  for (const char* name : {"..", "../PROJECTS", "."}) {
    // Each of these names leads to a folder that exists, so a bare existence test would accept it:
    // ".." is the program folder, "." and "../PROJECTS" are PROJECTS itself.
    st.Name_Project = name;
    ASSERT_TRUE(Write_Settings(st, dir.File("Tessel.xml")).Ok());
    Run_Startup(st, dir.Path());
    EXPECT_FALSE(st.Configuration_Active()) << name;
    EXPECT_EQ(st.Name_Project, name);
  }
}

TEST(Startup, UnknownLanguageFallsBackToEnglishAndIsStoredSo) {
  Temp_Dir dir;
  Comon_State st;
  st.Dir_Exe = dir.Path();
  st.Language = "Klingon";
  ASSERT_TRUE(Write_Settings(st, dir.File("Tessel.xml")).Ok());
  Run_Startup(st, dir.Path());
  EXPECT_EQ(st.Language, "English");
  EXPECT_NE(Settings_Xml(st).find("<language>English</language>"), std::string::npos);
}

}  // namespace
