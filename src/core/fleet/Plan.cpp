#include "fleet/Plan.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "common/Atomic_File.h"
#include "text/IPv4.h"
#include "common/Paths.h"
#include "text/Str_Util.h"
#include "text/Csv.h"
#include "text/Text_Codec.h"
#include "dali/DALI_Maps.h"
#include "image/Image_Builder.h"
#include "image/Image_Import.h"
#include "text/Entries.h"
#include "lang/Message_Text.h"
#include "params/Controllo_Dati.h"
#include "shell/Projects.h"

namespace {

// True when Bytes hold a well-formed UTF-8 sequence of more than one byte.
bool Holds_Utf8_Sequence(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) continue;
    size_t n = 0;
    Utf8_Code_Point(bytes, i, n);
    if (n > 1) return true;
  }
  return false;
}

const char* const Column_Names[Plan_Columns] = {"Name", "IP", "Mask", "Gateway", "Node",
                                                "Baudrate", "Console_Port", "DALI2", "DALI"};

std::string Where(int row, Plan_Column column) {
  return "row " + std::to_string(row) + ", column " + Plan_Column_Name(column) + ": ";
}

// Parts of a dotted address into four fields from First; false when it has not four parts.
bool Put_Address(const std::string& text, Par_Gen_Texts& v, int first) {
  std::string parts[4];
  if (!Split_Dotted(text, parts)) return false;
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

}  // namespace

const char* Plan_Column_Name(Plan_Column column) { return Column_Names[static_cast<int>(column)]; }

Result<Plan> Parse_Plan(std::string_view bytes) {
  Plan plan;
  std::string text;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
    text = std::string(bytes.substr(3));
  else if (Is_Valid_Utf8(bytes))
    text = std::string(bytes);
  else if (Holds_Utf8_Sequence(bytes))
    return Result<Plan>::Failure("the plan mixes UTF-8 and Windows-1252 text: save it again in one of them (UTF-8 is best)");
  else
    text = Cp1252_To_Utf8(bytes);

  // The separator is the one the header uses.
  const size_t header_end = text.find_first_of("\r\n");
  const std::string header_line = text.substr(0, header_end);
  const size_t comma = header_line.find(','), semicolon = header_line.find(';');
  const char sep = semicolon != std::string::npos && (comma == std::string::npos || semicolon < comma) ? ';' : ',';

  size_t pos = 0;
  std::vector<std::string> fields;
  if (!Next_Csv_Record(text, pos, sep, fields)) return Result<Plan>::Failure("the plan is empty: it needs a header row");
  std::vector<int> column_of(fields.size(), -1);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].empty()) continue;  // a column without a header: it must hold nothing
    for (int k = 0; k < Plan_Columns; ++k)
      if (Same_Text_Ascii_Ci(fields[i], Column_Names[k])) column_of[i] = k;
    if (column_of[i] < 0)
      return Result<Plan>::Failure("unknown column \"" + fields[i] +
                                    "\": the columns are Name, IP, Mask, Gateway, Node, Baudrate, Console_Port, DALI2, DALI");
    if (plan.Has[column_of[i]]) return Result<Plan>::Failure("the column " + fields[i] + " is there twice");
    plan.Has[column_of[i]] = true;
  }
  if (!plan.Has[static_cast<int>(Plan_Column::Name)]) return Result<Plan>::Failure("the plan has no Name column");

  int number = 0;
  while (Next_Csv_Record(text, pos, sep, fields)) {
    // A blank line, or a row of empty fields (formulas dragged below the last converter).
    if (std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); })) continue;
    ++number;
    if (fields.size() > column_of.size())
      return Result<Plan>::Failure("row " + std::to_string(number) + " has more fields than the header");
    Plan_Row row;
    row.Number = number;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (column_of[i] >= 0)
        row.Cells[column_of[i]] = Csv_Unguarded(fields[i]);
      else if (!fields[i].empty())
        return Result<Plan>::Failure("row " + std::to_string(number) + " has a value in column " + std::to_string(i + 1) +
                                      ", which has no header");
    }
    plan.Rows.push_back(std::move(row));
  }
  return plan;
}

namespace {


// The numbers a spreadsheet may read Name as (3,5 and 3.5 and 1.000 in the
// locales that group thousands with dots); none when it reads it as text.
std::vector<double> Numbers_Read_From(const std::string& name) {
  std::vector<double> out;
  if (name.empty() || name.find_first_not_of("0123456789.,eE+-") != std::string::npos) return out;
  auto read = [&out](std::string text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (!text.empty() && end == text.c_str() + text.size()) out.push_back(v);
  };
  std::string dotted = name, grouped;
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  read(dotted);
  for (char c : name)
    if (c != '.') grouped += c == ',' ? '.' : c;
  read(grouped);
  return out;
}

// A device list that a spreadsheet has read as a decimal number and written
// back shorter ("3,10" as 3,1): comma-parted items out of ascending order.
bool Looks_Like_A_Read_Number(const std::string& list) {
  if (list.find(',') == std::string::npos) return false;
  int last = -1;
  std::string item;
  for (size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] != ',' && list[i] != ' ') {
      item += list[i];
      continue;
    }
    if (item.empty()) continue;
    const int first = Str_To_Int_Def(item.substr(0, item.find('-')), -1);
    if (first <= last) return true;
    last = Str_To_Int_Def(item.substr(item.find('-') == std::string::npos ? 0 : item.find('-') + 1), -1);
    item.clear();
  }
  return false;
}

struct Plan_Address {
  size_t Target;
  bool From_Plan;  // the plan introduces it (a new configuration, or an address it changes)
};

// "row N, column C: " and the address, saying where it comes from when no cell gave it.
std::string Address_Said(int row, bool exists, bool has_ip_column, uint32_t address) {
  if (has_ip_column) return Where(row, Plan_Column::IP) + IPv4_Text(address);
  return Where(row, Plan_Column::Name) + "its address " + IPv4_Text(address) +
         (exists ? " (kept: the plan has no IP column)" : " (the editor's default: the plan has no IP column)");
}

}  // namespace

Result<std::vector<Plan_Target>> Check_Plan(const Plan& plan, const Comon_State& st) {
  std::vector<Plan_Target> targets;
  targets.reserve(plan.Rows.size());
  auto refuse = [](std::string why) { return Result<std::vector<Plan_Target>>::Failure(std::move(why)); };
  const Result<std::vector<std::string>> listed = List_Configurations(st.Dir_Projects);
  if (!listed.Ok() && Folder_Exists(st.Dir_Projects)) return refuse(Text_Of(listed));
  const std::vector<std::string> existing = listed.Value_Or({});
  // Every lookup by name is by hash, so a plan of many thousand rows is checked in linear time.
  std::unordered_set<std::string> exact(existing.begin(), existing.end());
  std::unordered_map<std::u32string, std::string> by_key;  // case-free key -> an existing name
  for (const std::string& e : existing) by_key.emplace(Name_Case_Key(e), e);
  std::unordered_map<double, std::string> number_names;     // what a spreadsheet reads a name as -> the name
  for (const std::string& e : existing)
    for (double v : Numbers_Read_From(e)) number_names.emplace(v, e);
  std::unordered_map<std::u32string, size_t> in_plan;      // case-free key -> its target
  std::unordered_map<uint32_t, Plan_Address> address_of;
  auto has = [&plan](Plan_Column c) { return plan.Has[static_cast<int>(c)]; };
  for (const Plan_Row& row : plan.Rows) {
    auto cell = [&row](Plan_Column c) -> const std::string& { return row.Cells[static_cast<int>(c)]; };
    Plan_Target t;
    t.Name = cell(Plan_Column::Name);
    t.Row = row.Number;
    const std::string where = Where(row.Number, Plan_Column::Name);
    const std::u32string key = Name_Case_Key(t.Name);
    t.Exists = exact.count(t.Name) != 0;
    if (!t.Exists) {
      if (t.Name.empty()) return refuse(where + st.Lang(Msg_Name_Empty));
      if (!Is_New_Configuration_Name(t.Name)) return refuse(where + st.Lang(Msg_Name_Not_Valid));
      if (by_key.count(key) != 0) return refuse(where + st.Lang(Msg_Name_Exists));
      for (double v : Numbers_Read_From(t.Name))
        if (const auto was = number_names.find(v); was != number_names.end() && was->second != t.Name)
          return refuse(where + "\"" + t.Name + "\" is no configuration, but \"" + was->second +
                        "\" is: a spreadsheet may have read the name as a number. Correct the cell (as text) and apply again");
    }
    if (!in_plan.emplace(key, targets.size()).second) return refuse(where + "the name is in the plan twice");

    if (t.Exists) {
      const std::string dir = Join_Path(st.Dir_Projects, t.Name);
      const Stated_Par_Gen stated = Read_Stated_Par_Gen(Join_Path(dir, "ParGen.xml"), Join_Path(dir, "DALI_Access.xml"));
      if (stated.Status.Failed()) return refuse(where + Text_Of(stated.Status));
      t.Before = stated.Values;
      t.Has_Par_Gen = stated.Has_File;
      t.Selection_Before = stated.Selection;
    } else {
      t.Before = Par_Gen_As_Edited(Par_Gen_Window_Defaults(), 0);
      t.Has_Par_Gen = false;
    }
    t.After = Par_Gen_As_Written(t.Before);  // every row writes its file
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
      if (Looks_Like_A_Read_Number(list))
        return refuse(Where(row.Number, Plan_Column::DALI) + "\"" + list +
                      "\" is out of order, as a spreadsheet leaves a decimal number (3,10 becomes 3,1): write device"
                      " lists with blanks (3 10), as plan export does");
      if (!list.empty() && !Parse_Selection(list, t.Selection_After))
        return refuse(Where(row.Number, Plan_Column::DALI) + "not a device list such as 0-3 10 (0 to 63)");
      if (list.empty()) t.Selection_After.fill(false);
      if (Count_Selected(t.Selection_After) > Max_Selected_Devices)
        return refuse(Where(row.Number, Plan_Column::DALI) + st.Lang(Msg_Too_Many_Devices));
      t.Changes_Selection = t.Selection_After != t.Selection_Before || !t.Exists;
    }
    v[Pg::DNETS_NB_OUT] = std::to_string(DALI_Output_Size(Count_Selected(t.Selection_After)));
    if (const Result<> checked = Check_Parameters(v); !checked.Ok())
      return refuse(Where(row.Number, Column_Of_Field(Refused_Field(checked))) + Text_Of(checked));
    t.Warnings = Address_Warnings(v);
    // The numbers the image gets: 10.0.0.7 and 010.000.000.007 are one address.
    // Two configurations that shared one before the plan are not the plan's doing.
    const uint32_t address = Address_Of(v, Pg::MTCPs_IP1);
    // A row introduces an address when it makes a configuration or moves one;
    // one that keeps an address already shared applies, so an export applies again.
    const bool address_from_plan = !t.Exists || address != Address_Of(t.Before, Pg::MTCPs_IP1);
    if (const auto [at, fresh] = address_of.emplace(address, Plan_Address{targets.size(), address_from_plan});
        !fresh && (address_from_plan || at->second.From_Plan)) {
      return refuse(Address_Said(row.Number, t.Exists, has(Plan_Column::IP), address) + " is also " +
                    targets[at->second.Target].Name + "'s");
    }
    targets.push_back(std::move(t));
  }
  // Nor may a row take the address of a configuration the plan does not name.
  for (const std::string& other : existing) {
    if (in_plan.count(Name_Case_Key(other)) != 0) continue;
    const std::string dir = Join_Path(st.Dir_Projects, other);
    const Stated_Par_Gen stated = Read_Stated_Par_Gen(Join_Path(dir, "ParGen.xml"), Join_Path(dir, "DALI_Access.xml"));
    if (stated.Status.Failed()) continue;  // its own build says what is wrong with it
    const auto at = address_of.find(Address_Of(stated.Values, Pg::MTCPs_IP1));
    if (at == address_of.end() || !at->second.From_Plan) continue;
    const Plan_Target& t = targets[at->second.Target];
    return refuse(Address_Said(t.Row, t.Exists, has(Plan_Column::IP), at->first) +
                  " is also the address of " + other + ", a configuration the plan does not name");
  }
  return targets;
}

Result<> Check_Plan_Writable(const std::vector<Plan_Target>& targets, const Comon_State& st, const std::string& maps_dir) {
  auto writable = [](const std::string& folder, const std::string& where) {
    const Result<> probed = Folder_Writable(folder);
    return probed.Ok() ? probed : Result<>::Failure(Message("%1%2", {where, Message(Msg_Cannot_Write_Folder, {folder, probed.Why()})}),
                                                    Failure_Kind::Failed, probed.System_Code());
  };
  if (!maps_dir.empty()) {
    if (!Folder_Exists(maps_dir))
      return Result<>::Failure("--maps: " + Message_Text(Msg_Cannot_Write_Folder, {maps_dir, Message_Text(Msg_File_Does_Not_Exist)}));
    if (Result<> r = writable(maps_dir, "--maps: "); !r.Ok()) return r;
  }
  // New configurations go into PROJECTS, made with its parents where missing.
  if (std::any_of(targets.begin(), targets.end(), [](const Plan_Target& t) { return !t.Exists; })) {
    std::string folder = st.Dir_Projects;
    while (!Folder_Exists(folder)) {
      const std::string parent = Path_Text(To_Path(folder).parent_path());
      if (parent.empty() || parent == folder) break;
      folder = parent;
    }
    if (Result<> r = writable(folder, ""); !r.Ok()) return r;
  }
  for (const Plan_Target& t : targets) {
    if (!t.Exists) continue;
    const std::string where = "row " + std::to_string(t.Row) + ": ";
    const std::string dir = Join_Path(st.Dir_Projects, t.Name), bin = Join_Path(dir, "bin");
    if (Result<> r = writable(dir, where); !r.Ok()) return r;
    if (Folder_Exists(bin))
      if (Result<> r = writable(bin, where); !r.Ok()) return r;
    for (const std::string& file : {Join_Path(dir, "ParGen.xml"), Join_Path(dir, "DALI_Access.xml"), Bank_Bin_Path(dir)})
      if (Result<> r = Check_Replaceable(To_Path(file)); !r.Ok()) return Result<>::Failure(where + Text_Of(r));
  }
  return Result<>::Success();
}

std::vector<Row_Outcome> Apply_Plan(const std::vector<Plan_Target>& targets, const Comon_State& state,
                                    const std::string& maps_dir) {
  // Most of a row's time is waiting for the disk to confirm its writes.
  std::vector<Row_Outcome> done(targets.size());
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  auto work = [&] {
    Comon_State st = state;
    for (size_t i = next++; i < targets.size() && !stop; i = next++) {
      const Plan_Target& t = targets[i];
      Row_Outcome& d = done[i];
      d.Ran = true;
      std::string why;
      if (!t.Exists) {
        if (const Result<> created = Create_Listed_Project(st, t.Name); !created.Ok()) {
          d.Error = t.Name + ": " + Text_Of(created);
          stop = true;
          continue;
        }
      } else {
        Open_Configuration(st, t.Name);
      }
      Result<> saved = t.Changes_Parameters() ? Write_Par_Gen(st.File_ParGen, t.After) : Result<>::Success();
      if (saved.Ok() && t.Changes_Selection) saved = Write_DALI_Selection(st.File_DALI_Access, t.Selection_After);
      if (saved.Ok()) {
        const Result<uint32_t> built = Build_And_Save_Image(st.File_ParGen, st.File_DALI_Access, st.Dir_Project);
        if (built.Ok())
          d.Checksum = built.Value();
        else
          saved = Result<>::Failure_Of(built);
      }
      if (saved.Ok() && !maps_dir.empty())
        saved = Write_DALI_Maps(Join_Path(maps_dir, t.Name + ".csv"), t.Selection_After, st.Lang(Msg_Maps_Header));
      if (!saved.Ok()) {
        d.Error = Text_Of(saved);
        stop = true;
      }
    }
  };
  // What escapes a worker is carried to the caller, not left to end the process.
  std::mutex failure_lock;
  std::exception_ptr failure;
  auto guarded = [&] {
    try {
      work();
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failure_lock);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
  };
  const unsigned workers = std::min(4u, std::max(2u, 2 * std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned k = 1; k < workers; ++k) threads.emplace_back(guarded);
  guarded();
  for (std::thread& th : threads) th.join();
  if (failure) std::rethrow_exception(failure);
  return done;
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
      Format_Selection(selection, ' '),  // "3,10" would be a decimal number in many locales
  };
  std::string line;
  for (int k = 0; k < Plan_Columns; ++k) line += (k ? "," : "") + Csv_Field(fields[k]);
  return line + "\r\n";
}
