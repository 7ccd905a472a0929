#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Printable.h"
#include "cli/commands/Commands.h"
#include "core/lang/Message_Text.h"
#include "core/update/Update_Log.h"

namespace {

// The configuration's update record, as a script reads it.
class History_Command : public Configuration_Command {
 public:
  History_Command() : Configuration_Command("history", "Show the record of every update of a configuration") {}
  void Add_Options(CLI::App& app) override { Add_Name(app); }
  Folder_Use Folder() const override { return Folder_Use::Reads; }

 protected:
  Ending Run_Open(Cli_Context& c) override {
    const Result<std::vector<Update_Attempt>> record = Read_Update_Log(c.St.Dir_Project);
    if (!record.Ok()) return Ending::Of(record);
    if (c.Json) {
      Json_Value updates = Json_Value::array();
      for (const Update_Attempt& a : record.Value())
        updates.push_back({{"time", a.Time},         {"user", a.User},          {"computer", a.Computer},
                           {"version", a.Version},   {"address", a.Address},    {"option", a.Option},
                           {"read_back", a.Read_Back}, {"image_checksum", a.Checksum}, {"image_sha256", a.Sha256},
                           {"tool", a.Tool},         {"outcome", a.Outcome},    {"reason", a.Reason}});
      return Ending::Done(Json_Value{{"name", Configuration}, {"file", Update_Log_Path(c.St.Dir_Project)}, {"updates", updates}});
    }
    for (const Update_Attempt& a : record.Value()) {
      std::cout << a.Time << "  " << Printable_Value(a.User) << "@" << Printable_Value(a.Computer) << "  " << Printable_Value(a.Address)
                << "  " << Message_Text(a.Read_Back ? Msg_Cli_Option_Read_Back : Msg_Cli_Option, {std::to_string(a.Option)}) << "  "
                << (a.Checksum.empty() ? "-" : a.Checksum) << "  " << Printable_Value(a.Outcome);
      if (!a.Reason.empty()) std::cout << ": " << Printable_Value(a.Reason);
      std::cout << "\n";
    }
    return Ending::Done();
  }
};

}  // namespace

std::unique_ptr<Command> Make_History() { return std::make_unique<History_Command>(); }
