#pragma once

#include <string>

#include "cli/Ending.h"

// Text into Out_File (atomically, naming the file on stdout), or onto stdout when none is given.
Ending Write_Output(const std::string& out_file, const std::string& text);
