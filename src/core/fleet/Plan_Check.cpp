#include <algorithm>
#include <cstdlib>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "core/system/Atomic_File.h"
#include "core/system/Checked_Folder.h"
#include "core/system/Paths.h"
#include "core/fleet/Plan_Check.h"
#include "core/fleet/Sheet.h"
#include "core/image/Configuration_Addresses.h"
#include "core/image/Image_Builder.h"
#include "core/image/Stated_Par_Gen.h"
#include "core/params/Parameter_Groups.h"
#include "core/program/Projects.h"
#include "core/text/Entries.h"
#include "core/text/IPv4.h"
#include "core/text/Str_Util.h"

namespace {

using Checked = Result<std::vector<Plan_Target>>;

// Rows side by side: measured on disk and on tmpfs (docs/quality.md).
constexpr unsigned Plan_Workers_Per_Core = 2;
constexpr unsigned Plan_Workers_Least = 4;
constexpr unsigned Plan_Workers_Most = 16;

Message Where(int row, Plan_Column column, Message what) {
  return Message(Msg_Row_Column, {std::to_string(row), Plan_Column_Name(column), std::move(what)});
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
  if (const auto taken = by_key.find(Name_Case_Key(name)); taken != by_key.end()) return Name_Taken(name, taken->second);
  return {};
}

// The plan's rows checked one by one against what the folder holds and what
// the rows before them take. Every lookup by name or address is by hash, so a
// plan of many thousand rows is checked in linear time.
class Plan_Checker {
 public:
  Plan_Checker(const Plan& plan, const Comon_State& st, std::vector<std::string> existing,
               const std::vector<Refused_Configuration>& refused)
      : Plan_(plan), St_(st), Existing_(std::move(existing)), Exact_(Existing_.begin(), Existing_.end()) {
    for (const std::string& e : Existing_) {
      By_Key_.emplace(Name_Case_Key(e), e);
      for (double v : Numbers_Read_From(e)) Number_Names_.emplace(v, e);
    }
    // A refused name is neither a configuration nor free for a new one.
    for (const Refused_Configuration& r : refused) {
      By_Key_.emplace(Name_Case_Key(r.Name), r.Name);
      Refused_.emplace(Name_Case_Key(r.Name), r.Why);
    }
  }

  // Every row's target from its cells and what its configuration holds now,
  // into Targets, and the refusal of each, where it has one, into
  // Own_Refusal_: none depends on another, so the rows whose configuration's
  // files are read go side by side (Progress counts them), the others after.
  void Read_Rows(const Progress& progress) {
    const size_t rows = Plan_.Rows.size();
    Targets.assign(rows, Plan_Target());
    Own_Refusal_.assign(rows, Message());
    std::vector<size_t> reading, not_reading;
    for (size_t i = 0; i < rows; ++i) {
      Plan_Target& t = Targets[i];
      t.Name = Cell(Plan_.Rows[i], Plan_Column::Name);
      t.Row = Plan_.Rows[i].Number;
      t.Exists = Exact_.count(t.Name) != 0;
      // Applied before: a row whose name is gone is the configuration of its new name (Check_Row compares their values).
      const std::string& rename = Has(Plan_Column::Rename_To) ? Cell(Plan_.Rows[i], Plan_Column::Rename_To) : t.Name;
      if (!t.Exists && !rename.empty() && rename != t.Name && Exact_.count(rename) != 0) {
        t.Renamed_From = t.Name;
        t.Name = rename;
        t.Exists = true;
      }
      (t.Exists ? reading : not_reading).push_back(i);
    }
    auto read = [&](size_t i) {
      Own_Refusal_[i] = Read_Before(Plan_.Rows[i], Targets[i]);
      if (Own_Refusal_[i].Empty()) Own_Refusal_[i] = Put_Cells(Plan_.Rows[i], Targets[i]);
    };
    Run_Parallel(
        reading.size(), Default_Plan_Workers(),
        [&](size_t k, unsigned) {
          read(reading[k]);
          return true;
        },
        progress ? Progress([&](size_t done, size_t) { progress(done, rows); }) : Progress());
    for (size_t i : not_reading) read(i);
  }

  // Row I against the rows before it: why it is refused ("row N, column C:
  // ..."), in the order of a row checked alone: its names, what its
  // configuration holds, its cells, its address.
  Message Check_Row(size_t i) {
    const Plan_Row& row = Plan_.Rows[i];
    Plan_Target& t = Targets[i];
    Current_ = i;
    if (Message refused = Check_Names(row, t); !refused.Empty()) return refused;
    if (!Own_Refusal_[i].Empty()) return Own_Refusal_[i];
    if (!t.Renamed_From.empty() && t.Changes_Anything()) {
      std::string columns;
      for (const Sheet_Change& c : Sheet_Changes(t.Before, t.Selection_Before, t.After, t.Selection_After))
        columns += (columns.empty() ? "" : ", ") + std::string(Plan_Column_Name(c.Column));
      return Where(row.Number, Plan_Column::Rename_To, Message(Msg_Plan_Renamed_Differs, {t.Renamed_From, t.Name, columns}));
    }
    return Check_Address(row, t);
  }

  // Nor may a row take the address of a configuration the plan does not name
  // (each one's ParGen.xml read side by side).
  Message Check_Unnamed_Addresses() const {
    std::vector<const std::string*> unnamed;
    for (const std::string& other : Existing_)
      if (In_Plan_.count(Name_Case_Key(other)) == 0) unnamed.push_back(&other);
    std::vector<std::optional<uint32_t>> addresses(unnamed.size());
    Run_Parallel(unnamed.size(), Default_Plan_Workers(), [&](size_t k, unsigned) {
      addresses[k] = Image_Address(Join_Path(Join_Path(St_.Dir_Projects, *unnamed[k]), "ParGen.xml"));
      return true;
    });
    for (size_t k = 0; k < unnamed.size(); ++k) {
      const std::string& other = *unnamed[k];
      const auto& address = addresses[k];
      if (!address) continue;  // its own build says what is wrong with it
      const auto at = Address_Of_.find(*address);
      if (at == Address_Of_.end() || !at->second.From_Plan) continue;
      const Plan_Target& t = Targets[at->second.Target];
      return Address_Said(t.Row, t.Exists, Has(Plan_Column::IP), at->first, Msg_Plan_Address_Unnamed, other);
    }
    return {};
  }

  std::vector<Plan_Target> Targets;

 private:
  bool Has(Plan_Column c) const { return Plan_.Has[static_cast<int>(c)]; }
  static const std::string& Cell(const Plan_Row& row, Plan_Column c) { return row.Cells[static_cast<int>(c)]; }

  // A new name keeps the rules of one, no name is in the plan twice, and a
  // rename moves an existing configuration to a free name.
  Message Check_Names(const Plan_Row& row, Plan_Target& t) {
    const std::u32string key = Name_Case_Key(t.Name);
    if (const auto refused = Refused_.find(key); refused != Refused_.end())
      return Where(row.Number, Plan_Column::Name, refused->second);
    if (!t.Exists) {
      if (const Message refused = New_Name_Refusal(t.Name, By_Key_); !refused.Empty())
        return Where(row.Number, Plan_Column::Name, refused);
      for (double v : Numbers_Read_From(t.Name))
        if (const auto was = Number_Names_.find(v); was != Number_Names_.end() && was->second != t.Name)
          return Where(row.Number, Plan_Column::Name, Message(Msg_Plan_Read_As_Number, {t.Name, was->second}));
    }
    if (!In_Plan_.emplace(key, Current_).second)
      return Where(row.Number, Plan_Column::Name, Message(Msg_Plan_Name_Twice));
    const std::string& rename = Has(Plan_Column::Rename_To) ? Cell(row, Plan_Column::Rename_To) : t.Name;
    if (rename.empty() || rename == t.Name) return {};
    auto refuse = [&row](Message why) { return Where(row.Number, Plan_Column::Rename_To, std::move(why)); };
    t.Rename_To = rename;
    if (!t.Exists) return refuse(Message(Msg_Plan_Rename_Missing, {t.Name}));
    const std::u32string new_key = Name_Case_Key(t.Rename_To);
    if (const auto refused = Refused_.find(new_key); refused != Refused_.end()) return refuse(refused->second);
    // Its own name in other letters is no other configuration's.
    if (new_key == key) return Is_New_Configuration_Name(t.Rename_To) ? Message() : refuse(Name_Refusal(t.Rename_To));
    if (const Message refused = New_Name_Refusal(t.Rename_To, By_Key_); !refused.Empty()) return refuse(refused);
    if (!In_Plan_.emplace(new_key, Current_).second) return refuse(Message(Msg_Plan_Name_Twice));
    return {};
  }

  // What the configuration holds now (a new one: the editor's defaults).
  Message Read_Before(const Plan_Row& row, Plan_Target& t) const {
    if (t.Exists) {
      const std::string dir = Join_Path(St_.Dir_Projects, t.Name);
      Stated_Par_Gen stated = Read_Stated_Par_Gen(Join_Path(dir, "ParGen.xml"), Join_Path(dir, "DALI_Access.xml"));
      if (stated.Status.Failed()) return Where(row.Number, Plan_Column::Name, stated.Status.Why());
      t.Before = std::move(stated.Values);
      t.Has_Par_Gen = stated.Has_File;
      t.Selection_Before = stated.Selection;
    } else {
      t.Before = Par_Gen_As_Edited(Par_Gen_Window_Defaults(), 0);
      t.Has_Par_Gen = false;
    }
    t.After = Par_Gen_As_Written(t.Before);
    t.Selection_After = t.Selection_Before;
    return {};
  }

  // The row's cells into the values after it, then the editor's checks of them.
  Message Put_Cells(const Plan_Row& row, Plan_Target& t) const {
    auto refuse = [&row](Plan_Column c, Message why) { return Where(row.Number, c, std::move(why)); };
    Par_Gen_Texts& v = t.After;
    for (const Parameter_Group& g : Parameter_Groups()) {
      const Plan_Column column = Plan_Column_Of(g.Column);
      if (g.Column == Sheet_Column::None || !Has(column)) continue;
      if (Message refused = Put_Group_Cell(g, Cell(row, column), v); !refused.Empty()) return refuse(column, refused);
    }
    if (Has(Plan_Column::DALI)) {
      const std::string& list = Cell(row, Plan_Column::DALI);
      // What a spreadsheet visibly changed is refused rather than guessed at.
      if (Looks_Like_A_Read_Number(list)) return refuse(Plan_Column::DALI, Message(Msg_Plan_List_Out_Of_Order, {list}));
      if (Two_Numbers_With_A_Comma(list)) return refuse(Plan_Column::DALI, Message(Msg_Plan_List_Decimal, {list}));
      if (!list.empty() && !Parse_Selection(list, t.Selection_After))
        return refuse(Plan_Column::DALI, Message(Msg_Plan_Not_List));
      if (list.empty()) t.Selection_After.fill(false);
      if (Count_Selected(t.Selection_After) > Max_Selected_Devices)
        return refuse(Plan_Column::DALI, Message(Msg_Too_Many_Devices));
      t.Changes_Selection = t.Selection_After != t.Selection_Before || !t.Exists;
    }
    Set_Output_Size(v, Count_Selected(t.Selection_After));
    if (Parameter_Refusal refused = First_Refusal(v, Field_Terms::Sheet); refused.Field >= 0) {
      // A refusal names the column of its field (the row's Name where the sheet has none for it).
      const Plan_Column column = Plan_Column_Of_Field(refused.Field);
      return refuse(column == Plan_Column::Count ? Plan_Column::Name : column, std::move(refused.Why));
    }
    t.Warnings = Address_Warnings(v);
    return {};
  }

  // No two rows give one address unless both keep what they hold already.
  Message Check_Address(const Plan_Row& row, const Plan_Target& t) {
    // The numbers the image gets: 10.0.0.7 and 010.000.000.007 are one address.
    const uint32_t address = Address_Of(t.After, Pg::MTCPs_IP1);
    // A row introduces an address when it makes a configuration or moves one;
    // one that keeps an address already shared applies, so an export applies again.
    const bool address_from_plan = !t.Exists || address != Address_Of(t.Before, Pg::MTCPs_IP1);
    const auto [at, fresh] = Address_Of_.emplace(address, Plan_Address{Current_, address_from_plan});
    if (!fresh && (address_from_plan || at->second.From_Plan))
      return Address_Said(row.Number, t.Exists, Has(Plan_Column::IP), address, Msg_Plan_Address_Also,
                          Targets[at->second.Target].Final_Name());
    return {};
  }

  const Plan& Plan_;
  const Comon_State& St_;
  const std::vector<std::string> Existing_;
  const std::unordered_set<std::string> Exact_;
  std::unordered_map<std::u32string, std::string> By_Key_;  // case-free key -> an existing name
  std::unordered_map<std::u32string, Message> Refused_;     // case-free key -> why that name is refused
  std::unordered_map<double, std::string> Number_Names_;     // what a spreadsheet reads a name as -> the name
  std::unordered_map<std::u32string, size_t> In_Plan_;      // case-free key -> its target
  std::unordered_map<uint32_t, Plan_Address> Address_Of_;
  std::vector<Message> Own_Refusal_;  // by row: what its cells or its configuration's files refuse
  size_t Current_ = 0;                // the row being checked against the ones before it
};

}  // namespace

unsigned Default_Plan_Workers() {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp(cores * Plan_Workers_Per_Core, Plan_Workers_Least, Plan_Workers_Most);
}

namespace {

// The row and column a checker's refusal names ("row N, column C: ...", "row N: ...").
Plan_Refusal Refusal_At(Message why) {
  Plan_Refusal r;
  const std::vector<Message>& args = why.Args();
  if ((why.Entry() == Msg_Row_Column && args.size() == 3) || (why.Entry() == Msg_Row && args.size() == 2)) {
    r.Row = std::atoi(args[0].Text().c_str());
    if (why.Entry() == Msg_Row_Column)
      for (int c = 0; c < Plan_Columns; ++c)
        if (args[1].Text() == Plan_Column_Name(static_cast<Plan_Column>(c))) r.Column = static_cast<Plan_Column>(c);
    r.Why = args.back();
    return r;
  }
  r.Why = std::move(why);
  return r;
}

// Every row, then the addresses of the configurations no row names; At_First stops at the first refusal.
Plan_Check_Report Check_Rows(const Plan& plan, const Comon_State& st, const Progress& progress, bool at_first) {
  Plan_Check_Report report;
  std::vector<Refused_Configuration> not_used;
  const Result<std::vector<std::string>> listed = List_Configurations(st.Dir_Projects, &not_used);
  if (!listed.Ok() && Folder_Exists(st.Dir_Projects)) {
    report.Listing = Result<>::Failure_Of(listed);
    return report;
  }
  Plan_Checker checker(plan, st, listed.Value_Or({}), not_used);
  // Each row alone, side by side; then each in turn against the rows before it.
  checker.Read_Rows(progress);
  for (size_t i = 0; i < plan.Rows.size(); ++i)
    if (Message refused = checker.Check_Row(i); !refused.Empty()) {
      report.Refusals.push_back(Refusal_At(std::move(refused)));
      if (at_first) return report;
    }
  if (Message refused = checker.Check_Unnamed_Addresses(); !refused.Empty())
    report.Refusals.push_back(Refusal_At(std::move(refused)));
  if (progress) progress(plan.Rows.size(), plan.Rows.size());
  report.Targets = std::move(checker.Targets);
  return report;
}

Message Said(const Plan_Refusal& r) {
  if (r.Row == 0) return r.Why;
  if (r.Column == Plan_Column::Count) return Message(Msg_Row, {std::to_string(r.Row), r.Why});
  return Where(r.Row, r.Column, r.Why);
}

}  // namespace

Plan_Check_Report Check_Plan_Rows(const Plan& plan, const Comon_State& st, const Progress& progress) {
  return Check_Rows(plan, st, progress, false);
}

Checked Check_Plan(const Plan& plan, const Comon_State& st, const Progress& progress) {
  Plan_Check_Report report = Check_Rows(plan, st, progress, true);
  if (!report.Listing.Ok()) return Checked::Failure_Of(report.Listing);
  if (!report.Refusals.empty()) return Checked::Failure(Said(report.Refusals.front()), Failure_Kind::Refused);
  return std::move(report.Targets);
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

Result<> Check_Plan_Writable(const std::vector<Plan_Target>& targets, const Comon_State& st, const std::string& maps_dir,
                             bool make_nothing) {
  auto writable = [make_nothing](const std::string& folder, const Message& where) {
    const Result<> probed = make_nothing ? Folder_Writable_Asked(folder) : Folder_Writable(folder);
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
  // The existing configurations side by side; the first problem in the rows' order.
  std::vector<const Plan_Target*> existing;
  for (const Plan_Target& t : targets)
    if (t.Exists) existing.push_back(&t);
  std::vector<Result<>> found(existing.size(), Result<>::Success());
  Run_Parallel(existing.size(), Default_Plan_Workers(), [&](size_t i, unsigned) {
    const Plan_Target& t = *existing[i];
    auto row_failure = [&t](const Outcome& failed) {
      return Result<>::Failure(Message(Msg_Row, {std::to_string(t.Row), failed.Why()}), failed.Kind(), failed.System_Code());
    };
    const std::string dir = Join_Path(st.Dir_Projects, t.Name), bin = Join_Path(dir, "bin");
    const Held_Folder held(To_Path(dir));
    Result<> r = writable(dir, {});
    if (r.Ok() && Folder_Exists(bin)) r = writable(bin, {});
    for (const std::string& file : {Join_Path(dir, "ParGen.xml"), Join_Path(dir, "DALI_Access.xml"), Bank_Bin_Path(dir)})
      if (r.Ok()) r = Check_Replaceable(To_Path(file));
    if (r.Ok()) return true;
    found[i] = row_failure(r);
    return false;
  });
  // Every row before a failed one was taken before it, so the first failure is the one a row-by-row check finds.
  for (const Result<>& r : found)
    if (!r.Ok()) return r;
  return Result<>::Success();
}
