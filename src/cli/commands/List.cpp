/*
 * Lists the configurations in the projects folder or, with --removed, those put away. Run chooses
 * between the two listings before reading anything, and each has a JSON and a text form. In the
 * ordinary listing, folders that were refused are collected beside the names and do not make the
 * command fail.
 */
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Printable.h"
#include "cli/commands/Commands.h"
#include "core/fleet/Plan_Apply.h"
#include "core/fleet/Restore.h"
#include "core/lang/Message_Text.h"
#include "core/system/Paths.h"

namespace {

class List_Command : public Command {
 public:
  List_Command() : Command("list", "List the configurations in PROJECTS") {}
  void Add_Options(CLI::App& app) override {
    app.add_flag("--removed", Removed_, "List the configurations put away into PROJECTS/.removed, with when");
  }
  Folder_Use Folder() const override { return Folder_Use::Reads; }

  Ending Run(Cli_Context& c) override {
    if (Removed_) return List_Removed_Ones(c);
    // Filled by List_Configurations along with the names; both output forms below report it
    // separately from them.
    std::vector<Refused_Configuration> refused;
    const Result<std::vector<std::string>> listed = List_Configurations(c.St.Dir_Projects, &refused);
    if (!listed.Ok()) return Ending::Of(listed);
    const std::vector<std::string>& names = listed.Value();
    if (c.Json) {
      Json_Value doc = {{"configurations", names}};
      // The "refused" key comes into being with the first refused folder; when there is none it is
      // absent, while "configurations" is always present.
      for (const Refused_Configuration& r : refused) doc["refused"].push_back({{"name", r.Name}, {"reason", Text_Of(r.Why)}});
      return Ending::Done(doc);
    }
    for (const std::string& name : names) std::cout << Printable_Value(name) << "\n";
    // Never among the names a script reads: a warning, naming the folder and why.
    for (const Refused_Configuration& r : refused)
      std::cerr << Printable_Value(Text_Of(Message(Msg_Warning_Line, {r.Why}))) << "\n";
    return Ending::Done();
  }

 private:
  Ending List_Removed_Ones(Cli_Context& c) {
    const Result<std::vector<Removed_Configuration>> listed = List_Removed(c.St);
    if (!listed.Ok()) return Ending::Of(listed);
    if (c.Json) {
      Json_Value removed = Json_Value::array();
      // The folder is joined to the path of the removed folder here, whereas the text form below
      // gives r.Folder as it stands.
      for (const Removed_Configuration& r : listed.Value())
        removed.push_back({{"name", r.Name}, {"removed", r.When}, {"folder", Join_Path(Removed_Folder(c.St), r.Folder)}});
      return Ending::Done(Json_Value{{"removed", removed}});
    }
    // An empty When selects the message that names the folder alone; otherwise name, time and
    // folder are all shown. The JSON form makes no such choice and passes the empty string on
    // under "removed".
    for (const Removed_Configuration& r : listed.Value())
      std::cout << Printable_Value(r.When.empty() ? Message_Text(Msg_Removed_Line_Unknown, {r.Folder})
                                                  : Message_Text(Msg_Removed_Line, {r.Name, r.When, r.Folder}))
                << "\n";
    return Ending::Done();
  }

  bool Removed_ = false;
};

}  // namespace

std::unique_ptr<Command> Make_List() { return std::make_unique<List_Command>(); }
