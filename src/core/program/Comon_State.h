#pragma once

#include <string>
#include <vector>

#include "core/lang/Lang.h"
#include "core/program/Identity.h"


// Every value the windows share. The windows read and write one global instance
// (ui/shell/UComon.h); core functions take a state as a parameter, so the
// command-line tool and the tests build their own.
struct Comon_State {
  // The root of the program's files: the program folder for a portable copy,
  // the user's data folder for an installed one (Data_Folder.h).
  std::string Dir_Exe;
  // The folder of the program file, where an installed copy's own languages,
  // the toolkit's translations and an administrator's update tool lie.
  std::string Dir_Program;
  bool Installed = false;
  std::string Dir_Master;
  std::string Dir_Projects;
  std::string Dir_Language;

  std::string Name_Project;
  std::string Dir_Project;  // a configuration is active exactly when this is not empty
  std::string File_ParGen;
  std::string File_DALI_Access;

  std::string Title_SW;
  std::string Code_SW;
  std::string Desc_SW;

  std::string Last_IP_Address = Default_IP_Address;
  int Update_Option = 0;
  bool Read_Back = true;
  std::string Language = Default_Language;
  bool En_Internet = false;
  bool En_Update = false;
  bool En_Jump_Field = false;
  bool En_Auto_Size = false;
  // The site window as last left: its columns (the header's state, base64) and its size ("960x560").
  std::string Site_Columns;
  std::string Site_Size;
  // The site and the engineer of the last record made in the window, offered for the next one.
  std::string Report_Site;
  std::string Report_Engineer;

  Lang_Catalogue SL_Lang;

  // The settings file was there but could not be read: the next save keeps it
  // as a backup instead of replacing it.
  bool Keep_Settings_Backup = false;

  // The folders a language is looked for in, the user's own first.
  std::vector<std::string> Language_Dirs() const;

  bool Configuration_Active() const { return !Dir_Project.empty(); }
};
