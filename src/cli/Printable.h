#pragma once

#include <string>

// A value as one line of text, as Printable (text/Str_Util.h) shows it, with
// each backslash doubled so that the value reads back unambiguously.
std::string Printable_Value(const std::string& value);
