#include "fleet/Plan.h"

#include <algorithm>

#include "common/Paths.h"
#include "common/Str_Util.h"
#include "common/Text_Codec.h"
#include "lang/Entries.h"
#include "params/Controllo_Dati.h"
#include "shell/Projects.h"

namespace {

const char* const Column_Names[Plan_Columns] = {"Name", "IP", "Mask", "Gateway", "Node",
                                                "Baudrate", "Console_Port", "DALI2", "DALI"};

// The fields of one record from Pos; false at the end of the text. Quoted fields
// may hold the separator, doubled quotes and line ends.
bool Next_Record(std::string_view text, size_t& pos, char sep, std::vector<std::string>& fields) {
  fields.clear();
  if (pos >= text.size()) return false;
  std::string field;
  bool quoted = false, was_quoted = false;
  while (pos < text.size()) {
    const char ch = text[pos++];
    if (quoted) {
      if (ch == '"') {
        if (pos < text.size() && text[pos] == '"') {
          field += '"';
          ++pos;
        } else {
          quoted = false;
        }
      } else {
        field += ch;
      }
    } else if (ch == '"' && field.empty() && !was_quoted) {
      quoted = was_quoted = true;
    } else if (ch == sep) {
      fields.push_back(was_quoted ? field : Trim(field));
      field.clear();
      was_quoted = false;
    } else if (ch == '\r' || ch == '\n') {
      if (ch == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
      break;
    } else {
      field += ch;
    }
  }
  fields.push_back(was_quoted ? field : Trim(field));
  return true;
}

std::string Where(int row, Plan_Column column) {
  return "row " + std::to_string(row) + ", column " + Plan_Column_Name(column) + ": ";
}

// Parts of a dotted address into four fields from First; false when it has not four parts.
bool Put_Address(const std::string& text, Par_Gen_Texts& v, int first) {
  std::string parts[4];
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t dot = text.find('.', start);
    if ((dot == std::string::npos) != (i == 3)) return false;
    parts[i] = Trim(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    start = dot + 1;
  }
  for (int i = 0; i < 4; ++i) v[first + i] = parts[i];
  return true;
}

// The column that holds a field of ParGen.xml.
Plan_Column Column_Of_Field(int field) {
  if (field >= Pg::MTCPs_IP1 && field <= Pg::MTCPs_IP4) return Plan_Column::IP;
  if (field >= Pg::MTCPs_SUB1 && field <= Pg::MTCPs_SUB4) return Plan_Column::Mask;
  if (field >= Pg::MTCPs_EN_GAT && field <= Pg::MTCPs_GAT4) return Plan_Column::Gateway;
  if (field == Pg::DNETS_BAUDRATE) return Plan_Column::Baudrate;
  if (field == Pg::DALI_CONSOLE_PORT) return Plan_Column::Console_Port;
  if (field == Pg::DALI_ENABLE_DALI_2) return Plan_Column::DALI2;
  return Plan_Column::Node;
}

std::string Csv_Field(const std::string& text) {
  if (text.find_first_of(",;\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

const char* Plan_Column_Name(Plan_Column column) { return Column_Names[static_cast<int>(column)]; }

Read_Of<Plan> Parse_Plan(std::string_view bytes) {
  Plan plan;
  std::string text;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
    text = std::string(bytes.substr(3));
  else if (Is_Valid_Utf8(bytes))
    text = std::string(bytes);
  else
    text = Cp1252_To_Utf8(bytes);

  // The separator is the one the header uses.
  const size_t header_end = text.find_first_of("\r\n");
  const std::string header_line = text.substr(0, header_end);
  const size_t comma = header_line.find(','), semicolon = header_line.find(';');
  const char sep = semicolon != std::string::npos && (comma == std::string::npos || semicolon < comma) ? ';' : ',';

  size_t pos = 0;
  std::vector<std::string> fields;
  if (!Next_Record(text, pos, sep, fields)) return {plan, Result::Failure("the plan is empty: it needs a header row")};
  std::vector<int> column_of(fields.size(), -1);
  for (size_t i = 0; i < fields.size(); ++i) {
    for (int k = 0; k < Plan_Columns; ++k)
      if (Same_Text_Ascii_Ci(fields[i], Column_Names[k])) column_of[i] = k;
    if (column_of[i] < 0)
      return {plan, Result::Failure("unknown column \"" + fields[i] +
                                    "\": the columns are Name, IP, Mask, Gateway, Node, Baudrate, Console_Port, DALI2, DALI")};
    if (plan.Has[column_of[i]]) return {plan, Result::Failure("the column " + fields[i] + " is there twice")};
    plan.Has[column_of[i]] = true;
  }
  if (!plan.Has[static_cast<int>(Plan_Column::Name)]) return {plan, Result::Failure("the plan has no Name column")};

  int number = 0;
  while (Next_Record(text, pos, sep, fields)) {
    if (fields.size() == 1 && fields[0].empty()) continue;  // a blank line
    ++number;
    if (fields.size() > column_of.size())
      return {plan, Result::Failure("row " + std::to_string(number) + " has more fields than the header")};
    Plan_Row row;
    row.Number = number;
    for (size_t i = 0; i < fields.size(); ++i) row.Cells[column_of[i]] = fields[i];
    plan.Rows.push_back(std::move(row));
  }
  return {plan, Result::Success()};
}

Read_Of<std::vector<Plan_Target>> Check_Plan(const Plan& plan, const Comon_State& st) {
  std::vector<Plan_Target> targets;
  auto refuse = [&targets](std::string why) { return Read_Of<std::vector<Plan_Target>>{targets, Result::Failure(std::move(why))}; };
  const std::vector<std::string> existing = List_Configurations(st.Dir_Projects);
  auto has = [&plan](Plan_Column c) { return plan.Has[static_cast<int>(c)]; };
  for (const Plan_Row& row : plan.Rows) {
    auto cell = [&row](Plan_Column c) -> const std::string& { return row.Cells[static_cast<int>(c)]; };
    Plan_Target t;
    t.Name = cell(Plan_Column::Name);
    const std::string where = Where(row.Number, Plan_Column::Name);
    t.Exists = std::find(existing.begin(), existing.end(), t.Name) != existing.end();
    if (!t.Exists) {
      if (t.Name.empty()) return refuse(where + st.Lang(Msg_Name_Empty));
      if (!Is_Safe_Segment(t.Name)) return refuse(where + st.Lang(Msg_Name_Not_Valid));
      for (const std::string& e : existing)
        if (Same_Name_Ignoring_Case(e, t.Name)) return refuse(where + st.Lang(Msg_Name_Exists));
    }
    for (const Plan_Target& earlier : targets)
      if (Same_Name_Ignoring_Case(earlier.Name, t.Name)) return refuse(where + "the name is in the plan twice");

    if (t.Exists) {
      const std::string dir = Join_Path(st.Dir_Projects, t.Name);
      const Edited_Par_Gen edited =
          Read_Par_Gen_As_Edited(Join_Path(dir, "ParGen.xml"), Join_Path(dir, "DALI_Access.xml"));
      if (edited.Par_Gen.Failed()) return refuse(where + edited.Par_Gen.Message());
      if (edited.DALI_Access.Failed()) return refuse(where + edited.DALI_Access.Message());
      t.Before = edited.Values;
      auto [selection, read] = Read_DALI_Selection(Join_Path(dir, "DALI_Access.xml"));
      if (read.Failed()) return refuse(where + read.Message());
      t.Selection_Before = std::move(selection);
    } else {
      t.Before = Par_Gen_As_Edited(Par_Gen_Window_Defaults(), 0);
    }
    t.After = t.Before;
    t.Selection_After = t.Selection_Before;
    Par_Gen_Texts& v = t.After;
    if (has(Plan_Column::IP) && !Put_Address(cell(Plan_Column::IP), v, Pg::MTCPs_IP1))
      return refuse(Where(row.Number, Plan_Column::IP) + "not an address A.B.C.D");
    if (has(Plan_Column::Mask) && !Put_Address(cell(Plan_Column::Mask), v, Pg::MTCPs_SUB1))
      return refuse(Where(row.Number, Plan_Column::Mask) + "not a mask A.B.C.D");
    if (has(Plan_Column::Gateway)) {
      if (cell(Plan_Column::Gateway).empty()) {
        v[Pg::MTCPs_EN_GAT] = "0";
      } else {
        if (!Put_Address(cell(Plan_Column::Gateway), v, Pg::MTCPs_GAT1))
          return refuse(Where(row.Number, Plan_Column::Gateway) + "not an address A.B.C.D (empty: no gateway)");
        v[Pg::MTCPs_EN_GAT] = "1";
      }
    }
    if (has(Plan_Column::Node)) v[Pg::DNETS_ID_DEV] = cell(Plan_Column::Node);
    if (has(Plan_Column::Baudrate)) v[Pg::DNETS_BAUDRATE] = Stored_Value(Pg::DNETS_BAUDRATE, cell(Plan_Column::Baudrate));
    if (has(Plan_Column::Console_Port)) v[Pg::DALI_CONSOLE_PORT] = cell(Plan_Column::Console_Port);
    if (has(Plan_Column::DALI2)) v[Pg::DALI_ENABLE_DALI_2] = cell(Plan_Column::DALI2);
    if (has(Plan_Column::DALI)) {
      const std::string& list = cell(Plan_Column::DALI);
      if (!list.empty() && !Parse_Selection(list, t.Selection_After))
        return refuse(Where(row.Number, Plan_Column::DALI) + "not a device list such as 0-3,10 (0 to 63)");
      if (list.empty()) t.Selection_After.fill(false);
      if (Count_Selected(t.Selection_After) > Max_Selected_Devices)
        return refuse(Where(row.Number, Plan_Column::DALI) + st.Lang(Msg_Too_Many_Devices));
      t.Changes_Selection = t.Selection_After != t.Selection_Before || !t.Exists;
    }
    v[Pg::DNETS_NB_OUT] = std::to_string(DALI_Output_Size(Count_Selected(t.Selection_After)));
    if (const Parameter_Refusal refused = Check_Parameters(v))
      return refuse(Where(row.Number, Column_Of_Field(refused.Field)) + Parameter_Refusal_Text(refused));
    for (const Plan_Target& earlier : targets)
      if (Dotted_Address(earlier.After, Pg::MTCPs_IP1) == Dotted_Address(v, Pg::MTCPs_IP1))
        return refuse(Where(row.Number, Plan_Column::IP) + "the address " + Dotted_Address(v, Pg::MTCPs_IP1) +
                      " is also " + earlier.Name + "'s");
    targets.push_back(std::move(t));
  }
  return {targets, Result::Success()};
}

std::string Plan_Header() {
  std::string h;
  for (int k = 0; k < Plan_Columns; ++k) h += (k ? "," : "") + std::string(Column_Names[k]);
  return h + "\r\n";
}

std::string Plan_Line(const std::string& name, const Par_Gen_Texts& v, const DALI_Selection& selection) {
  const int baud = Baud_Rate_Index(v[Pg::DNETS_BAUDRATE]);
  const std::string fields[Plan_Columns] = {
      name,
      Dotted_Address(v, Pg::MTCPs_IP1),
      Dotted_Address(v, Pg::MTCPs_SUB1),
      v[Pg::MTCPs_EN_GAT] == "1" ? Dotted_Address(v, Pg::MTCPs_GAT1) : std::string(),
      v[Pg::DNETS_ID_DEV],
      baud >= 0 ? Baud_Rate_Items[baud] : v[Pg::DNETS_BAUDRATE],
      v[Pg::DALI_CONSOLE_PORT],
      v[Pg::DALI_ENABLE_DALI_2],
      Format_Selection(selection),
  };
  std::string line;
  for (int k = 0; k < Plan_Columns; ++k) line += (k ? "," : "") + Csv_Field(fields[k]);
  return line + "\r\n";
}
