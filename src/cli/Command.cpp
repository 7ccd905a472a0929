/*
 * Runs a command on one configuration as a fixed chain of steps: the first that fails ends the run
 * with its own Ending, and Run_Open is not reached.
 */
#include "cli/Command.h"

#include <CLI/CLI.hpp>

void Configuration_Command::Add_Name(CLI::App& app) {
  app.add_option("NAME", Configuration, "Configuration")->required();
}

Ending Configuration_Command::Run(Cli_Context& c) {
  if (Ending checked = Check_Arguments(); !checked.Is_Done()) return checked;
  if (const Result<> opened = c.Open(Configuration); !opened.Ok()) return Ending::Of(opened);
  if (Ending checked = Check_Open(c); !checked.Is_Done()) return checked;
  if (Locks())
    if (const Result<> locked = c.Lock(Configuration); !locked.Ok()) return Ending::Of(locked);
  return Run_Open(c);
}
