#pragma once

#include <string>
#include <vector>

#include "cli/Ending.h"
#include "core/fleet/Copy.h"

// ELEMENT=TEXT assignments in the form the file keeps: done, or a usage error
// naming the first that names no element one may set, with the element it
// probably meant. Their values are checked with the rest of the configuration's.
Ending Parse_Changes(const std::vector<std::string>& assignments, Par_Gen_Changes& changes);

// The elements an assignment may name, for a command's --help.
std::string Settable_Elements_Help();
