/*
 * Runs the steps shared by commands on one existing configuration. Derived commands fill in the
 * checks and the work, and the first step that returns anything but Exit_Done ends the run with
 * that status.
 */
#include "cli/Command.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Exit_Status.h"
#include "core/text/Entries.h"

void Configuration_Command::Add_Name(CLI::App& app) {
  app.add_option("NAME", Configuration, "Configuration")->required();
}

int Configuration_Command::Run(Cli_Context& c) {
  if (const int refused = Check_Arguments(); refused != Exit_Done) return refused;
  if (!c.Open(Configuration)) {
    const std::string said = Text_Of(No_Configuration(c.St, Configuration));
    if (c.Json) Print_Json({{"error", said}});  // a script reading JSON gets JSON
    std::cerr << said << "\n";
    return Exit_Refused;
  }
  if (const int refused = Check_Open(c); refused != Exit_Done) return refused;
  // Comes after Check_Open, so a command refused there has not waited for another writer.
  if (Locks())
    if (const int busy = c.Lock(Configuration); busy != Exit_Done) return busy;
  return Run_Open(c);
}
