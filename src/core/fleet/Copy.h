#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/text/Result.h"
#include "core/params/Check_Parameters.h"
#include "core/params/Par_Gen.h"
#include "core/program/Comon_State.h"

// Changes to a parameter set: a field and its text as the file keeps it.
using Par_Gen_Changes = std::vector<std::pair<int, std::string>>;

// The open configuration's parameters as its image gets them, with Changes
// made and checked as the editor checks them: Refused by the check, or a file
// that could not be read.
Result<Par_Gen_Texts> Change_Parameters(const Comon_State& st, const Par_Gen_Changes& changes);

// A new configuration Dst with Src's files as they are (not its image), then
// Changes as set makes them: the new configuration's folder, or why not (a name
// or a value Refused, else a file that could not be read or written).
// Everything is read and checked before the new folder is made, so a refusal
// leaves nothing behind; the new configuration is locked while its files are
// written. St ends with Dst active.
Result<std::string> Copy_Configuration(Comon_State& st, const std::string& src, const std::string& dst,
                                       const Par_Gen_Changes& changes, int lock_wait_ms);
