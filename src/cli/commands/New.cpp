#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Exit_Status.h"
#include "cli/commands/Commands.h"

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

  int Run(Cli_Context& c) override {
    if (const int refused = Create_Or_Refuse(c, Name_); refused != Exit_Done) return refused;
    if (const int busy = c.Lock(Name_); busy != Exit_Done) return busy;
    const Result<> saved = Write_Par_Gen(c.St.File_ParGen, Par_Gen_As_Edited(Par_Gen_Window_Defaults(), 0));
    if (!saved.Ok()) return Failure_Exit(saved);
    std::cout << c.St.Dir_Project << "\n";
    return Exit_Done;
  }

 private:
  std::string Name_;
};

}  // namespace

std::unique_ptr<Command> Make_New() { return std::make_unique<New_Command>(); }
