#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/commands/Commands.h"
#include "core/lang/Message_Text.h"
#include "core/options/Version_Check.h"
#include "core/program/Identity.h"

namespace {

class Check_Version_Command : public Command {
 public:
  Check_Version_Command()
      : Command("check-version", "Ask the web server whether a newer configurator exists") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("--host", Host_, "HOST[:PORT] to ask instead of the maker's server (for a trial)");
  }
  // With None, Run_Command_Line starts the command before it looks for a program or data folder.
  Folder_Use Folder() const override { return Folder_Use::None; }

  Ending Run(Cli_Context& c) override {
    const Version_Answer answer = Ask_Version(Host_);
    // The verdict stays as the windows give it (under --json the error document says it alone);
    // the status tells a script that nobody answered.
    if (answer.Ok() || !c.Json)
      std::cout << Message_Text(answer.Value_Or(false) ? Msg_Cli_Newer_Version : Msg_Cli_No_Update) << "\n";
    if (answer.Ok()) return Ending::Done();
    return Ending::Failure(End::Failed, Message_Text(Msg_Cli_No_Answer, {Host_, Text_Of(answer)}));
  }

 private:
  std::string Host_ = Web_Host;
};

}  // namespace

std::unique_ptr<Command> Make_Check_Version() { return std::make_unique<Check_Version_Command>(); }
