#include "cli/Command.h"

#include <CLI/CLI.hpp>

#include "cli/Exit_Status.h"
#include "text/Entries.h"

void Configuration_Command::Add_Name(CLI::App& app) {
  app.add_option("NAME", Configuration, "Configuration")->required();
}

int Configuration_Command::Run(Cli_Context& c) {
  if (const int refused = Check_Arguments(); refused != Exit_Done) return refused;
  if (!c.Open(Configuration)) return c.Refuse(Msg_Project_Not_Valid);
  if (const int refused = Check_Open(c); refused != Exit_Done) return refused;
  if (Locks())
    if (const int busy = c.Lock(Configuration); busy != Exit_Done) return busy;
  return Run_Open(c);
}
