#pragma once

#include <string>
#include <string_view>
#include <vector>

// Comma- or semicolon-separated text as spreadsheets write and read it.

// The fields of one record from Pos, which moves past its line end; false at
// the end of the text. Quoted fields may hold the separator, doubled quotes and
// line ends; unquoted fields lose the blanks around them.
bool Next_Csv_Record(std::string_view text, size_t& pos, char separator, std::vector<std::string>& fields);

// A field as a spreadsheet must take it: one that starts like a formula gets a
// leading apostrophe (as OWASP advises against CSV injection), one with a
// separator, quote or line end goes in quotes.
std::string Csv_Field(std::string text);
// A field as it was before Csv_Field guarded it.
std::string Csv_Unguarded(std::string field);
