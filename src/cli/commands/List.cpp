/*
 * Prints the names of the configurations in the projects folder, one per line or as a JSON object.
 * A failed listing ends the command before anything is printed.
 */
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
    const Result<std::vector<std::string>> listed = List_Configurations(c.St.Dir_Projects);
    if (!listed.Ok()) return Failure_Exit(listed);
    const std::vector<std::string>& names = listed.Value();
    if (c.Json) {
      Print_Json({{"configurations", names}});
      return Exit_Done;
    }
    // Only this plain listing passes names through Printable; the JSON branch hands them over as
    // listed. No configurations means no output and still Exit_Done.
    for (const std::string& name : names) std::cout << Printable(name) << "\n";
    return Exit_Done;
  }
};

}  // namespace

std::unique_ptr<Command> Make_List() { return std::make_unique<List_Command>(); }
