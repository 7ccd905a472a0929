#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/text/Result.h"

// A site sheet as spreadsheets really write it, and what they do to its cells.

// The sheet's text, decoded: UTF-8 (with or without its mark), UTF-16 with its
// mark (Excel's "Unicode Text"), or Windows-1252; and its separator (the first
// of comma, semicolon and tab in the header, or what a first line "sep=;"
// says, a line Excel reads and does not show as a row).
struct Sheet_Text {
  std::string Text;
  char Separator = ',';
};
// Refused, saying how to save it instead: a spreadsheet's own file (.xlsx,
// .ods, .xls, known by their first bytes), UTF-8 mixed with Windows-1252, and
// text that decodes to C1 control characters (another code page, such as
// Excel's "CSV (MS-DOS)").
Result<Sheet_Text> Decode_Sheet(std::string_view bytes);

// The numbers a spreadsheet may read Name as (3,5 and 3.5 and 1.000 in the
// locales that group thousands with dots); none when it reads it as text.
std::vector<double> Numbers_Read_From(const std::string& name);

// A device list that a spreadsheet read as a decimal number and wrote back:
// comma-parted items out of ascending order ("3,10" as 3,1), or exactly two
// numbers joined by one comma, which a German sheet writes for a typed 0,20.
bool Looks_Like_A_Read_Number(const std::string& list);
bool Two_Numbers_With_A_Comma(const std::string& list);

// The name among Known that Header probably meant (a letter or two off), or "".
std::string Probably_Meant(const std::string& header, const std::vector<std::string>& known);
