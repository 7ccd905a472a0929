#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/text/Entries.h"
#include "core/text/Message.h"
#include "core/text/Result.h"

struct Lang_Catalogue;

// Entry N of the catalogue in use, with %1, %2 ... replaced by Args in order.
// Until a catalogue is set (and after nullptr) the built-in English applies.
std::string Message_Text(int entry, std::initializer_list<std::string_view> args = {});

// A message in the words of the catalogue in use (each argument too).
std::string Text_Of(const Message& message);
// A result's failure in those words; "" for a success or a missing file.
std::string Text_Of(const Outcome& result);

// The catalogue Message_Text and Text_Of read: the edge (the windows, the
// command-line tool) sets it once the user's language is loaded. It must
// outlive its use (the program's shared catalogue does).
void Use_Message_Catalogue(const Lang_Catalogue* cat);
