#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/fleet/Plan_Check.h"
#include "core/program/Comon_State.h"
#include "core/text/Result.h"

// What became of one row when the plan was applied.
struct Row_Outcome {
  bool Ran = false;    // false: not taken, the apply stopped before it
  Result<> Error = Result<>::Success();  // its failure
  uint32_t Checksum = 0;
  bool Wrote = false;         // it changed a file of the configuration (an unchanged row writes nothing)
  bool Maps_Written = false;  // it wrote its maps file (with Maps_Dir, where the maps changed)
};

// What a row that went through did, as plan apply's table and JSON say it.
enum class Row_Status { Created, Renamed, Updated, Maps_Written, Unchanged, Already_Renamed, Count };
Row_Status Status_Of(const Plan_Target& target, const Row_Outcome& done);
// Its word in a JSON document, the same in every language ("maps written"), and its catalogue entry.
const char* Row_Status_Word(Row_Status status);
int Row_Status_Entry(Row_Status status);

// Applies checked rows: each configuration created (or renamed) or opened, its
// files written where they change, its image built and, where it is not what
// bank.bin holds, written, and with Maps_Dir its maps exported where they
// change. Rows are independent (a folder each), so a few run side by side; no
// new row is taken after the first failure. The caller holds the program
// folder's lock. What escapes a row (an exception) reaches the caller once
// every worker has ended.
// Workers 0: Default_Plan_Workers. Stop, where given and set, takes no new
// row: the rows being written finish, the rest stay not taken.
std::vector<Row_Outcome> Apply_Plan(const std::vector<Plan_Target>& targets, const Comon_State& st,
                                    const std::string& maps_dir, const Progress& progress = {}, unsigned workers = 0,
                                    const std::atomic<bool>* stop = nullptr);

// Moves the configuration Name out of the listing, never deleting it: into
// PROJECTS/.removed/"Name YYYY-MM-DD HHMMSS". The folder it went to, or why not.
Result<std::string> Remove_Configuration(const Comon_State& st, const std::string& name);
// The folder that removed configurations are kept in.
std::string Removed_Folder(const Comon_State& st);
// Those of Names that keep images loaded into their converters (their folder's
// loaded folder keeps one, Loaded_Images.h): putting such a configuration away is asked for.
std::vector<std::string> With_Loaded_Images(const Comon_State& st, const std::vector<std::string>& names);
