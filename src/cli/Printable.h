#pragma once

#include <cstddef>
#include <string>

// A value as one line of text, as Printable (text/Str_Util.h) shows it, with
// each backslash doubled so that the value reads back unambiguously.
std::string Printable_Value(const std::string& value);

// Text padded to Width columns as a terminal shows them (ä and € take one), and
// at least one blank after it: a column of a table.
std::string Padded(const std::string& text, size_t width);
