#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Exit_Status.h"
#include "cli/commands/Commands.h"
#include "text/IPv4.h"
#include "fleet/Plan.h"
#include "image/Image_Builder.h"

namespace {

class Plan_Apply_Command : public Command {
 public:
  Plan_Apply_Command()
      : Command("apply", "Check every row, then create or update each configuration and build its image") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("PLAN", File_, "The plan (.csv)")->required();
    app.add_flag("--dry-run", Dry_Run_, "Check and show what would change; write nothing");
    app.add_option("--maps", Maps_Dir_, "Also write each configuration's maps export into this folder");
  }
  Folder_Use Folder() const override { return Dry_Run_ ? Folder_Use::Reads : Folder_Use::Writes; }

  int Run(Cli_Context& c) override {
    std::string bytes;
    if (const int failed = Read_Named_File(File_, Plan_File_Limit, bytes); failed != Exit_Done) return failed;
    const Result<Plan> parsed = Parse_Plan(bytes);
    // Applied, the plan holds the program folder alone from its check to its last row.
    if (!Dry_Run_)
      if (const Result<> locked = Lock_Program_Folder(c.St, c.Folder_Held, c.Lock_Wait); !locked.Ok())
        return File_Error(Text_Of(locked));
    if (!parsed.Ok()) return Refused(parsed);
    // The whole plan is checked before anything is written.
    const Result<std::vector<Plan_Target>> checked = Check_Plan(parsed.Value(), c.St);
    if (!checked.Ok()) return Refused(checked);
    const std::vector<Plan_Target>& targets = checked.Value();
    // And that every file can be written, so a fault found now leaves no half-applied site.
    if (const Result<> writable = Check_Plan_Writable(targets, c.St, Maps_Dir_); !writable.Ok())
      return File_Error(File_ + ": " + Text_Of(writable));
    if (Dry_Run_ && c.Json) return Print_Changes_Json(targets);
    for (const Plan_Target& t : targets)
      for (const Parameter_Warning& w : t.Warnings)
        std::cerr << "row " << t.Row << ": " << Message_Text(Msg_Warning_Line, {Text_Of(w.Text)}) << "\n";
    if (Dry_Run_) return Print_Changes(targets);
    return Print_Applied(targets, Apply_Plan(targets, c.St, Maps_Dir_));
  }

 private:
  int Refused(const Outcome& why) const {
    std::cerr << File_ << ": " << Text_Of(why) << "\n";
    return Exit_Refused;
  }

  static int Print_Changes_Json(const std::vector<Plan_Target>& targets) {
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
      rows.push_back({{"name", t.Name}, {"new", !t.Exists}, {"changes", changes}, {"warnings", Json_Warnings(t.Warnings)}});
    }
    Print_Json({{"rows", rows}});
    return Exit_Done;
  }

  static int Print_Changes(const std::vector<Plan_Target>& targets) {
    for (const Plan_Target& t : targets) {
      if (!t.Exists) std::cout << "+ " << Printable(t.Name) << ": new configuration\n";
      for (int i = 0; i < Pg::Count; ++i)
        if (t.After[i] != t.Before[i])
          std::cout << "~ " << Printable(t.Name) << " " << Par_Gen_Name(i) << ": " << Printable(t.Before[i]) << " -> "
                    << Printable(t.After[i]) << "\n";
      if (t.Selection_After != t.Selection_Before)
        std::cout << "~ " << Printable(t.Name) << " DALI: " << Format_Selection(t.Selection_Before) << " -> "
                  << Format_Selection(t.Selection_After) << "\n";
    }
    return Exit_Done;
  }

  static int Print_Applied(const std::vector<Plan_Target>& targets, const std::vector<Row_Outcome>& done) {
    std::printf("%-24s %-9s %-15s %-4s %-7s %-4s %s\n", "name", "status", "IP", "node", "devices", "out", "checksum");
    std::vector<std::string> not_done;
    for (size_t i = 0; i < targets.size(); ++i) {
      const Plan_Target& t = targets[i];
      if (!done[i].Ran || !done[i].Error.empty()) {
        if (!done[i].Error.empty()) std::cerr << "row " << t.Row << ": " << done[i].Error << "\n";
        not_done.push_back(t.Name);
        continue;
      }
      const char* status =
          !t.Exists ? "created" : (t.Changes_Parameters() || t.Changes_Selection) ? "updated" : "unchanged";
      const int devices = Count_Selected(t.Selection_After);
      const std::string ip = Dotted_Address(t.After, Pg::MTCPs_IP1);
      std::printf("%-24s %-9s %-15s %-4s %-7d %-4d 0x%08X\n", Printable(t.Name).c_str(), status, ip.c_str(),
                  t.After[Pg::DNETS_ID_DEV].c_str(), devices, DALI_Output_Size(devices), done[i].Checksum);
    }
    if (not_done.empty()) return Exit_Done;
    // Every row writes its files and builds its image again, so applying the plan again finishes the site.
    std::cerr << targets.size() - not_done.size() << " of " << targets.size()
              << " rows applied (listed above); not applied:";
    for (size_t k = 0; k < not_done.size() && k < 20; ++k) std::cerr << (k ? ", " : " ") << Printable(not_done[k]);
    if (not_done.size() > 20) std::cerr << " and " << not_done.size() - 20 << " more";
    std::cerr << ".\nMend the fault and apply the plan again: it finishes what is left and leaves the rest unchanged.\n";
    return Exit_File;
  }

  std::string File_, Maps_Dir_;
  bool Dry_Run_ = false;
};

class Plan_Export_Command : public Command {
 public:
  Plan_Export_Command() : Command("export", "Write the plan of existing configurations") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("NAMES", Names_, "Configurations (default: all)");
    app.add_option("-o", Out_File_, "File to write (default: standard output)");
  }
  Folder_Use Folder() const override { return Folder_Use::Reads; }

  int Run(Cli_Context& c) override {
    std::vector<std::string> names = Names_;
    if (names.empty()) {
      const Result<std::vector<std::string>> listed = List_Configurations(c.St.Dir_Projects);
      if (!listed.Ok()) return File_Error(Text_Of(listed));
      names = listed.Value();
    }
    std::string text = Plan_Header();
    for (const std::string& name : names) {
      Stated_Par_Gen stated;
      if (const int refused = Open_Stated(c, name, stated); refused != Exit_Done) return refused;
      text += Plan_Line(name, stated.Values, stated.Selection);
    }
    return Write_Output(Out_File_, text);
  }

 private:
  std::vector<std::string> Names_;
  std::string Out_File_;
};

}  // namespace

std::unique_ptr<Command> Make_Plan_Apply() { return std::make_unique<Plan_Apply_Command>(); }
std::unique_ptr<Command> Make_Plan_Export() { return std::make_unique<Plan_Export_Command>(); }
