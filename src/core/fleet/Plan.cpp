#include "core/fleet/Plan.h"

#include <algorithm>

#include "core/fleet/Sheet.h"
#include "core/text/Csv.h"
#include "core/text/Entries.h"
#include "core/text/Str_Util.h"

namespace {

const char* const Column_Names[Plan_Columns] = {"Name",     "IP",           "Mask",  "Gateway", "Node",
                                                "Baudrate", "Console_Port", "DALI2", "DALI",    "Rename_To"};

Result<Plan> Refused(Message why) { return Result<Plan>::Failure(std::move(why), Failure_Kind::Refused); }

}  // namespace

const char* Plan_Column_Name(Plan_Column column) { return Column_Names[static_cast<int>(column)]; }

Sheet_Row Sheet_Row_Of(const std::string& name, const Par_Gen_Texts& v, const DALI_Selection& selection) {
  Sheet_Row cells;
  cells[static_cast<int>(Plan_Column::Name)] = name;
  cells[static_cast<int>(Plan_Column::IP)] = Dotted_Address(v, Pg::MTCPs_IP1);
  cells[static_cast<int>(Plan_Column::Mask)] = Dotted_Address(v, Pg::MTCPs_SUB1);
  cells[static_cast<int>(Plan_Column::Gateway)] = Flag_On(v[Pg::MTCPs_EN_GAT]) ? Dotted_Address(v, Pg::MTCPs_GAT1) : "";
  cells[static_cast<int>(Plan_Column::Node)] = v[Pg::DNETS_ID_DEV];
  cells[static_cast<int>(Plan_Column::Baudrate)] = Baud_Rate_Name(v[Pg::DNETS_BAUDRATE]);
  cells[static_cast<int>(Plan_Column::Console_Port)] = v[Pg::DALI_CONSOLE_PORT];
  cells[static_cast<int>(Plan_Column::DALI2)] = v[Pg::DALI_ENABLE_DALI_2];
  // "3,10" would be a decimal number in many locales.
  cells[static_cast<int>(Plan_Column::DALI)] = Format_Selection(selection, ' ');
  return cells;
}

Plan_Column Plan_Column_Of_Field(int field) {
  if (field >= Pg::MTCPs_IP1 && field <= Pg::MTCPs_IP4) return Plan_Column::IP;
  if (field >= Pg::MTCPs_SUB1 && field <= Pg::MTCPs_SUB4) return Plan_Column::Mask;
  if (field >= Pg::MTCPs_EN_GAT && field <= Pg::MTCPs_GAT4) return Plan_Column::Gateway;
  if (field == Pg::DNETS_BAUDRATE) return Plan_Column::Baudrate;
  if (field == Pg::DALI_CONSOLE_PORT) return Plan_Column::Console_Port;
  if (field == Pg::DALI_ENABLE_DALI_2) return Plan_Column::DALI2;
  if (field == Pg::DNETS_NB_OUT) return Plan_Column::DALI;
  return Plan_Column::Node;
}

Result<Plan> Parse_Plan(std::string_view bytes) {
  Result<Sheet_Text> decoded = Decode_Sheet(bytes);
  if (!decoded.Ok()) return Result<Plan>::Failure_Of(decoded);
  const Sheet_Text& sheet = decoded.Value();
  const std::string& text = sheet.Text;
  const char sep = sheet.Separator;

  Plan plan;
  size_t pos = 0;
  std::vector<std::string> fields;
  if (!Next_Csv_Record(text, pos, sep, fields)) return Refused(Message(Msg_Plan_Empty));
  const std::vector<std::string> known(Column_Names, Column_Names + Plan_Columns);
  std::vector<int> column_of(fields.size(), -1);
  std::vector<bool> ignored(fields.size(), false);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].empty()) continue;  // a column without a header: it must hold nothing
    for (int k = 0; k < Plan_Columns; ++k)
      if (Same_Text_Ascii_Ci(fields[i], Column_Names[k])) column_of[i] = k;
    if (column_of[i] < 0) {
      // A typo is refused, saying what was meant; a column of the site's own ("Notes") is left alone.
      if (const std::string meant = Probably_Meant(fields[i], known); !meant.empty())
        return Refused(Message(Msg_Plan_Unknown_Near, {fields[i], meant}));
      ignored[i] = true;
      plan.Ignored_Columns.push_back(fields[i]);
      continue;
    }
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
    for (size_t i = 0; i < fields.size() && blank; ++i) blank = fields[i].empty() || (i < ignored.size() && ignored[i]);
    if (blank) continue;
    const std::string row_text = std::to_string(number);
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

std::string Plan_Header() {
  std::string h;
  for (int k = 0; k < Sheet_Columns; ++k) h += (k ? "," : "") + std::string(Column_Names[k]);
  return h + "\r\n";
}

std::string Plan_Line(const std::string& name, const Par_Gen_Texts& v, const DALI_Selection& selection) {
  const Sheet_Row cells = Sheet_Row_Of(name, v, selection);
  std::string line;
  for (int k = 0; k < Sheet_Columns; ++k) line += (k ? "," : "") + Csv_Field(cells[k]);
  return line + "\r\n";
}

bool Is_Plan_File_Name(const std::string& file) {
  const size_t dot = file.find_last_of('.');
  const size_t slash = file.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string extension = Lower_Ascii(file.substr(dot));
  return extension == ".csv" || extension == ".txt" || extension == ".tsv";
}

std::vector<Sheet_Change> Sheet_Changes(const Par_Gen_Texts& a, const DALI_Selection& selection_a,
                                        const Par_Gen_Texts& b, const DALI_Selection& selection_b) {
  const Sheet_Row before = Sheet_Row_Of("", a, selection_a), after = Sheet_Row_Of("", b, selection_b);
  std::vector<Sheet_Change> out;
  for (int k = 1; k < Sheet_Columns; ++k)
    if (before[k] != after[k]) out.push_back({static_cast<Plan_Column>(k), before[k], after[k]});
  return out;
}
