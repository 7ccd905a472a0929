#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/commands/Commands.h"
#include "core/params/New_Configuration.h"

namespace {

// A new configuration starts with the parameters the editor offers, written,
// so that what show and a plan say of it is what its image gets.
class New_Command : public Command {
 public:
  New_Command() : Command("new", "Create a configuration") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("NAME", Name_, "Name of the new configuration")->required();
  }
  Folder_Use Folder() const override { return Folder_Use::Writes; }

  Ending Run(Cli_Context& c) override {
    const Result<> created = Create_New_Configuration(c.St, Name_, c.Lock_Wait);
    if (!created.Ok()) return Ending::Of(created);
    std::cout << c.St.Dir_Project << "\n";
    return Ending::Done();
  }

 private:
  std::string Name_;
};

}  // namespace

std::unique_ptr<Command> Make_New() { return std::make_unique<New_Command>(); }
