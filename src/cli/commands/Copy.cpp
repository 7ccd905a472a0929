#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Assignments.h"
#include "cli/Warning_Lines.h"
#include "cli/commands/Commands.h"
#include "core/image/Configuration_Addresses.h"
#include "core/image/Stated_Par_Gen.h"

namespace {

// A new configuration named as `new` names it, with Src's files as they are
// (not its image), then the changes made as `set` makes them.
class Copy_Command : public Command {
 public:
  Copy_Command() : Command("copy", "A new configuration with another one's files and optional changes") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("SRC", Src_, "Configuration to copy")->required();
    app.add_option("DST", Dst_, "Name of the new configuration")->required();
    app.add_option("ELEMENT=TEXT", Assignments_, "Values to change, as set takes them");
    app.footer(Settable_Elements_Help());
  }
  Folder_Use Folder() const override { return Folder_Use::Writes; }

  Ending Run(Cli_Context& c) override {
    Par_Gen_Changes changes;
    if (Ending parsed = Parse_Changes(Assignments_, changes); !parsed.Is_Done()) return parsed;
    const Result<std::string> copied = Copy_Configuration(c.St, Src_, Dst_, changes, c.Lock_Wait);
    if (!copied.Ok()) return Ending::Of(copied);
    // The copy's own values, and the address it now shares with its source at least.
    const Stated_Par_Gen stated = Read_Stated_Par_Gen(c.St.File_ParGen, c.St.File_DALI_Access);
    const std::vector<Parameter_Warning> warnings =
        stated.Status.Ok() ? Parameter_Warnings(stated.Values, c.St.Dir_Projects, Dst_) : std::vector<Parameter_Warning>{};
    if (c.Json) return Ending::Done(Json_Value{{"folder", copied.Value()}, {"warnings", Json_Warnings(warnings)}});
    Say_Warnings(warnings);
    std::cout << copied.Value() << "\n";
    return Ending::Done();
  }

 private:
  std::string Src_, Dst_;
  std::vector<std::string> Assignments_;
};

}  // namespace

std::unique_ptr<Command> Make_Copy() { return std::make_unique<Copy_Command>(); }
