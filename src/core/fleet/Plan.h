#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dali/DALI_Access.h"
#include "core/image/Image_Import.h"
#include "core/params/Parameter_Table.h"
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

// A configuration's cells as plan export writes them, by column (Name first):
// its values in the sheet's terms (the bit rate as "250K", the devices as "0-3 10").
using Sheet_Row = std::array<std::string, Sheet_Columns>;
Sheet_Row Sheet_Row_Of(const std::string& name, const Par_Gen_Texts& values, const DALI_Selection& selection);

// How plan export writes a sheet. Plain: UTF-8 without a mark, commas (what
// LibreOffice and scripts read as it is). Excel: what Excel opens by a
// double-click where the comma is the decimal mark, UTF-8 with its byte-order
// mark (without one Excel reads the code page) and semicolons (its list
// separator there); no "sep=;" line, after which Excel is said to read the
// code page in spite of the mark. Both are read back as they are (Sheet.h).
enum class Sheet_Form { Plain, Excel };
// Row text of a configuration, and the whole plan text (the header first), in one form (CR LF).
std::string Plan_Header(Sheet_Form form = Sheet_Form::Plain);
std::string Plan_Line(const std::string& name, const Par_Gen_Texts& values, const DALI_Selection& selection,
                      Sheet_Form form = Sheet_Form::Plain);
// The plan of the configurations Names, in that order, as plan export writes it
// in Form: the header, then each one's line with its values as
// Read_Stated_Par_Gen states them, read on the plan's workers (Progress as
// Run_Parallel tells it). A name that is no configuration is Refused
// (No_Configuration), a file that cannot be read is its failure: the first in
// the names' order.
Result<std::string> Plan_Of(const Comon_State& st, const std::vector<std::string>& names, Sheet_Form form = Sheet_Form::Plain,
                            const std::function<void(size_t, size_t)>& progress = {});
// Plan export writes text a spreadsheet opens as such: a file named .csv, .txt or .tsv (Has_Extension).
bool Is_Plan_File_Name(const std::string& file);

// A change in the sheet's terms: its column, and the cells before and after.
struct Sheet_Change {
  Plan_Column Column;
  std::string From, To;
};
// The columns whose cells differ between two configurations, in the sheet's order.
std::vector<Sheet_Change> Sheet_Changes(const Par_Gen_Texts& a, const DALI_Selection& selection_a,
                                        const Par_Gen_Texts& b, const DALI_Selection& selection_b);

// A value that differs between two configurations as people read it: by the
// sheet's column where it has one ("Baudrate", "500K", "125K"), else by the
// element's name or the image byte's.
struct Named_Change {
  std::string Name, From, To;
};
// Everything that differs from A to B (Compare_Configurations): the sheet's
// columns in its order, then what no column shows.
std::vector<Named_Change> Configuration_Changes(const Image_Configuration& a, const Image_Configuration& b);
