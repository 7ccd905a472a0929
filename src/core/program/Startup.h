#pragma once

#include <string>
#include <vector>

#include "core/program/Comon_State.h"

// A folder of the program's own that could not be made or written at start.
struct Folder_Problem {
  std::string Folder;
  Message Reason;  // the system's
  bool Cannot_Create = true;  // else: it is there but cannot be written
};
Message Folder_Problem_Message(const Folder_Problem& p);

// Sets Dir_Exe (made absolute) and the three folders below it, creating Dir_Exe
// with its missing parents and each missing folder below it. Returns the
// folders that could not be made, and Dir_Exe or PROJECTS when they cannot be
// written; a folder that fails because its parent failed is not listed again.
// Dir_Program is the folder of the program file ("" for Dir_Exe itself).
std::vector<Folder_Problem> Init_Folders(Comon_State& st, const std::string& dir_exe,
                                         const std::string& dir_program = {});
// Only the paths of Init_Folders, for a program that reads and must not make
// folders (the command-line tool's reading commands).
void Set_Folder_Paths(Comon_State& st, const std::string& dir_exe, const std::string& dir_program = {});

// Sets the identity texts to their constants.
void Set_Identity(Comon_State& st);

// Makes the remembered configuration active when Configuration_Exists says it is
// one. Name_Project keeps its value either way.
void Find_Active_Configuration(Comon_State& st);

// File_ParGen and File_DALI_Access from Dir_Project.
void Set_Files(Comon_State& st);

// Start-up without the windows on the folder of the program file: where the
// data lives (Data_Folder.h), folders, settings, identity, catalogue, the
// remembered configuration, the file paths and Read_Back, in that order.
// Returns what the user must be told: folders that could not be made or
// written, and a settings or language file that is there but could not be read
// (the program goes on with defaults).
std::vector<Message> Run_Startup(Comon_State& st, const std::string& dir_program);

// The same two readings for a program that never writes the settings (the
// command-line tool); the messages of the files that could not be read.
std::vector<Message> Read_Settings_And_Language(Comon_State& st, bool will_keep_backup);
