#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/common/Atomic_File.h"
#include "core/common/Paths.h"
#include "core/fleet/Plan.h"
#include "core/fleet/Sheet.h"
#include "core/image/Configuration_Addresses.h"
#include "core/image/Image_Builder.h"
#include "core/image/Image_Import.h"
#include "core/shell/Projects.h"
#include "core/text/Entries.h"
#include "core/text/IPv4.h"
#include "core/text/Str_Util.h"

namespace {

using Checked = Result<std::vector<Plan_Target>>;

Message Where(int row, Plan_Column column, Message what) {
  return Message(Msg_Row_Column, {std::to_string(row), Plan_Column_Name(column), std::move(what)});
}

// Parts of a dotted address into four fields from First; false when it has not four parts.
bool Put_Address(const std::string& text, Par_Gen_Texts& v, int first) {
  std::string parts[4];
  if (!Split_Dotted(text, parts)) return false;
  for (int i = 0; i < 4; ++i) v[first + i] = parts[i];
  return true;
}

struct Plan_Address {
  size_t Target;
  bool From_Plan;  // the plan introduces it (a new configuration, or an address it changes)
};

// "row N, column C: " and the address (saying where it comes from when no cell
// gave it) in the entry Also, which names the other configuration.
Message Address_Said(int row, bool exists, bool has_ip_column, uint32_t address, int also, const std::string& other) {
  if (has_ip_column) return Where(row, Plan_Column::IP, Message(also, {IPv4_Text(address), other}));
  const Message whose(exists ? Msg_Plan_Address_Kept : Msg_Plan_Address_Default, {IPv4_Text(address)});
  return Where(row, Plan_Column::Name, Message(also, {whose, other}));
}

// The folder itself, or the nearest one above it that is there (what a writer
// that makes the missing ones must be able to write in).
std::string Nearest_Existing(std::string folder) {
  while (!Folder_Exists(folder)) {
    const std::string parent = Path_Text(To_Path(folder).parent_path());
    if (parent.empty() || parent == folder) break;
    folder = parent;
  }
  return folder;
}

// A new name in Column: the rules of a new configuration, and none that exists
// or another row takes (letter case aside).
Message New_Name_Refusal(const std::string& name, const std::unordered_map<std::u32string, std::string>& by_key) {
  if (name.empty()) return Message(Msg_Name_Empty);
  if (!Is_New_Configuration_Name(name)) return Name_Refusal(name);
  if (by_key.count(Name_Case_Key(name)) != 0) return Message(Msg_Name_Exists);
  return {};
}

}  // namespace

Checked Check_Plan(const Plan& plan, const Comon_State& st, const Progress& progress) {
  std::vector<Plan_Target> targets;
  targets.reserve(plan.Rows.size());
  auto refuse = [](Message why) { return Checked::Failure(std::move(why), Failure_Kind::Refused); };
  const Result<std::vector<std::string>> listed = List_Configurations(st.Dir_Projects);
  if (!listed.Ok() && Folder_Exists(st.Dir_Projects)) return Checked::Failure_Of(listed);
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
  size_t done = 0;
  for (const Plan_Row& row : plan.Rows) {
    if (progress) progress(done++, plan.Rows.size());
    auto cell = [&row](Plan_Column c) -> const std::string& { return row.Cells[static_cast<int>(c)]; };
    auto where = [&row](Plan_Column c, Message what) { return Where(row.Number, c, std::move(what)); };
    Plan_Target t;
    t.Name = cell(Plan_Column::Name);
    t.Row = row.Number;
    const std::u32string key = Name_Case_Key(t.Name);
    t.Exists = exact.count(t.Name) != 0;
    if (!t.Exists) {
      if (const Message refused = New_Name_Refusal(t.Name, by_key); !refused.Empty())
        return refuse(where(Plan_Column::Name, refused));
      for (double v : Numbers_Read_From(t.Name))
        if (const auto was = number_names.find(v); was != number_names.end() && was->second != t.Name)
          return refuse(where(Plan_Column::Name, Message(Msg_Plan_Read_As_Number, {t.Name, was->second})));
    }
    if (!in_plan.emplace(key, targets.size()).second) return refuse(where(Plan_Column::Name, Message(Msg_Plan_Name_Twice)));
    if (has(Plan_Column::Rename_To) && !cell(Plan_Column::Rename_To).empty() && cell(Plan_Column::Rename_To) != t.Name) {
      t.Rename_To = cell(Plan_Column::Rename_To);
      if (!t.Exists) return refuse(where(Plan_Column::Rename_To, Message(Msg_Plan_Rename_Missing, {t.Name})));
      const std::u32string new_key = Name_Case_Key(t.Rename_To);
      // Its own name in other letters is no other configuration's.
      if (new_key != key)
        if (const Message refused = New_Name_Refusal(t.Rename_To, by_key); !refused.Empty())
          return refuse(where(Plan_Column::Rename_To, refused));
      if (new_key == key && !Is_New_Configuration_Name(t.Rename_To))
        return refuse(where(Plan_Column::Rename_To, Name_Refusal(t.Rename_To)));
      if (new_key != key && !in_plan.emplace(new_key, targets.size()).second)
        return refuse(where(Plan_Column::Rename_To, Message(Msg_Plan_Name_Twice)));
    }

    if (t.Exists) {
      const std::string dir = Join_Path(st.Dir_Projects, t.Name);
      const Stated_Par_Gen stated = Read_Stated_Par_Gen(Join_Path(dir, "ParGen.xml"), Join_Path(dir, "DALI_Access.xml"));
      if (stated.Status.Failed()) return refuse(where(Plan_Column::Name, stated.Status.Why()));
      t.Before = stated.Values;
      t.Has_Par_Gen = stated.Has_File;
      t.Selection_Before = stated.Selection;
    } else {
      t.Before = Par_Gen_As_Edited(Par_Gen_Window_Defaults(), 0);
      t.Has_Par_Gen = false;
    }
    t.After = Par_Gen_As_Written(t.Before);
    t.Selection_After = t.Selection_Before;
    Par_Gen_Texts& v = t.After;
    if (has(Plan_Column::IP) && !Put_Address(cell(Plan_Column::IP), v, Pg::MTCPs_IP1))
      return refuse(where(Plan_Column::IP, Message(Msg_Plan_Not_Address)));
    if (has(Plan_Column::Mask) && !Put_Address(cell(Plan_Column::Mask), v, Pg::MTCPs_SUB1))
      return refuse(where(Plan_Column::Mask, Message(Msg_Plan_Not_Mask)));
    if (has(Plan_Column::Gateway)) {
      if (cell(Plan_Column::Gateway).empty()) {
        v[Pg::MTCPs_EN_GAT] = "0";
      } else {
        if (!Put_Address(cell(Plan_Column::Gateway), v, Pg::MTCPs_GAT1))
          return refuse(where(Plan_Column::Gateway, Message(Msg_Plan_Not_Gateway)));
        v[Pg::MTCPs_EN_GAT] = "1";
      }
    }
    if (has(Plan_Column::Node)) v[Pg::DNETS_ID_DEV] = cell(Plan_Column::Node);
    if (has(Plan_Column::Baudrate)) v[Pg::DNETS_BAUDRATE] = Stored_Value(Pg::DNETS_BAUDRATE, cell(Plan_Column::Baudrate));
    if (has(Plan_Column::Console_Port)) v[Pg::DALI_CONSOLE_PORT] = cell(Plan_Column::Console_Port);
    if (has(Plan_Column::DALI2)) v[Pg::DALI_ENABLE_DALI_2] = cell(Plan_Column::DALI2);
    if (has(Plan_Column::DALI)) {
      const std::string& list = cell(Plan_Column::DALI);
      // What a spreadsheet visibly changed is refused rather than guessed at.
      if (Looks_Like_A_Read_Number(list))
        return refuse(where(Plan_Column::DALI, Message(Msg_Plan_List_Out_Of_Order, {list})));
      if (Two_Numbers_With_A_Comma(list))
        return refuse(where(Plan_Column::DALI, Message(Msg_Plan_List_Decimal, {list})));
      if (!list.empty() && !Parse_Selection(list, t.Selection_After))
        return refuse(where(Plan_Column::DALI, Message(Msg_Plan_Not_List)));
      if (list.empty()) t.Selection_After.fill(false);
      if (Count_Selected(t.Selection_After) > Max_Selected_Devices)
        return refuse(where(Plan_Column::DALI, Message(Msg_Too_Many_Devices)));
      t.Changes_Selection = t.Selection_After != t.Selection_Before || !t.Exists;
    }
    v[Pg::DNETS_NB_OUT] = std::to_string(DALI_Output_Size(Count_Selected(t.Selection_After)));
    if (const Result<> checked = Check_Parameters(v); !checked.Ok())
      return refuse(where(Plan_Column_Of_Field(Refused_Field(checked)), checked.Why()));
    t.Warnings = Address_Warnings(v);
    // The numbers the image gets: 10.0.0.7 and 010.000.000.007 are one address.
    const uint32_t address = Address_Of(v, Pg::MTCPs_IP1);
    // A row introduces an address when it makes a configuration or moves one;
    // one that keeps an address already shared applies, so an export applies again.
    const bool address_from_plan = !t.Exists || address != Address_Of(t.Before, Pg::MTCPs_IP1);
    if (const auto [at, fresh] = address_of.emplace(address, Plan_Address{targets.size(), address_from_plan});
        !fresh && (address_from_plan || at->second.From_Plan)) {
      return refuse(Address_Said(row.Number, t.Exists, has(Plan_Column::IP), address, Msg_Plan_Address_Also,
                                 targets[at->second.Target].Final_Name()));
    }
    targets.push_back(std::move(t));
  }
  // Nor may a row take the address of a configuration the plan does not name.
  for (const std::string& other : existing) {
    if (in_plan.count(Name_Case_Key(other)) != 0) continue;
    const std::string dir = Join_Path(st.Dir_Projects, other);
    const auto address = Image_Address(Join_Path(dir, "ParGen.xml"));
    if (!address) continue;  // its own build says what is wrong with it
    const auto at = address_of.find(*address);
    if (at == address_of.end() || !at->second.From_Plan) continue;
    const Plan_Target& t = targets[at->second.Target];
    return refuse(Address_Said(t.Row, t.Exists, has(Plan_Column::IP), at->first, Msg_Plan_Address_Unnamed, other));
  }
  if (progress) progress(plan.Rows.size(), plan.Rows.size());
  return targets;
}

Result<std::vector<std::string>> Not_In_Plan(const std::vector<Plan_Target>& targets, const Comon_State& st) {
  const Result<std::vector<std::string>> listed = List_Configurations(st.Dir_Projects);
  if (!listed.Ok()) return Folder_Exists(st.Dir_Projects) ? listed : Result<std::vector<std::string>>(std::vector<std::string>{});
  std::unordered_set<std::string> named;
  for (const Plan_Target& t : targets) named.insert(t.Name);
  std::vector<std::string> out;
  for (const std::string& name : listed.Value())
    if (named.count(name) == 0) out.push_back(name);
  return out;
}

Result<> Check_Plan_Writable(const std::vector<Plan_Target>& targets, const Comon_State& st, const std::string& maps_dir) {
  auto writable = [](const std::string& folder, const Message& where) {
    const Result<> probed = Folder_Writable(folder);
    if (probed.Ok()) return probed;
    const Message why(Msg_Cannot_Write_Folder, {folder, probed.Why()});
    return Result<>::Failure(where.Empty() ? why : Message::Joined("%1: %2", {where, why}), Failure_Kind::Failed,
                             probed.System_Code());
  };
  // The maps folder is made where missing.
  if (!maps_dir.empty())
    if (Result<> r = writable(Nearest_Existing(maps_dir), Message::Verbatim("--maps")); !r.Ok()) return r;
  // New configurations go into PROJECTS, made with its parents where missing.
  if (std::any_of(targets.begin(), targets.end(), [](const Plan_Target& t) { return !t.Exists || !t.Rename_To.empty(); }))
    if (Result<> r = writable(Nearest_Existing(st.Dir_Projects), {}); !r.Ok()) return r;
  for (const Plan_Target& t : targets) {
    if (!t.Exists) continue;
    auto row_failure = [&t](const Outcome& failed) {
      return Result<>::Failure(Message(Msg_Row, {std::to_string(t.Row), failed.Why()}), failed.Kind(), failed.System_Code());
    };
    const std::string dir = Join_Path(st.Dir_Projects, t.Name), bin = Join_Path(dir, "bin");
    if (Result<> r = writable(dir, {}); !r.Ok()) return row_failure(r);
    if (Folder_Exists(bin))
      if (Result<> r = writable(bin, {}); !r.Ok()) return row_failure(r);
    for (const std::string& file : {Join_Path(dir, "ParGen.xml"), Join_Path(dir, "DALI_Access.xml"), Bank_Bin_Path(dir)})
      if (Result<> r = Check_Replaceable(To_Path(file)); !r.Ok()) return row_failure(r);
  }
  return Result<>::Success();
}
