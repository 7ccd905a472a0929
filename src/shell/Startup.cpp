/*
 * Fills the shared state at start-up, each step reading what an earlier one stored: the settings
 * path needs Dir_Exe, the catalogue needs Dir_Language and the Language setting, and the two file
 * paths need Dir_Project. Run_Startup calls the other functions in that order.
 */
#include "shell/Startup.h"

#include "common/Paths.h"
#include "shell/Projects.h"
#include "shell/Settings.h"

void Init_Folders(Comon_State& st, const std::string& dir_exe) {
  // Absolute once: the update tool resolves the paths it is handed from its own folder.
  st.Dir_Exe = Absolute_Folder(dir_exe);
  st.Dir_Master = Join_Path(st.Dir_Exe, "MASTER");
  Create_Folder(st.Dir_Master);
  st.Dir_Projects = Join_Path(st.Dir_Exe, "PROJECTS");
  Create_Folder(st.Dir_Projects);
  st.Dir_Language = Join_Path(st.Dir_Exe, "LANGUAGE");
  Create_Folder(st.Dir_Language);
}

void Set_Identity(Comon_State& st) {
  st.Title_SW = Const_Title_SW;
  st.Code_SW = Const_Code_SW;
  st.Desc_SW = Const_Desc_SW;
}

void Find_Active_Configuration(Comon_State& st) {
  // Emptied first, so a remembered name that is no longer a configuration leaves no folder active
  // instead of an earlier one.
  st.Dir_Project.clear();
  if (Configuration_Exists(st, st.Name_Project)) st.Dir_Project = Join_Path(st.Dir_Projects, st.Name_Project);
}

void Set_Files(Comon_State& st) {
  st.File_ParGen = Join_Path(st.Dir_Project, "ParGen.xml");
  st.File_DALI_Access = Join_Path(st.Dir_Project, "DALI_Access.xml");
}

void Run_Startup(Comon_State& st, const std::string& dir_exe) {
  st.SL_Lang = Lang_Catalogue{};
  Init_Folders(st, dir_exe);
  st.Name_Project.clear();
  Read_Settings(st, Settings_File(st));
  Set_Identity(st);
  Set_Language(st.SL_Lang, st.Dir_Language, st.Language);
  Find_Active_Configuration(st);
  Set_Files(st);
  st.Read_Back = true;
}
