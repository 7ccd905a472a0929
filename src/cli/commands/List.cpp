#include <iostream>

#include "cli/Exit_Status.h"
#include "cli/commands/Commands.h"

namespace {

class List_Command : public Command {
 public:
  List_Command() : Command("list", "List the configurations in PROJECTS") {}
  void Add_Options(CLI::App&) override {}
  Folder_Use Folder() const override { return Folder_Use::Reads; }

  int Run(Cli_Context& c) override {
    std::string error;
    const std::vector<std::string> names = List_Configurations(c.St.Dir_Projects, &error);
    if (!error.empty()) return File_Error(error);
    if (c.Json) {
      Print_Json({{"configurations", names}});
      return Exit_Done;
    }
    for (const std::string& name : names) std::cout << Printable(name) << "\n";
    return Exit_Done;
  }
};

}  // namespace

std::unique_ptr<Command> Make_List() { return std::make_unique<List_Command>(); }
