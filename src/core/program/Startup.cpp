/*
 * Takes a Comon_State through a start without windows, from the program's folder to paths,
 * folders, settings, language and the remembered configuration. Run_Startup drives the other
 * functions, which pass their results on through st, so the order matters: the settings path is
 * built on Dir_Exe, the language choice comes from the settings, and the configuration check needs
 * Name_Project. Problems do not end the start; they are gathered and returned as messages.
 */
#include "core/program/Startup.h"

#include "core/system/Checked_Folder.h"
#include "core/system/Paths.h"
#include "core/program/Data_Folder.h"
#include "core/program/Projects.h"
#include "core/program/Settings.h"

Message Folder_Problem_Message(const Folder_Problem& p) {
  return Message(p.Cannot_Create ? Msg_Cannot_Create_Folder : Msg_Cannot_Write_Folder, {p.Folder, p.Reason});
}

void Set_Folder_Paths(Comon_State& st, const std::string& dir_exe, const std::string& dir_program) {
  // Absolute once: the update tool resolves the paths it is handed from its own folder.
  st.Dir_Exe = Absolute_Folder(dir_exe);
  // An empty dir_program takes the Dir_Exe made absolute just above, so this line must stay after
  // it.
  st.Dir_Program = dir_program.empty() ? st.Dir_Exe : Absolute_Folder(dir_program);
  st.Dir_Master = Join_Path(st.Dir_Exe, "MASTER");
  st.Dir_Projects = Join_Path(st.Dir_Exe, "PROJECTS");
  st.Dir_Language = Join_Path(st.Dir_Exe, "LANGUAGE");
  // Other users of a team may write in it: nothing below it is followed.
  Guard_Folder(st.Dir_Projects);
}

std::vector<Folder_Problem> Init_Folders(Comon_State& st, const std::string& dir_exe, const std::string& dir_program) {
  Set_Folder_Paths(st, dir_exe, dir_program);

  std::vector<Folder_Problem> problems;
  // Without Dir_Exe the three folders below it would fail for the same reason, so the list ends
  // with this one entry.
  if (const Result<> made = Create_Folders(st.Dir_Exe); !made.Ok()) {
    problems.push_back({st.Dir_Exe, made.Why(), true});
    return problems;
  }
  if (const Result<> probed = Folder_Writable(st.Dir_Exe); !probed.Ok())
    problems.push_back({st.Dir_Exe, probed.Why(), false});
  // At this point the list can hold only the failed probe of Dir_Exe, so an empty list means it
  // can be written.
  const bool root_writable = problems.empty();
  for (const std::string* dir : {&st.Dir_Master, &st.Dir_Projects, &st.Dir_Language}) {
    if (Folder_Exists(*dir)) continue;
    // Creation is tried even when Dir_Exe is not writable; only the report is held back. With a
    // read-only Dir_Exe that lacks MASTER and LANGUAGE, the caller gets one problem, not three.
    if (const Result<> made = Create_Folders(*dir); !made.Ok() && root_writable)
      problems.push_back({*dir, made.Why(), true});
  }
  // A PROJECTS folder that could not be made is already listed, so only an existing one is probed.
  if (root_writable && Folder_Exists(st.Dir_Projects))
    if (const Result<> probed = Folder_Writable(st.Dir_Projects); !probed.Ok())
      problems.push_back({st.Dir_Projects, probed.Why(), false});
  return problems;
}

void Set_Identity(Comon_State& st) {
  st.Title_SW = Const_Title_SW;
  st.Code_SW = Const_Code_SW;
  st.Desc_SW = Const_Desc_SW;
}

void Find_Active_Configuration(Comon_State& st) {
  // Cleared first, so a remembered name that is no longer a configuration leaves no earlier folder
  // active.
  st.Dir_Project.clear();
  if (Configuration_Exists(st, st.Name_Project)) st.Dir_Project = Join_Path(st.Dir_Projects, st.Name_Project);
}

void Set_Files(Comon_State& st) {
  st.File_ParGen = Join_Path(st.Dir_Project, "ParGen.xml");
  st.File_DALI_Access = Join_Path(st.Dir_Project, "DALI_Access.xml");
}

std::vector<Message> Read_Settings_And_Language(Comon_State& st, bool will_keep_backup) {
  std::vector<Message> problems;
  const std::string file = Settings_File(st);
  // Even a failed read fills st with defaults, so Language below has a value either way.
  const Result<> settings = Read_Settings(st, file);
  if (settings.Failed())
    problems.push_back(will_keep_backup ? Message::Joined("%1\n%2", {settings.Why(), Message(Msg_Settings_Unreadable,
                                                                                             {Settings_Backup_File(file)})})
                                        : settings.Why());
  Set_Identity(st);
  // Language_Dirs looks at Installed and Dir_Program, so both must be set before this call.
  const Result<> language = Set_Language(st.SL_Lang, st.Language_Dirs(), st.Language);
  if (!language.Ok()) problems.push_back(language.Why());
  return problems;
}

std::vector<Message> Run_Startup(Comon_State& st, const std::string& dir_program) {
  // The built-in texts from the start: messages of the settings file need them.
  Load_Default_Language(st.SL_Lang);
  const Data_Location where = Locate_Data(dir_program);
  // The programs stop before this when an installed copy has no data folder
  // (Locate_Data); the program folder is never the fallback.
  st.Installed = where.Installed;
  // The data folder becomes Dir_Exe here, while the program's own folder goes to Dir_Program.
  const std::vector<Folder_Problem> folders = Init_Folders(st, where.Dir_Data, dir_program);
  st.Name_Project.clear();
  const std::vector<Message> files = Read_Settings_And_Language(st, true);
  std::vector<Message> told;
  for (const Folder_Problem& p : folders) told.push_back(Folder_Problem_Message(p));
  told.insert(told.end(), files.begin(), files.end());
  Find_Active_Configuration(st);
  Set_Files(st);
  st.Read_Back = true;
  return told;
}
