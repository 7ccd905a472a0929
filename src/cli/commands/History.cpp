/*
 * Shows the recorded update attempts of one configuration, as a text line for each or as one JSON
 * document. For JSON, Read_Update_Log loads the whole record, because the document is handed back
 * in one piece. For text, Each_Update_Attempt passes the attempts one by one to a lambda that
 * prints them. Both forms count from 1 in the order the attempts arrive, and a failed read becomes
 * the ending of the command.
 */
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
    if (c.Json) {
      const Result<std::vector<Update_Attempt>> record = Read_Update_Log(c.St.Dir_Project);
      if (!record.Ok()) return Ending::Of(record);
      // Made an array from the start, so a record without attempts still gives an empty list under
      // "updates".
      Json_Value updates = Json_Value::array();
      for (const Update_Attempt& a : record.Value())
        updates.push_back({{"line", updates.size() + 1}, {"time", a.Time},         {"user", a.User},          {"computer", a.Computer},
                           {"version", a.Version},   {"address", a.Address},    {"option", a.Option},
                           {"read_back", a.Read_Back}, {"image_checksum", a.Checksum}, {"image_sha256", a.Sha256},
                           {"tool", a.Tool},         {"outcome", a.Outcome},    {"reason", a.Reason},
                           {"loaded_image", a.Loaded_Image}, {"firmware_sha256", a.Firmware_Sha256},
                           {"firmware_size", a.Firmware_Size}, {"forced", a.Forced}});
      return Ending::Done(Json_Value{{"name", Configuration}, {"file", Update_Log_Path(c.St.Dir_Project)}, {"updates", updates}});
    }
    // Each attempt is printed as it is read: a long record is not held twice.
    // Numbered from 1, the oldest: restore --loaded takes the number.
    std::string line;
    size_t number = 0;
    const Result<> read = Each_Update_Attempt(c.St.Dir_Project, [&](const Update_Attempt& a) {
      // The lambda reuses one string for all attempts; without this clear, each printed line would
      // repeat the ones before it.
      line.clear();
      line += std::to_string(++number);
      line += "  ";
      line += a.Time;
      line += "  ";
      line += Printable_Value(a.User);
      line += "@";
      line += Printable_Value(a.Computer);
      line += "  ";
      line += Printable_Value(a.Address);
      line += "  ";
      line += Message_Text(a.Read_Back ? Msg_Cli_Option_Read_Back : Msg_Cli_Option, {std::to_string(a.Option)});
      line += "  ";
      // The dash keeps the checksum's place, so the outcome stays in the same position on the
      // line.
      line += a.Checksum.empty() ? std::string("-") : a.Checksum;
      line += "  ";
      line += Printable_Value(a.Outcome);
      if (!a.Reason.empty()) {
        line += ": ";
        line += Printable_Value(a.Reason);
      }
      if (!a.Forced.empty()) {
        line += "  ";
        line += Message_Text(Msg_Cli_Forced, {Printable_Value(a.Forced)});
      }
      line += "\n";
      std::cout << line;
    });
    // A read that fails partway leaves the lines already printed on standard output; only the
    // ending tells that the list is incomplete.
    return read.Ok() ? Ending::Done() : Ending::Of(read);
  }
};

}  // namespace

std::unique_ptr<Command> Make_History() { return std::make_unique<History_Command>(); }
