#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "lang/Entries.h"

struct Lang_Catalogue;

// Entry N of the catalogue in use, with %1, %2 ... replaced by Args in order.
// Until a catalogue is set (and after nullptr) the built-in English applies.
std::string Message_Text(int entry, std::initializer_list<std::string_view> args = {});

// The catalogue Message_Text reads; it must outlive its use (the program's
// shared catalogue does).
void Use_Message_Catalogue(const Lang_Catalogue* cat);

// Replaces %1 ... %9 in Text by Args in order; other "%" characters stay.
std::string Fill_Placeholders(std::string_view text, std::initializer_list<std::string_view> args);
