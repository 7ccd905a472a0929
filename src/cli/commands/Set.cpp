/*
 * Changes communication parameters from ELEMENT=TEXT arguments. Check_Arguments parses them into
 * Changes_, and Run_Open applies those to the configuration, saves the result and then reports
 * warnings about it.
 */
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Assignments.h"
#include "cli/Warning_Lines.h"
#include "cli/commands/Commands.h"
#include "core/fleet/Copy.h"
#include "core/image/Configuration_Addresses.h"
#include "core/params/Check_Parameters.h"

namespace {

class Set_Command : public Configuration_Command {
 public:
  Set_Command() : Configuration_Command("set", "Change communication parameters (checked as the editor checks them)") {}
  void Add_Options(CLI::App& app) override {
    Add_Name(app);
    app.add_option("ELEMENT=TEXT", Assignments_, "Values to change, e.g. MTCPs_IP4=20 DNETS_BAUDRATE=250K")->required();
    app.footer(Settable_Elements_Help());
  }
  Folder_Use Folder() const override { return Folder_Use::Writes; }

 protected:
  Ending Check_Arguments() override { return Parse_Changes(Assignments_, Changes_); }

  Ending Run_Open(Cli_Context& c) override {
    // The new texts are held in memory first, so a change that fails returns before Write_Par_Gen
    // is reached.
    const Result<Par_Gen_Texts> changed = Change_Parameters(c.St, Changes_);
    if (!changed.Ok()) return Ending::Of(changed);
    const Result<> saved = Write_Par_Gen(c.St.File_ParGen, changed.Value());
    if (!saved.Ok()) return Ending::Of(saved);
    // Saved, as asked; what would leave the converter unreachable is said.
    const std::vector<Parameter_Warning> warnings =
        Parameter_Warnings(changed.Value(), c.St.Dir_Projects, c.St.Name_Project);
    // Warnings do not alter the exit status: the values are saved by now, and both forms of output
    // end as done. An empty list is still present in the JSON.
    if (c.Json) return Ending::Done(Json_Value{{"name", Configuration}, {"warnings", Json_Warnings(warnings)}});
    Say_Warnings(warnings);
    return Ending::Done();
  }

 private:
  std::vector<std::string> Assignments_;
  Par_Gen_Changes Changes_;
};

}  // namespace

std::unique_ptr<Command> Make_Set() { return std::make_unique<Set_Command>(); }
