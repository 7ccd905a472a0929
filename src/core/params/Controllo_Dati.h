#pragma once

#include <string>

#include "params/Par_Gen.h"

// Checks the editor's fields in their fixed order and returns the catalogue
// entry of the first that fails, or 0 when all pass. The gateway bytes are
// checked only when the gateway is enabled.
int Controllo_Dati(const Par_Gen_Texts& fields, bool gateway_enabled);

// The first thing wrong with a parameter set: the catalogue entry of its message
// and the field it is about (its element name fills the entry's %1, where it has one).
struct Parameter_Refusal {
  int Entry = 0;  // 0: nothing wrong
  int Field = -1;
  explicit operator bool() const { return Entry != 0; }
};

// The one check of a parameter set, wherever its values come from: the editor,
// the command-line tool's set and copy, a plan's row, a file about to become an
// image. A text the file cannot store, a flag other than 0 or 1, a bit rate
// other than a position of its list, then Controllo_Dati's checks with the
// gateway bytes counted when the flag is 1.
Parameter_Refusal Check_Parameters(const Par_Gen_Texts& values);
std::string Parameter_Refusal_Text(const Parameter_Refusal& refusal);

// A value as a person types it (ELEMENT=TEXT, a plan's cell) in the form the
// file keeps: the bit rate may be given by its name, in any case.
std::string Stored_Value(int field, const std::string& typed);
