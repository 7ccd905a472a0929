#pragma once

#include <string>

#include "params/Par_Gen.h"
#include "text/Result.h"

// Checks the editor's fields in their fixed order: Refused with the catalogue
// entry of the first that fails. The gateway bytes are checked only when the
// gateway is enabled.
Result<> Controllo_Dati(const Par_Gen_Texts& fields, bool gateway_enabled);

// The one check of a parameter set, wherever its values come from: the editor,
// the command-line tool's set and copy, a plan's row, a file about to become an
// image. A text the file cannot store, a flag other than 0 or 1, a bit rate
// other than a position of its list, then Controllo_Dati's checks with the
// gateway bytes counted when the flag is 1. The first thing wrong is Refused:
// the entry of its message, with the element's name as its first argument
// (which fills the entry's %1, where it has one).
Result<> Check_Parameters(const Par_Gen_Texts& values);
// The field a refusal of Check_Parameters is about.
int Refused_Field(const Outcome& refused);

// A value as a person types it (ELEMENT=TEXT, a plan's cell) in the form the
// file keeps: the bit rate may be given by its name, in any case.
std::string Stored_Value(int field, const std::string& typed);
