#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/Result.h"
#include "dali/DALI_Access.h"
#include "params/Controllo_Dati.h"
#include "params/Par_Gen.h"
#include "shell/UComon.h"

// A site plan: one row per converter, as a spreadsheet writes it (UTF-8 with or
// without a byte-order mark, or Windows-1252; comma or semicolon, the one the
// header uses; quoted fields; CR LF or LF). The header names the columns in
// any order and letter case; Name is required.
enum class Plan_Column { Name, IP, Mask, Gateway, Node, Baudrate, Console_Port, DALI2, DALI, Count };
constexpr int Plan_Columns = static_cast<int>(Plan_Column::Count);
const char* Plan_Column_Name(Plan_Column column);

struct Plan_Row {
  int Number = 0;  // 1 for the first row after the header
  std::string Cells[Plan_Columns];
};

struct Plan {
  bool Has[Plan_Columns] = {};
  std::vector<Plan_Row> Rows;
};

Result<Plan> Parse_Plan(std::string_view bytes);

// What one row asks of its configuration, checked as the editor and the DALI
// window check (their messages, after "row N, column C: ").
struct Plan_Target {
  std::string Name;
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
};

// Every row checked against the configurations in St's PROJECTS; the whole plan
// is refused at the first fault (a bad value, the same name or address twice).
Result<std::vector<Plan_Target>> Check_Plan(const Plan& plan, const Comon_State& st);

// What can be known before anything is written: every folder the plan writes in
// (PROJECTS, or the nearest folder above it that exists; each configuration's
// folder and bin; Maps_Dir when given) takes a new file, and no file it
// replaces is read-only. The first problem, naming its row where it has one.
Result<> Check_Plan_Writable(const std::vector<Plan_Target>& targets, const Comon_State& st, const std::string& maps_dir);

// What became of one row when the plan was applied.
struct Row_Outcome {
  bool Ran = false;    // false: not taken, the apply stopped before it
  std::string Error;   // empty when the row went through
  uint32_t Checksum = 0;
};

// Applies checked rows: each configuration created or opened, its files
// written, its image built and, with Maps_Dir, its maps exported. Rows are
// independent (a folder each), so a few run side by side; no new row is taken
// after the first failure. The caller holds the program folder's lock. What
// escapes a row (an exception) reaches the caller once every worker has ended.
std::vector<Row_Outcome> Apply_Plan(const std::vector<Plan_Target>& targets, const Comon_State& st,
                                    const std::string& maps_dir);

// Row text of a configuration, and the whole plan text, in the same format (comma separated, CR LF).
std::string Plan_Header();
std::string Plan_Line(const std::string& name, const Par_Gen_Texts& values, const DALI_Selection& selection);
