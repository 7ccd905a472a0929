/*
 * The echo-check command: finds which way an echo test can take and prints it as a sentence. It
 * needs no configuration and leaves the context unused.
 */
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/commands/Commands.h"
#include "core/system/Icmp_Echo.h"
#include "core/lang/Message_Text.h"

namespace {

class Echo_Check_Command : public Command {
 public:
  Echo_Check_Command()
      : Command("echo-check", "Say which way this user's echo test before an update takes, and why"
                              " (opens ICMP sockets, sends nothing); exit status 4 when none works") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("PROGRAM", Program_, "The program whose echo helper is tried (default: this tool)");
  }
  Folder_Use Folder() const override { return Folder_Use::None; }

  Ending Run(Cli_Context&) override {
    // The helper is looked for beside PROGRAM when one is given, so another program's installation
    // can be tried from this tool.
    const std::string helper = Program_.empty() ? Echo_Helper_Path() : Echo_Helper_Beside(Program_);
    const Result<Echo_Way> way = Find_Echo_Way(helper);
    // The kind is given outright because Ending::Of alone would make this Refused or File, not the
    // promised status 4.
    if (!way.Ok()) return Ending::Of(way, End::Failed);
    switch (way.Value()) {
      case Echo_Way::Datagram: std::cout << Message_Text(Msg_Echo_Way_Datagram, {}) << "\n"; break;
      // Only this way names the helper's path, since the other two do without it.
      case Echo_Way::Helper: std::cout << Message_Text(Msg_Echo_Way_Helper, {helper}) << "\n"; break;
      case Echo_Way::Raw: std::cout << Message_Text(Msg_Echo_Way_Raw, {}) << "\n"; break;
    }
    return Ending::Done();
  }

 private:
  std::string Program_;
};

}  // namespace

std::unique_ptr<Command> Make_Echo_Check() { return std::make_unique<Echo_Check_Command>(); }
