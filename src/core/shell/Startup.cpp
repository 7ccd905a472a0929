/*
 * Prepares a Comon_State for a start without windows, with one folder serving as the base for
 * data, settings and language. Run_Startup calls the steps in order, and each leaves its results
 * in st for the next. Only settings and language problems come back, as finished texts.
 */
#include "shell/Startup.h"

#include "common/Paths.h"
#include "lang/Message_Text.h"
#include "shell/Projects.h"
#include "shell/Settings.h"

void Init_Folders(Comon_State& st, const std::string& dir_exe) {
  // Absolute once: the update tool resolves the paths it is handed from its own folder.
  st.Dir_Exe = Absolute_Folder(dir_exe);
  // Each path is stored whether or not its folder could be made, so later steps have a path to
  // work with.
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
  // Emptied before the check, so a name without a configuration ends with no active folder.
  st.Dir_Project.clear();
  if (Configuration_Exists(st, st.Name_Project)) st.Dir_Project = Join_Path(st.Dir_Projects, st.Name_Project);
}

// The paths are built from Dir_Project as it is now; call this again after it changes.
void Set_Files(Comon_State& st) {
  st.File_ParGen = Join_Path(st.Dir_Project, "ParGen.xml");
  st.File_DALI_Access = Join_Path(st.Dir_Project, "DALI_Access.xml");
}

std::vector<std::string> Read_Settings_And_Language(Comon_State& st, bool will_keep_backup) {
  std::vector<std::string> problems;
  const std::string file = Settings_File(st);
  const Result settings = Read_Settings(st, file);
  // The line naming the ".bak" file is added only for a caller that will save settings, since
  // Write_Settings is what makes that backup.
  if (settings.Failed())
    problems.push_back(will_keep_backup
                           ? settings.Message() + "\n" + Message_Text(Msg_Settings_Unreadable, {Settings_Backup_File(file)})
                           : settings.Message());
  Set_Identity(st);
  const Result language = Set_Language(st.SL_Lang, st.Dir_Language, st.Language);
  if (!language.Ok()) problems.push_back(language.Message());
  return problems;
}

std::vector<std::string> Run_Startup(Comon_State& st, const std::string& dir_exe) {
  // The built-in texts from the start: messages of the settings file need them.
  Load_Default_Language(st.SL_Lang);
  // Must come before the settings are read, because their path is built on Dir_Exe.
  Init_Folders(st, dir_exe);
  st.Name_Project.clear();
  std::vector<std::string> problems = Read_Settings_And_Language(st, true);
  Find_Active_Configuration(st);
  Set_Files(st);
  st.Read_Back = true;
  return problems;
}
