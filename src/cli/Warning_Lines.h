#pragma once

#include <vector>

#include "cli/Json_Output.h"
#include "core/params/Check_Parameters.h"

// Warnings about values that were saved all the same: on stderr, each after
// "warning: ", or as the list a command's JSON document holds.
void Say_Warnings(const std::vector<Parameter_Warning>& warnings);
Json_Value Json_Warnings(const std::vector<Parameter_Warning>& warnings);
