#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dali/DALI_Access.h"
#include "core/params/Check_Parameters.h"
#include "core/params/Par_Gen.h"
#include "core/program/Comon_State.h"
#include "core/text/Result.h"

// A site plan: one row per converter, as a spreadsheet writes it (Sheet.h: its
// encodings, separators and the "sep=" line). The header names the columns in
// any order and letter case; Name is required. Rename_To, where given, is the
// configuration's new name. A column the plan does not know is ignored with a
// note, unless it is a near miss of one it knows (then the plan is refused).
// The columns are Name, the parameters' columns (Sheet_Column, named and
// ordered by Parameter_Table), the DALI selection and Rename_To.
enum class Plan_Column { Name, IP, Mask, Gateway, Node, Baudrate, Console_Port, DALI2, DALI, Rename_To, Count };
constexpr int Plan_Columns = static_cast<int>(Plan_Column::Count);
constexpr Plan_Column Plan_Column_Of(Sheet_Column c) { return static_cast<Plan_Column>(static_cast<int>(c)); }
static_assert(Plan_Column_Of(Sheet_Column::IP) == Plan_Column::IP && Plan_Column_Of(Sheet_Column::Count) == Plan_Column::DALI &&
                  Plan_Column_Of(Sheet_Column::DALI2) == Plan_Column::DALI2,
              "the parameters' columns between Name and DALI, in Sheet_Column's order");
// The columns plan export writes: all but Rename_To.
constexpr int Sheet_Columns = static_cast<int>(Plan_Column::Rename_To);
const char* Plan_Column_Name(Plan_Column column);
// Every column's name in the sheet's order, parted by ", " (as a refusal lists them).
std::string Plan_Column_List();
// The column that shows a field of ParGen.xml: its sheet column; the output size
// follows the DALI column; Count for the input size, which no column shows.
Plan_Column Plan_Column_Of_Field(int field);

struct Plan_Row {
  int Number = 0;  // its row as the spreadsheet numbers it (the header is 1, blank rows count)
  std::string Cells[Plan_Columns];
};

struct Plan {
  bool Has[Plan_Columns] = {};
  std::vector<Plan_Row> Rows;
  int Rows_Read = 0;                         // every row after the header, blank ones too
  std::vector<std::string> Ignored_Columns;  // headers of columns the plan does not know
};

Result<Plan> Parse_Plan(std::string_view bytes);

// What one row asks of its configuration, checked as the editor and the DALI
// window check (their messages, after "row N, column C: ").
struct Plan_Target {
  std::string Name;
  std::string Rename_To;          // its new name, or ""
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

// How far a long job has come: Done of Total items.
using Progress = std::function<void(size_t done, size_t total)>;

// Every row checked against the configurations in St's PROJECTS; the whole plan
// is refused at the first fault (a bad value, the same name twice, an address
// the row introduces that another configuration has).
Result<std::vector<Plan_Target>> Check_Plan(const Plan& plan, const Comon_State& st, const Progress& progress = {});

// The configurations of St's PROJECTS that no row names (by Name): what
// --remove-missing removes.
Result<std::vector<std::string>> Not_In_Plan(const std::vector<Plan_Target>& targets, const Comon_State& st);

// What can be known before anything is written: every folder the plan writes in
// (PROJECTS, or the nearest folder above it that exists; each configuration's
// folder and bin; Maps_Dir when given) takes a new file, and no file it
// replaces is read-only. The first problem, naming its row where it has one.
Result<> Check_Plan_Writable(const std::vector<Plan_Target>& targets, const Comon_State& st, const std::string& maps_dir);

// What became of one row when the plan was applied.
struct Row_Outcome {
  bool Ran = false;    // false: not taken, the apply stopped before it
  Result<> Error = Result<>::Success();  // its failure
  uint32_t Checksum = 0;
  bool Wrote = false;  // it changed a file (an unchanged row writes nothing)
};

// Applies checked rows: each configuration created (or renamed) or opened, its
// files written where they change, its image built and, where it is not what
// bank.bin holds, written, and with Maps_Dir its maps exported where they
// change. Rows are independent (a folder each), so a few run side by side; no
// new row is taken after the first failure. The caller holds the program
// folder's lock. What escapes a row (an exception) reaches the caller once
// every worker has ended.
std::vector<Row_Outcome> Apply_Plan(const std::vector<Plan_Target>& targets, const Comon_State& st,
                                    const std::string& maps_dir, const Progress& progress = {}, unsigned workers = 0);
// How many rows an apply runs side by side unless told (Workers 0): a few a
// core, as a row mostly waits for the disk, within bounds.
unsigned Default_Plan_Workers();

// Moves the configuration Name out of the listing, never deleting it: into
// PROJECTS/.removed/"Name YYYY-MM-DD HHMMSS". The folder it went to, or why not.
Result<std::string> Remove_Configuration(const Comon_State& st, const std::string& name);
// The folder that removed configurations are kept in.
std::string Removed_Folder(const Comon_State& st);

// A configuration's cells as plan export writes them, by column (Name first):
// its values in the sheet's terms (the bit rate as "250K", the devices as "0-3 10").
using Sheet_Row = std::array<std::string, Sheet_Columns>;
Sheet_Row Sheet_Row_Of(const std::string& name, const Par_Gen_Texts& values, const DALI_Selection& selection);

// Row text of a configuration, and the whole plan text, in the same format (comma separated, CR LF).
std::string Plan_Header();
std::string Plan_Line(const std::string& name, const Par_Gen_Texts& values, const DALI_Selection& selection);
// Plan export writes text a spreadsheet opens as such: a file named .csv, .txt or .tsv.
bool Is_Plan_File_Name(const std::string& file);

// A change in the sheet's terms: its column, and the cells before and after.
struct Sheet_Change {
  Plan_Column Column;
  std::string From, To;
};
// The columns whose cells differ between two configurations, in the sheet's order.
std::vector<Sheet_Change> Sheet_Changes(const Par_Gen_Texts& a, const DALI_Selection& selection_a,
                                        const Par_Gen_Texts& b, const DALI_Selection& selection_b);
