#pragma once

#include "core/text/Result.h"

#include <string>

// An installer puts this empty file beside the program. A copy without it is
// portable and keeps everything beside the program; an installed copy keeps
// the same layout in the user's own data folder and never writes into the
// program folder, which its user usually may not write.
extern const char* const Installed_Marker;

struct Data_Location {
  std::string Dir_Program;  // folder of the program file
  // Root of MASTER, PROJECTS, LANGUAGE, the settings and the update tool's
  // files: the program folder, or the user's data folder; "" when an installed
  // copy cannot name one (Why says why).
  std::string Dir_Data;
  bool Installed = false;
  Message Why;
};

// The one place that decides where a copy keeps its data.
Data_Location Locate_Data(const std::string& dir_program);

// The user's data folder for this program: ${XDG_DATA_HOME:-$HOME/.local/share}/cx40215
// on Linux, the known folder LocalAppData + \CX40215 on Windows; or why it cannot be named.
Result<std::string> User_Data_Folder();

#ifndef _WIN32
// This user's own folder for the short-lived files of this program:
// $XDG_RUNTIME_DIR/cx40215 (the session's folder, which only its user may
// enter), else ${XDG_CACHE_HOME:-$HOME/.cache}/cx40215; or why it cannot be named.
Result<std::string> User_Runtime_Folder();
#endif
