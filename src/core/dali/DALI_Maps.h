#pragma once

#include <string>

#include "core/text/Result.h"
#include "core/dali/DALI_Access.h"
#include "core/text/Entries.h"

// Appends ".csv" unless the chosen name has that extension (Has_Extension: any case, blanks around it).
std::string DALI_Maps_File_Name(const std::string& chosen);

// The export's text (UTF-8): the header line, then one line per selected
// device giving its grid row and the byte numbers of its record; CR LF after every line.
std::string DALI_Maps_Text(const DALI_Selection& selection, const std::string& header);

// Writes the text in Windows-1252, replacing the file as a whole.
Result<> Write_DALI_Maps(const std::string& file, const DALI_Selection& selection, const std::string& header);
// The same, only where the file does not hold that text already: whether it wrote.
Result<bool> Update_DALI_Maps(const std::string& file, const DALI_Selection& selection, const std::string& header);
