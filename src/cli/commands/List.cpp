#include <iostream>

#include "cli/Printable.h"
#include "cli/commands/Commands.h"
#include "core/lang/Message_Text.h"

namespace {

class List_Command : public Command {
 public:
  List_Command() : Command("list", "List the configurations in PROJECTS") {}
  void Add_Options(CLI::App&) override {}
  Folder_Use Folder() const override { return Folder_Use::Reads; }

  Ending Run(Cli_Context& c) override {
    std::vector<Refused_Configuration> refused;
    const Result<std::vector<std::string>> listed = List_Configurations(c.St.Dir_Projects, &refused);
    if (!listed.Ok()) return Ending::Of(listed);
    const std::vector<std::string>& names = listed.Value();
    if (c.Json) {
      Json_Value doc = {{"configurations", names}};
      for (const Refused_Configuration& r : refused) doc["refused"].push_back({{"name", r.Name}, {"reason", Text_Of(r.Why)}});
      return Ending::Done(doc);
    }
    for (const std::string& name : names) std::cout << Printable_Value(name) << "\n";
    // Never among the names a script reads: a warning, naming the folder and why.
    for (const Refused_Configuration& r : refused)
      std::cerr << Printable_Value(Text_Of(Message(Msg_Warning_Line, {r.Why}))) << "\n";
    return Ending::Done();
  }
};

}  // namespace

std::unique_ptr<Command> Make_List() { return std::make_unique<List_Command>(); }
