#pragma once

#include <string>

#include "shell/UComon.h"

// Sets Dir_Exe (made absolute) and the three folders below it, creating each missing one
// (one level); a folder that cannot be created is not reported.
void Init_Folders(Comon_State& st, const std::string& dir_exe);

// Sets the identity texts to their constants.
void Set_Identity(Comon_State& st);

// Makes the remembered configuration active when Configuration_Exists says it is
// one. Name_Project keeps its value either way.
void Find_Active_Configuration(Comon_State& st);

// File_ParGen and File_DALI_Access from Dir_Project.
void Set_Files(Comon_State& st);

// Start-up without the windows: folders, settings, identity, catalogue, the
// remembered configuration, the file paths and Read_Back, in that order.
void Run_Startup(Comon_State& st, const std::string& dir_exe);
