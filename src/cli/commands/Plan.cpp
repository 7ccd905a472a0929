#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <CLI/CLI.hpp>

#include "cli/Named_File.h"
#include "cli/Output_File.h"
#include "cli/Printable.h"
#include "cli/Progress_Line.h"
#include "cli/Warning_Lines.h"
#include "cli/commands/Commands.h"
#include "core/lang/Message_Text.h"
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

// More than this many configurations put away at once is asked for (or --yes).
constexpr size_t Few_To_Put_Away = 3;

// A yes from the user on a terminal; false where standard input or error is none.
bool Confirmed_On_Terminal(const std::string& question) {
#ifdef _WIN32
  if (!_isatty(_fileno(stdin)) || !_isatty(_fileno(stderr))) return false;
#else
  if (!::isatty(0) || !::isatty(2)) return false;
#endif
  std::cerr << question << " " << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  answer = Lower_Ascii(Trim(answer));
  const std::string yes = Lower_Ascii(Message_Text(Msg_Plan_Yes_Letter));
  return !answer.empty() && (answer.rfind(yes, 0) == 0 || answer == "y" || answer == "yes");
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
                 "Put away the configurations the plan does not name (moved into PROJECTS/.removed, never deleted)");
    app.add_flag("--yes", Yes_,
                 "With --remove-missing: put away more than a few configurations, or ones with loaded images, without asking");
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
    // What the sheet does not name: put away with --remove-missing, kept (and said) otherwise.
    Result<std::vector<std::string>> not_named = Not_In_Plan(targets, c.St);
    if (!not_named.Ok()) return Ending::Of(not_named);
    Unnamed unnamed;
    (Remove_Missing_ ? unnamed.Put_Away : unnamed.Kept) = std::move(not_named.Value());
    unnamed.Loaded = With_Loaded_Images(c.St, unnamed.Put_Away);
    if (!Dry_Run_ && !Maps_Dir_.empty())
      if (const Result<> made = Create_Folders(Maps_Dir_); !made.Ok()) return Ending::Of(made);
    // And that every file can be written, so a fault found now leaves no half-applied site.
    if (const Result<> writable = Check_Plan_Writable(targets, c.St, Maps_Dir_, Dry_Run_); !writable.Ok())
      return Refused(writable);
    if (Dry_Run_ && c.Json) return Print_Changes_Json(targets, unnamed);
    for (const Plan_Target& t : targets)
      for (const Parameter_Warning& w : t.Warnings)
        std::cerr << Text_Of(Message(Msg_Row, {std::to_string(t.Row), Message(Msg_Warning_Line, {w.Text})})) << "\n";
    if (Dry_Run_) return Print_Changes(targets, unnamed, plan.Rows_Read, c.St);
    // Many put away at once, or any whose converter holds an image loaded from it, is confirmed first.
    if (!Yes_ && (unnamed.Put_Away.size() > Few_To_Put_Away || !unnamed.Loaded.empty()))
      if (Ending refused = Confirm_Putting_Away(unnamed); !refused.Is_Done()) return refused;
    std::vector<Row_Outcome> done;
    {
      Progress_Line progress(c.Progress_Wanted, Msg_Progress_Rows);
      done = Apply_Plan(targets, c.St, Maps_Dir_, [&progress](size_t d, size_t total) { progress(d, total); });
    }
    Json_Value rows = Json_Value::array();
    if (Ending applied = Print_Applied(targets, done, c.Json ? &rows : nullptr); !applied.Is_Done()) return applied;
    // The maps files' numbers are not the short addresses the sheet's DALI column gives.
    if (!Maps_Dir_.empty()) std::cerr << Text_Of(Message(Msg_Note_Line, {Message(Msg_Maps_Numbering)})) << "\n";
    // Only once every row went through: what the sheet does not name goes out of the listing.
    Json_Value removed = Json_Value::array();
    for (const std::string& name : unnamed.Put_Away) {
      const Result<std::string> moved = Remove_Configuration(c.St, name);
      if (!moved.Ok()) return Ending::Of(moved);
      if (c.Json)
        removed.push_back({{"name", name}, {"kept_in", moved.Value()}});
      else
        std::cout << "- " << Printable_Value(name) << ": " << Text_Of(Message(Msg_Plan_Removed, {moved.Value()})) << "\n";
    }
    if (c.Json) return Ending::Done(Json_Value{{"rows", rows}, {"removed", removed}, {"kept", unnamed.Kept}});
    Print_Kept(unnamed.Kept);
    return Ending::Done();
  }

 private:
  // The configurations the sheet does not name.
  struct Unnamed {
    std::vector<std::string> Put_Away;  // with --remove-missing
    std::vector<std::string> Loaded;    // those of them whose converters were loaded from them
    std::vector<std::string> Kept;      // without
  };

  // A failure of the plan as a whole, naming its file.
  Ending Refused(const Outcome& why) const {
    return Ending::Of(Result<>::Failure(Message::Joined("%1: %2", {File_, why.Why()}), why.Kind(), why.System_Code()));
  }

  // Asked on a terminal; elsewhere refused, saying to give --yes. Nothing is written yet.
  static Ending Confirm_Putting_Away(const Unnamed& unnamed) {
    std::string said = Message_Text(Msg_Plan_Put_Away_Many, {Some_Names(unnamed.Put_Away)});
    if (!unnamed.Loaded.empty()) said += "\n" + Message_Text(Msg_Plan_Loaded_Among, {Some_Names(unnamed.Loaded)});
    std::cerr << said << "\n";
    if (Confirmed_On_Terminal(Message_Text(Msg_Plan_Put_Away_Question))) return Ending::Done();
    return Ending::Failure(End::Refused, Message_Text(Msg_Plan_Give_Yes));
  }

  static void Print_Kept(const std::vector<std::string>& kept) {
    if (kept.empty()) return;
    std::cout << (kept.size() == 1 ? Message_Text(Msg_Plan_Kept_One, {Some_Names(kept)})
                                   : Message_Text(Msg_Plan_Kept, {std::to_string(kept.size()), Some_Names(kept)}))
              << "\n";
  }

  // Beside each element, its column and cells as the sheet shows them; the words are the same in every language.
  static Ending Print_Changes_Json(const std::vector<Plan_Target>& targets, const Unnamed& unnamed) {
    Json_Value rows = Json_Value::array();
    for (const Plan_Target& t : targets) {
      const Sheet_Row before = Sheet_Row_Of(t.Name, t.Before, t.Selection_Before);
      const Sheet_Row after = Sheet_Row_Of(t.Name, t.After, t.Selection_After);
      Json_Value changes = Json_Value::array();
      auto change = [&](const std::string& what, const std::string& from, const std::string& to, Plan_Column column) {
        Json_Value one = {{"name", what}, {"from", from}, {"to", to}};
        if (column != Plan_Column::Count) {
          const int k = static_cast<int>(column);
          one["column"] = Plan_Column_Name(column);
          one["cell_from"] = before[k];
          one["cell_to"] = after[k];
        }
        changes.push_back(one);
      };
      for (int i = 0; i < Pg::Count; ++i)
        if (t.After[i] != t.Before[i]) change(Par_Gen_Name(i), t.Before[i], t.After[i], Plan_Column_Of_Field(i));
      if (t.Selection_After != t.Selection_Before)
        change("DALI", Format_Selection(t.Selection_Before), Format_Selection(t.Selection_After), Plan_Column::DALI);
      Json_Value row = {{"name", t.Renamed_From.empty() ? t.Name : t.Renamed_From}, {"row", t.Row}, {"new", !t.Exists}};
      if (!t.Rename_To.empty()) row["rename_to"] = t.Rename_To;
      if (!t.Renamed_From.empty()) {
        row["rename_to"] = t.Name;
        row["already_renamed"] = true;
      }
      row["changes"] = changes;
      row["warnings"] = Json_Warnings(t.Warnings);
      rows.push_back(row);
    }
    Json_Value doc = {{"rows", rows}};
    if (!unnamed.Put_Away.empty()) doc["remove"] = unnamed.Put_Away;
    if (!unnamed.Loaded.empty()) doc["remove_loaded"] = unnamed.Loaded;
    doc["kept"] = unnamed.Kept;
    return Ending::Done(doc);
  }

  // What would change, in the sheet's terms: its columns and its cells.
  static Ending Print_Changes(const std::vector<Plan_Target>& targets, const Unnamed& unnamed, int rows_read,
                              const Comon_State& st) {
    bool any = !unnamed.Put_Away.empty();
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
    for (const std::string& name : unnamed.Put_Away)
      std::cout << "- " << Printable_Value(name) << ": " << Text_Of(Message(Msg_Plan_Would_Put_Away, {Removed_Folder(st)}))
                << "\n";
    if (!unnamed.Loaded.empty()) std::cout << Message_Text(Msg_Plan_Loaded_Among, {Some_Names(unnamed.Loaded)}) << "\n";
    if (!any) std::cout << Message_Text(Msg_Plan_Nothing, {std::to_string(rows_read)}) << "\n";
    Print_Kept(unnamed.Kept);
    return Ending::Done();
  }

  // The table of what each row did, its header and status in the user's language
  // (in Json, where given, the rows with their fixed words); a write that failed
  // on the way is a file error, naming the rows not done.
  static Ending Print_Applied(const std::vector<Plan_Target>& targets, const std::vector<Row_Outcome>& done, Json_Value* json) {
    using Line = std::array<std::string, 7>;
    std::vector<Line> lines = {{Message_Text(Msg_Plan_Head_Name), Message_Text(Msg_Plan_Head_Status),
                                Message_Text(Msg_Plan_Head_IP), Message_Text(Msg_Plan_Head_Node),
                                Message_Text(Msg_Plan_Head_Devices), Message_Text(Msg_Plan_Head_Out),
                                Message_Text(Msg_Plan_Head_Checksum)}};
    std::vector<std::string> not_done;
    for (size_t i = 0; i < targets.size(); ++i) {
      const Plan_Target& t = targets[i];
      if (!done[i].Ran || !done[i].Error.Ok()) {
        if (!done[i].Error.Ok())
          std::cerr << Text_Of(Message(Msg_Row, {std::to_string(t.Row), done[i].Error.Why()})) << "\n";
        not_done.push_back(t.Name);
        continue;
      }
      const Row_Status status = Status_Of(t, done[i]);
      const int devices = Count_Selected(t.Selection_After);
      char checksum[16];
      std::snprintf(checksum, sizeof checksum, "0x%08X", done[i].Checksum);
      const std::string ip = Group_Cell(Group_Of_Column(Sheet_Column::IP), t.After);
      const std::string node = Group_Cell(Group_Of_Column(Sheet_Column::Node), t.After);
      lines.push_back({Printable_Value(t.Final_Name()), Message_Text(Row_Status_Entry(status)), ip, node,
                       std::to_string(devices), std::to_string(DALI_Output_Size(devices)), checksum});
      if (json)
        json->push_back({{"name", t.Final_Name()}, {"row", t.Row}, {"status", Row_Status_Word(status)}, {"ip", ip},
                         {"node", node}, {"devices", devices}, {"out", DALI_Output_Size(devices)}, {"checksum", checksum}});
    }
    if (!json) {
      // Each column as wide as its widest cell as a terminal shows it (ä and € take one), at least as wide as it always was.
      size_t width[7] = {24, 9, 15, 4, 7, 4, 0};
      for (const Line& line : lines)
        for (size_t k = 0; k < 7; ++k) width[k] = std::max(width[k], Display_Width(line[k]));
      for (const Line& line : lines) {
        std::string text;
        for (size_t k = 0; k + 1 < 7; ++k) text += line[k] + std::string(width[k] - Display_Width(line[k]) + 1, ' ');
        std::cout << text << line[6] << "\n";
      }
    }
    if (not_done.empty()) return Ending::Done();
    // Every row writes what changes and builds its image again, so applying the plan again finishes the site.
    return Ending::Failure(End::File, Message_Text(Msg_Plan_Applied_Partly, {std::to_string(targets.size() - not_done.size()),
                                                                              std::to_string(targets.size()), Some_Names(not_done)}) +
                                          "\n" + Message_Text(Msg_Plan_Apply_Again));
  }

  std::string File_, Maps_Dir_;
  bool Dry_Run_ = false, Remove_Missing_ = false, Yes_ = false;
};

class Plan_Export_Command : public Command {
 public:
  Plan_Export_Command() : Command("export", "Write the plan of existing configurations") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("NAMES", Names_, "Configurations (default: all, their numbers in order: Hall 2 before Hall 10)");
    app.add_option("-o", Out_File_, "File to write, .csv, .txt or .tsv (default: standard output)");
    app.add_flag("--excel", Excel_,
                 "Write what Excel opens by a double-click where the comma is the decimal mark: UTF-8 with a byte-order "
                 "mark, semicolons");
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
    Result<std::string> text = Result<std::string>::Failure({});
    {
      Progress_Line progress(c.Progress_Wanted, Msg_Progress_Configurations);
      text = Plan_Of(c.St, names, Excel_ ? Sheet_Form::Excel : Sheet_Form::Plain,
                     [&progress](size_t done, size_t total) { progress(done, total); });
    }
    if (!text.Ok()) return Ending::Of(text);
    return Write_Output(Out_File_, text.Value());
  }

 private:
  std::vector<std::string> Names_;
  std::string Out_File_;
  bool Excel_ = false;
};

}  // namespace

std::unique_ptr<Command> Make_Plan_Apply() { return std::make_unique<Plan_Apply_Command>(); }
std::unique_ptr<Command> Make_Plan_Export() { return std::make_unique<Plan_Export_Command>(); }
