/*
 * Converts between configurations and the site plan's sheet. Sheet_Row_Of is where values become
 * cells, and both export (Plan_Line, Plan_Of) and comparison (Sheet_Changes,
 * Configuration_Changes) go through it, so a column counts as changed only when its exported cell
 * would differ. Parse_Plan goes the other way, from bytes to cells by column, and refuses the
 * whole plan at the first fault it meets in the layout; it does not judge the cells' values. The
 * number of a Plan_Column serves as the cell index throughout, so the order of that enum fixes the
 * layout of the rows.
 */
#include "core/fleet/Plan.h"

#include <algorithm>

#include "core/fleet/Sheet.h"
#include "core/image/Compare_Configurations.h"
#include "core/fleet/Plan_Check.h"
#include "core/image/Stated_Par_Gen.h"
#include "core/system/Parallel_Work.h"
#include "core/program/Projects.h"
#include "core/params/Parameter_Groups.h"
#include "core/system/Paths.h"
#include "core/text/Csv.h"
#include "core/text/Entries.h"
#include "core/text/Str_Util.h"

namespace {

Result<Plan> Refused(Message why) { return Result<Plan>::Failure(std::move(why), Failure_Kind::Refused); }

}  // namespace

// Walks the parameter groups rather than single fields, so a cell speaks for its whole group;
// groups without a column are left out of the row.
Sheet_Row Sheet_Row_Of(const std::string& name, const Par_Gen_Texts& v, const DALI_Selection& selection) {
  Sheet_Row cells;
  cells[static_cast<int>(Plan_Column::Name)] = name;
  for (const Parameter_Group& g : Parameter_Groups())
    if (g.Column != Sheet_Column::None) cells[static_cast<int>(Plan_Column_Of(g.Column))] = Group_Cell(g, v);
  // "3,10" would be a decimal number in many locales.
  cells[static_cast<int>(Plan_Column::DALI)] = Format_Selection(selection, ' ');
  return cells;
}

const char* Plan_Column_Name(Plan_Column column) {
  switch (column) {
    case Plan_Column::Name: return "Name";
    case Plan_Column::DALI: return "DALI";
    case Plan_Column::Rename_To: return "Rename_To";
    case Plan_Column::Count: return "";
    // The parameters' columns end up here. They have the same numbers in Plan_Column and
    // Sheet_Column, so the cast keeps the column.
    default: return Sheet_Column_Name(static_cast<Sheet_Column>(static_cast<int>(column)));
  }
}

std::string Plan_Column_List() {
  std::string list;
  for (int k = 0; k < Plan_Columns; ++k) list += (k ? ", " : "") + std::string(Plan_Column_Name(static_cast<Plan_Column>(k)));
  return list;
}

Plan_Column Plan_Column_Of_Field(int field) {
  const Parameter& p = Parameter_Of(field);
  if (p.Column != Sheet_Column::None) return Plan_Column_Of(p.Column);
  return p.Image.Rule == Image_Rule::Output_Size ? Plan_Column::DALI : Plan_Column::Count;
}

Result<Plan> Parse_Plan(std::string_view bytes) {
  Result<Sheet_Text> decoded = Decode_Sheet(bytes);
  if (!decoded.Ok()) return Result<Plan>::Failure_Of(decoded);
  // This reference and the next point into decoded, which therefore has to stay alive and unmoved
  // until parsing ends.
  const Sheet_Text& sheet = decoded.Value();
  const std::string& text = sheet.Text;
  const char sep = sheet.Separator;

  Plan plan;
  size_t pos = 0;
  std::vector<std::string> fields;
  if (!Next_Csv_Record(text, pos, sep, fields)) return Refused(Message(Msg_Plan_Empty));
  std::vector<std::string> known;
  // Filled in Plan_Column's order, so an index into known is also the column's number.
  for (int k = 0; k < Plan_Columns; ++k) known.emplace_back(Plan_Column_Name(static_cast<Plan_Column>(k)));
  // Maps a field's position to its column, with -1 for a blank or unknown header. The header
  // "DALI,Notes,Name" gives 8, -1, 0.
  std::vector<int> column_of(fields.size(), -1);
  std::vector<bool> ignored(fields.size(), false);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].empty()) continue;  // a column without a header: it must hold nothing
    for (int k = 0; k < Plan_Columns; ++k)
      if (Same_Text_Ascii_Ci(fields[i], known[static_cast<size_t>(k)])) column_of[i] = k;
    if (column_of[i] < 0) {
      // A typo is refused, saying what was meant; a column of the site's own ("Notes") is left alone.
      if (const std::string meant = Probably_Meant(fields[i], known); !meant.empty())
        return Refused(Message(Msg_Plan_Unknown_Near, {fields[i], meant, Plan_Column_List()}));
      ignored[i] = true;
      plan.Ignored_Columns.push_back(fields[i]);
      continue;
    }
    // Catches "DALI" beside "dali" as well, since headers are matched without regard to ASCII
    // case. Two such columns would otherwise overwrite each other's cells.
    if (plan.Has[column_of[i]]) return Refused(Message(Msg_Plan_Column_Twice, {fields[i]}));
    plan.Has[column_of[i]] = true;
  }
  if (!plan.Has[static_cast<int>(Plan_Column::Name)]) return Refused(Message(Msg_Plan_No_Name));

  // Rows as the spreadsheet numbers them: the header is the first, and blank rows count.
  int number = 1;
  while (Next_Csv_Record(text, pos, sep, fields)) {
    ++number;
    ++plan.Rows_Read;
    // A blank line, a row of empty fields (formulas dragged below the last converter),
    // or one that holds only a column of the site's own (a heading in "Notes").
    bool blank = true;
    // The size test is needed because a row may be longer than the header, which is checked only
    // further down. An overlong row whose fields are all empty is thus skipped as blank, not
    // refused.
    for (size_t i = 0; i < fields.size() && blank; ++i) blank = fields[i].empty() || (i < ignored.size() && ignored[i]);
    if (blank) continue;
    const std::string row_text = std::to_string(number);
    // Past this line column_of[i] and ignored[i] are in range for every field. A row shorter than
    // the header is accepted, and its remaining cells stay empty.
    if (fields.size() > column_of.size()) return Refused(Message(Msg_Row, {row_text, Message(Msg_Plan_More_Fields)}));
    Plan_Row row;
    row.Number = number;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (column_of[i] >= 0)
        row.Cells[column_of[i]] = Csv_Unguarded(fields[i]);
      else if (!fields[i].empty() && !ignored[i])
        return Refused(Message(Msg_Row, {row_text, Message(Msg_Plan_Value_Without_Header, {std::to_string(i + 1)})}));
    }
    plan.Rows.push_back(std::move(row));
  }
  return plan;
}

std::string Plan_Header(Sheet_Form form) {
  const std::string separator = form == Sheet_Form::Excel ? ";" : ",";
  std::string h = form == Sheet_Form::Excel ? "\xEF\xBB\xBF" : "";
  for (int k = 0; k < Sheet_Columns; ++k) h += (k ? separator : "") + std::string(Plan_Column_Name(static_cast<Plan_Column>(k)));
  return h + "\r\n";
}

std::string Plan_Line(const std::string& name, const Par_Gen_Texts& v, const DALI_Selection& selection, Sheet_Form form) {
  const std::string separator = form == Sheet_Form::Excel ? ";" : ",";
  const Sheet_Row cells = Sheet_Row_Of(name, v, selection);
  std::string line;
  // Uses the same column bound and separator as Plan_Header. The two must change together, or
  // cells end up under the wrong headers.
  for (int k = 0; k < Sheet_Columns; ++k) line += (k ? separator : "") + Csv_Field(cells[k]);
  return line + "\r\n";
}

Result<std::string> Plan_Of(const Comon_State& st, const std::vector<std::string>& names, Sheet_Form form,
                            const std::function<void(size_t, size_t)>& progress) {
  // Each configuration's line read on the plan's workers; the first failure in the names' order ends it.
  std::vector<std::string> lines(names.size());
  // Each call of the worker function writes only slot k of these two vectors, so the text follows
  // the order of the names whichever worker finishes first.
  std::vector<Result<>> failed(names.size(), Result<>::Success());
  Run_Parallel(
      names.size(), Default_Plan_Workers(),
      [&](size_t k, unsigned) {
        if (!Configuration_Exists(st, names[k])) {
          failed[k] = Result<>::Failure(No_Configuration(st, names[k]), Failure_Kind::Refused);
          return false;
        }
        const std::string dir = Join_Path(st.Dir_Projects, names[k]);
        const Stated_Par_Gen stated = Read_Stated_Par_Gen(Join_Path(dir, "ParGen.xml"), Join_Path(dir, "DALI_Access.xml"));
        if (stated.Status.Failed()) {
          failed[k] = stated.Status;
          return false;
        }
        lines[k] = Plan_Line(names[k], stated.Values, stated.Selection, form);
        return true;
      },
      progress);
  // Looks by position, not by time: if the second and the fifth name both failed, the second one's
  // failure is returned.
  for (const Result<>& f : failed)
    if (!f.Ok()) return Result<std::string>::Failure_Of(f);
  std::string text = Plan_Header(form);
  for (const std::string& line : lines) text += line;
  return text;
}

bool Is_Plan_File_Name(const std::string& file) { return Has_Extension(file, {".csv", ".txt", ".tsv"}); }

// Compares the formatted cells, not the stored texts, so two values that export as the same cell
// make no change.
std::vector<Sheet_Change> Sheet_Changes(const Par_Gen_Texts& a, const DALI_Selection& selection_a,
                                        const Par_Gen_Texts& b, const DALI_Selection& selection_b) {
  const Sheet_Row before = Sheet_Row_Of("", a, selection_a), after = Sheet_Row_Of("", b, selection_b);
  std::vector<Sheet_Change> out;
  // Starts at 1 because cell 0 is the name, which both rows were given as empty.
  for (int k = 1; k < Sheet_Columns; ++k)
    if (before[k] != after[k]) out.push_back({static_cast<Plan_Column>(k), before[k], after[k]});
  return out;
}

// Works in two passes: first the changed sheet columns, then the single differences that none of
// those columns already covers. A difference whose column shows equal cells on both sides is
// therefore still listed, under its own name.
std::vector<Named_Change> Configuration_Changes(const Image_Configuration& a, const Image_Configuration& b) {
  std::vector<Named_Change> out;
  const auto differences = Compare_Configurations(a, b);
  if (differences.empty()) return out;
  const std::vector<Sheet_Change> columns = Sheet_Changes(a.Values, Selection_Of(a.Devices), b.Values, Selection_Of(b.Devices));
  for (const Sheet_Change& change : columns) out.push_back({Plan_Column_Name(change.Column), change.From, change.To});
  auto said = [&columns](Plan_Column column) {
    return std::any_of(columns.begin(), columns.end(), [column](const Sheet_Change& change) { return change.Column == column; });
  };
  for (const Configuration_Difference& d : differences) {
    const int field = Find_Par_Gen_Field(d.Name);
    // The prefix is 15 characters long, so the search for a further underscore starts right after
    // it: "DALI_ID_DEVICE_12" counts as a device, while a name such as "DALI_ID_DEVICE_12_X" does
    // not and is listed by itself.
    const bool device = d.Name.rfind("DALI_ID_DEVICE_", 0) == 0 && d.Name.find('_', 15) == std::string::npos;
    if (device && said(Plan_Column::DALI)) continue;
    // Find_Par_Gen_Field's result must be tested before it is used as a field, as a difference may
    // name something other than a ParGen element. The output size is dropped when the DALI column
    // has changed, whereas the input size belongs to no column and is listed.
    if (field >= 0 && Plan_Column_Of_Field(field) != Plan_Column::Count && said(Plan_Column_Of_Field(field))) continue;
    out.push_back({d.Name, d.A, d.B});
  }
  return out;
}
