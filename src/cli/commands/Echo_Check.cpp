#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Exit_Status.h"
#include "cli/commands/Commands.h"
#include "common/Icmp_Echo.h"

namespace {

class Echo_Check_Command : public Command {
 public:
  Echo_Check_Command()
      : Command("echo-check", "Say whether this user may run the echo test before an update"
                              " (opens an ICMP socket, sends nothing); exit status 4 when not") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("PROGRAM", Program_, "The program the hint names (default: this tool)");
  }
  Folder_Use Folder() const override { return Folder_Use::None; }

  int Run(Cli_Context&) override {
    const Message refusal = Icmp_Socket_Refusal(Program_);
    if (refusal.Empty()) return Exit_Done;
    std::cerr << Text_Of(refusal) << "\n";
    return Exit_Failed;
  }

 private:
  std::string Program_;
};

}  // namespace

std::unique_ptr<Command> Make_Echo_Check() { return std::make_unique<Echo_Check_Command>(); }
