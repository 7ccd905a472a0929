#include <algorithm>
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Named_File.h"
#include "cli/Output_File.h"
#include "cli/Printable.h"
#include "cli/Progress_Line.h"
#include "cli/Warning_Lines.h"
#include "cli/commands/Commands.h"
#include "core/lang/Message_Text.h"
#include "core/image/Stated_Par_Gen.h"
#include "core/system/Paths.h"
#include "core/fleet/Plan_Apply.h"
#include "core/params/Parameter_Groups.h"
#include "core/image/Image_Builder.h"
#include "core/text/IPv4.h"
#include "core/text/Str_Util.h"

namespace {

// The first names, and how many more.
std::string Some_Names(const std::vector<std::string>& names) {
  std::string list;
  for (size_t k = 0; k < names.size() && k < 20; ++k) list += (k ? ", " : "") + Printable_Value(names[k]);
  if (names.size() <= 20) return list;
  return Message_Text(Msg_More_Names, {list, std::to_string(names.size() - 20)});
}

class Plan_Apply_Command : public Command {
 public:
  Plan_Apply_Command()
      : Command("apply", "Check every row, then create or update each configuration and build its image") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("PLAN", File_, "The plan (.csv, .txt or .tsv, as a spreadsheet saves it)")->required();
    app.add_flag("--dry-run", Dry_Run_, "Check and show what would change; write nothing");
    app.add_option("--maps", Maps_Dir_, "Also write each configuration's maps export into this folder (made where missing)");
    app.add_flag("--remove-missing", Remove_Missing_,
                 "Remove the configurations the plan does not name (moved into PROJECTS/.removed, never deleted)");
  }
  Folder_Use Folder() const override { return Dry_Run_ ? Folder_Use::Reads : Folder_Use::Writes; }

  Ending Run(Cli_Context& c) override {
    const Result<std::string> read = Read_Named(File_, Plan_File_Limit);
    if (!read.Ok()) return Ending::Of(read);
    const Result<Plan> parsed = Parse_Plan(read.Value());
    // Applied, the plan holds the program folder alone from its check to its last row.
    if (!Dry_Run_)
      if (const Result<> locked = Lock_Program_Folder(c.St, c.Folder_Held, c.Lock_Wait); !locked.Ok())
        return Ending::Of(locked);
    if (!parsed.Ok()) return Refused(parsed);
    const Plan& plan = parsed.Value();
    for (const std::string& column : plan.Ignored_Columns)
      std::cerr << Message_Text(Msg_Note_Line, {Text_Of(Message(Msg_Plan_Column_Ignored, {column}))}) << "\n";
    // The whole plan is checked before anything is written.
    Result<std::vector<Plan_Target>> checked = Result<std::vector<Plan_Target>>::Failure({});
    {
      Progress_Line progress(c.Progress_Wanted, Msg_Progress_Rows, Msg_Progress_Checking_Rows);
      checked = Check_Plan(plan, c.St, [&progress](size_t done, size_t total) { progress(done, total); });
    }
    if (!checked.Ok()) return Refused(checked);
    const std::vector<Plan_Target>& targets = checked.Value();
    std::vector<std::string> missing;
    if (Remove_Missing_) {
      Result<std::vector<std::string>> not_named = Not_In_Plan(targets, c.St);
      if (!not_named.Ok()) return Ending::Of(not_named);
      missing = std::move(not_named.Value());
    }
    if (!Dry_Run_ && !Maps_Dir_.empty())
      if (const Result<> made = Create_Folders(Maps_Dir_); !made.Ok()) return Ending::Of(made);
    // And that every file can be written, so a fault found now leaves no half-applied site.
    if (const Result<> writable = Check_Plan_Writable(targets, c.St, Maps_Dir_, Dry_Run_); !writable.Ok())
      return Refused(writable);
    if (Dry_Run_ && c.Json) return Print_Changes_Json(targets, missing);
    for (const Plan_Target& t : targets)
      for (const Parameter_Warning& w : t.Warnings)
        std::cerr << Text_Of(Message(Msg_Row, {std::to_string(t.Row), Message(Msg_Warning_Line, {w.Text})})) << "\n";
    if (Dry_Run_) return Print_Changes(targets, missing, plan.Rows_Read, c.St);
    std::vector<Row_Outcome> done;
    {
      Progress_Line progress(c.Progress_Wanted, Msg_Progress_Rows);
      done = Apply_Plan(targets, c.St, Maps_Dir_, [&progress](size_t d, size_t total) { progress(d, total); });
    }
    if (Ending applied = Print_Applied(targets, done); !applied.Is_Done()) return applied;
    // The maps files' numbers are not the short addresses the sheet's DALI column gives.
    if (!Maps_Dir_.empty()) std::cerr << Text_Of(Message(Msg_Note_Line, {Message(Msg_Maps_Numbering)})) << "\n";
    // Only once every row went through: what the sheet does not name goes out of the listing.
    for (const std::string& name : missing) {
      const Result<std::string> moved = Remove_Configuration(c.St, name);
      if (!moved.Ok()) return Ending::Of(moved);
      std::cout << "- " << Printable_Value(name) << ": " << Text_Of(Message(Msg_Plan_Removed, {moved.Value()})) << "\n";
    }
    return Ending::Done();
  }

 private:
  // A failure of the plan as a whole, naming its file.
  Ending Refused(const Outcome& why) const {
    return Ending::Of(Result<>::Failure(Message::Joined("%1: %2", {File_, why.Why()}), why.Kind(), why.System_Code()));
  }

  static Ending Print_Changes_Json(const std::vector<Plan_Target>& targets, const std::vector<std::string>& missing) {
    Json_Value rows = Json_Value::array();
    for (const Plan_Target& t : targets) {
      Json_Value changes = Json_Value::array();
      auto change = [&changes](const std::string& what, const std::string& from, const std::string& to) {
        changes.push_back({{"name", what}, {"from", from}, {"to", to}});
      };
      for (int i = 0; i < Pg::Count; ++i)
        if (t.After[i] != t.Before[i]) change(Par_Gen_Name(i), t.Before[i], t.After[i]);
      if (t.Selection_After != t.Selection_Before)
        change("DALI", Format_Selection(t.Selection_Before), Format_Selection(t.Selection_After));
      Json_Value row = {{"name", t.Name}, {"row", t.Row}, {"new", !t.Exists}};
      if (!t.Rename_To.empty()) row["rename_to"] = t.Rename_To;
      row["changes"] = changes;
      row["warnings"] = Json_Warnings(t.Warnings);
      rows.push_back(row);
    }
    Json_Value doc = {{"rows", rows}};
    if (!missing.empty()) doc["remove"] = missing;
    return Ending::Done(doc);
  }

  // What would change, in the sheet's terms: its columns and its cells.
  static Ending Print_Changes(const std::vector<Plan_Target>& targets, const std::vector<std::string>& missing, int rows_read,
                           const Comon_State& st) {
    bool any = !missing.empty();
    for (const Plan_Target& t : targets) {
      const std::string name = Printable_Value(t.Name);
      if (!t.Exists) std::cout << "+ " << name << ": " << Message_Text(Msg_Plan_New) << "\n";
      if (!t.Rename_To.empty())
        std::cout << "~ " << name << ": " << Text_Of(Message(Msg_Plan_Renamed, {Printable_Value(t.Rename_To)})) << "\n";
      for (const Sheet_Change& change : Sheet_Changes(t.Before, t.Selection_Before, t.After, t.Selection_After))
        std::cout << "~ " << name << " " << Plan_Column_Name(change.Column) << ": " << Printable_Value(change.From) << " -> "
                  << Printable_Value(change.To) << "\n";
      any = any || t.Changes_Anything();
    }
    for (const std::string& name : missing)
      std::cout << "- " << Printable_Value(name) << ": " << Text_Of(Message(Msg_Plan_Removed, {Removed_Folder(st)})) << "\n";
    if (!any) std::cout << Message_Text(Msg_Plan_Nothing, {std::to_string(rows_read)}) << "\n";
    return Ending::Done();
  }

  // A write that failed on the way is a file error, naming the rows not done.
  static Ending Print_Applied(const std::vector<Plan_Target>& targets, const std::vector<Row_Outcome>& done) {
    size_t width = 24;
    for (const Plan_Target& t : targets) width = std::max(width, Display_Width(Printable_Value(t.Final_Name())));
    std::cout << Padded("name", width) << " status    IP              node devices out  checksum\n";
    std::vector<std::string> not_done;
    for (size_t i = 0; i < targets.size(); ++i) {
      const Plan_Target& t = targets[i];
      if (!done[i].Ran || !done[i].Error.Ok()) {
        if (!done[i].Error.Ok())
          std::cerr << Text_Of(Message(Msg_Row, {std::to_string(t.Row), done[i].Error.Why()})) << "\n";
        not_done.push_back(t.Name);
        continue;
      }
      const char* status = !t.Exists ? "created" : !t.Rename_To.empty() ? "renamed" : done[i].Wrote ? "updated" : "unchanged";
      const int devices = Count_Selected(t.Selection_After);
      char tail[96];
      std::snprintf(tail, sizeof tail, "%-9s %-15s %-4s %-7d %-4d 0x%08X", status,
                    Group_Cell(Group_Of_Column(Sheet_Column::IP), t.After).c_str(),
                    Group_Cell(Group_Of_Column(Sheet_Column::Node), t.After).c_str(), devices,
                    DALI_Output_Size(devices), done[i].Checksum);
      std::cout << Padded(Printable_Value(t.Final_Name()), width) << " " << tail << "\n";
    }
    if (not_done.empty()) return Ending::Done();
    // Every row writes what changes and builds its image again, so applying the plan again finishes the site.
    return Ending::Failure(End::File, Message_Text(Msg_Plan_Applied_Partly, {std::to_string(targets.size() - not_done.size()),
                                                                              std::to_string(targets.size()), Some_Names(not_done)}) +
                                          "\n" + Message_Text(Msg_Plan_Apply_Again));
  }

  std::string File_, Maps_Dir_;
  bool Dry_Run_ = false, Remove_Missing_ = false;
};

class Plan_Export_Command : public Command {
 public:
  Plan_Export_Command() : Command("export", "Write the plan of existing configurations") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("NAMES", Names_, "Configurations (default: all, their numbers in order: Hall 2 before Hall 10)");
    app.add_option("-o", Out_File_, "File to write, .csv, .txt or .tsv (default: standard output)");
  }
  Folder_Use Folder() const override { return Folder_Use::Reads; }

  Ending Run(Cli_Context& c) override {
    if (!Out_File_.empty() && !Is_Plan_File_Name(Out_File_)) return Ending::Usage(Message_Text(Msg_Plan_File_Name, {Out_File_}));
    std::vector<std::string> names = Names_;
    if (names.empty()) {
      const Result<std::vector<std::string>> listed = List_Configurations(c.St.Dir_Projects);
      if (!listed.Ok()) return Ending::Of(listed);
      names = listed.Value();
    }
    // Each configuration's line read on the plan's workers; the first failure in the names' order ends it.
    std::vector<std::string> lines(names.size());
    std::vector<Result<>> failed(names.size(), Result<>::Success());
    {
      Progress_Line progress(c.Progress_Wanted, Msg_Progress_Configurations);
      Run_Parallel(
          names.size(), Default_Plan_Workers(),
          [&](size_t k, unsigned) {
            if (failed[k] = c.Exists(names[k]); !failed[k].Ok()) return false;
            const std::string dir = Join_Path(c.St.Dir_Projects, names[k]);
            const Stated_Par_Gen stated = Read_Stated_Par_Gen(Join_Path(dir, "ParGen.xml"), Join_Path(dir, "DALI_Access.xml"));
            if (stated.Status.Failed()) {
              failed[k] = stated.Status;
              return false;
            }
            lines[k] = Plan_Line(names[k], stated.Values, stated.Selection);
            return true;
          },
          [&progress](size_t done, size_t total) { progress(done, total); });
    }
    for (const Result<>& f : failed)
      if (!f.Ok()) return Ending::Of(f);
    std::string text = Plan_Header();
    for (const std::string& line : lines) text += line;
    return Write_Output(Out_File_, text);
  }

 private:
  std::vector<std::string> Names_;
  std::string Out_File_;
};

}  // namespace

std::unique_ptr<Command> Make_Plan_Apply() { return std::make_unique<Plan_Apply_Command>(); }
std::unique_ptr<Command> Make_Plan_Export() { return std::make_unique<Plan_Export_Command>(); }
