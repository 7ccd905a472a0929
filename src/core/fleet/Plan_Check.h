#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/fleet/Plan.h"
#include "core/program/Comon_State.h"
#include "core/params/Check_Parameters.h"
#include "core/system/Parallel_Work.h"
#include "core/text/Result.h"

// What one row asks of its configuration, checked as the editor and the DALI
// window check (their messages, after "row N, column C: ").
struct Plan_Target {
  std::string Name;               // the configuration the row is applied to
  std::string Rename_To;          // its new name, or ""
  // The row's Name where the row was applied before: that name is gone, and
  // Name is its Rename_To, which holds the row's values already ("" otherwise).
  std::string Renamed_From;
  int Row = 0;                    // its row's number
  bool Exists = false;            // a configuration of that name is there already
  Par_Gen_Texts Before;           // as the editor shows it now (defaults for a new one)
  Par_Gen_Texts After;            // with the row's values
  DALI_Selection Selection_Before{};
  DALI_Selection Selection_After{};
  bool Changes_Selection = false;
  bool Has_Par_Gen = false;       // ParGen.xml is there: a row writes it where not
  std::vector<Parameter_Warning> Warnings;  // what its values would leave unreachable (it applies all the same)

  bool Changes_Parameters() const { return !Has_Par_Gen || Before.Text != After.Text; }
  bool Changes_Anything() const { return !Exists || !Rename_To.empty() || Changes_Parameters() || Changes_Selection; }
  // The configuration's name once the row is applied.
  const std::string& Final_Name() const { return Rename_To.empty() ? Name : Rename_To; }
};

// How many rows a plan's check reads and its apply writes side by side: a few
// a core, as a row mostly waits for the disk, within bounds.
unsigned Default_Plan_Workers();

// Every row checked against the configurations in St's PROJECTS; the whole plan
// is refused at the first fault (a bad value, the same name twice, an address
// the row introduces that another configuration has). The configurations'
// files are read by Default_Plan_Workers side by side; Progress counts them. A
// row whose Name is gone and whose Rename_To is there with the row's values was
// applied before: it is already renamed, and changes nothing; with other values
// it is refused, saying which.
Result<std::vector<Plan_Target>> Check_Plan(const Plan& plan, const Comon_State& st, const Progress& progress = {});

// A refusal at its row and column (Count: the row as a whole, or the plan's when Row is 0).
struct Plan_Refusal {
  int Row = 0;
  Plan_Column Column = Plan_Column::Count;
  Message Why;  // after "row N, column C: "
};
// Every row checked as Check_Plan checks it, going on past a refused one (a
// row after it is checked against the rows before as far as they were
// checked: one refused for its cells takes no address): a target for each
// row (a refused one's as far as it was read) and every refusal in the rows'
// order. Listing: the folder could not be listed (then nothing else is said).
struct Plan_Check_Report {
  std::vector<Plan_Target> Targets;
  std::vector<Plan_Refusal> Refusals;
  Result<> Listing = Result<>::Success();
};
Plan_Check_Report Check_Plan_Rows(const Plan& plan, const Comon_State& st, const Progress& progress = {});

// The configurations of St's PROJECTS that no row names (by Name): what
// --remove-missing removes.
Result<std::vector<std::string>> Not_In_Plan(const std::vector<Plan_Target>& targets, const Comon_State& st);

// What can be known before anything is written: every folder the plan writes in
// (PROJECTS, or the nearest folder above it that exists; each configuration's
// folder and bin; Maps_Dir when given) takes a new file, and no file it
// replaces is read-only. The first problem, naming its row where it has one.
// Make_Nothing (a dry run) asks the system for each folder's rights instead of
// making a file in it (Folder_Writable_Asked).
Result<> Check_Plan_Writable(const std::vector<Plan_Target>& targets, const Comon_State& st, const std::string& maps_dir,
                             bool make_nothing = false);
