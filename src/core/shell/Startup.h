#pragma once

#include <string>
#include <vector>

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
// Returns what the user must be told: a settings or language file that is
// there but could not be read (the program goes on with defaults).
std::vector<std::string> Run_Startup(Comon_State& st, const std::string& dir_exe);

// The same two readings for a program that never writes the settings (the
// command-line tool); the messages of the files that could not be read.
std::vector<std::string> Read_Settings_And_Language(Comon_State& st, bool will_keep_backup);
