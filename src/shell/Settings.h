#pragma once

#include <string>

#include "common/Result.h"
#include "shell/UComon.h"

constexpr const char* Settings_File_Name = "Tessel.xml";

// Dir_Exe + "Tessel.xml".
std::string Settings_File(const Comon_State& st);

// Sets Name_Project, Last_IP_Address, Language and the four options from the
// file, each value its default when missing. A missing or malformed file gives
// every default; nothing is reported.
void Read_Settings(Comon_State& st, const std::string& file);

// The file's bytes for the current values, elements in their fixed order.
std::string Settings_Xml(const Comon_State& st);

Op_Result Write_Settings(const Comon_State& st, const std::string& file);
