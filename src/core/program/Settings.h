#pragma once

#include <string>

#include "core/text/Result.h"
#include "core/system/Xml_File.h"
#include "core/program/Comon_State.h"

constexpr const char* Settings_File_Name = "Tessel.xml";

// Dir_Exe + "Tessel.xml".
std::string Settings_File(const Comon_State& st);

// Sets Name_Project, Last_IP_Address, Language, the site window's layout and
// the four options from the file, each value its default when missing (so a
// file from before the site window loads). A missing file gives every default;
// so does one that cannot be read or is not well-formed, which is reported and
// marked for a backup (Keep_Settings_Backup).
Result<> Read_Settings(Comon_State& st, const std::string& file);

// The backup of a settings file that could not be read.
std::string Settings_Backup_File(const std::string& file);

// The file's bytes for the current values, elements in their fixed order.
std::string Settings_Xml(const Comon_State& st);

// Writes the settings; when Keep_Settings_Backup is set the old file is first
// moved to its backup (replacing an older one), and the flag is cleared.
Result<> Write_Settings(Comon_State& st, const std::string& file);
