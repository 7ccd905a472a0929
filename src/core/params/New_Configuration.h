#pragma once

#include <string>

#include "core/program/Comon_State.h"
#include "core/program/Projects.h"
#include "core/text/Result.h"

// Creates the configuration Name (Create_Project) and writes its ParGen.xml
// with the values the parameters window shows for it, so that the image built
// at once is the one the window shows, and the windows and the command-line
// tool make the same configuration. The configuration is locked while it is
// written (waiting up to Lock_Wait_Ms for another writer). A file that cannot be
// written is a failure naming it, and the new folder goes again; on any failure
// the state is unchanged.
Result<> Create_New_Configuration(Comon_State& st, const std::string& name, int lock_wait_ms = Lock_Wait_Ms);
