#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/params/Check_Parameters.h"


// The address a configuration's converter gets from its ParGen.xml, as its
// image does (the image's own where the file or an element is missing); nothing
// for a file that cannot be read.
std::optional<uint32_t> Image_Address(const std::string& file_par_gen);

// The configurations in Dir_Projects, other than Except, whose converter gets
// Address (one reading of each ParGen.xml; a file that cannot be read counts for none).
std::vector<std::string> Configurations_With_Address(const std::string& dir_projects, uint32_t address,
                                                     const std::string& except);

// The warning that Others' converters get Address too (Others not empty).
Parameter_Warning Shared_Address_Warning(uint32_t address, const std::vector<std::string>& others);

// What a parameter set is warned of before it is saved: Address_Warnings, and
// the other configurations in Dir_Projects (but Name) whose converter gets the
// same address.
std::vector<Parameter_Warning> Parameter_Warnings(const Par_Gen_Texts& values, const std::string& dir_projects,
                                                  const std::string& name);
