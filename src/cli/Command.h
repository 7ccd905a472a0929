#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/Cli_Context.h"
#include "cli/Ending.h"

namespace CLI {
class App;
}

// Where a command works: nowhere in the program folder, reading it, writing
// only inside an existing configuration (whose own writes name the file that
// fails: the program's folders are neither made nor tried for writing first),
// or writing in it (so it may make the folders).
enum class Folder_Use { None, Reads, Writes_Inside, Writes };

// One subcommand of the tool: its options, and what it does with them.
class Command {
 public:
  Command(const char* name, const char* description) : Name(name), Description(description) {}
  virtual ~Command() = default;

  virtual void Add_Options(CLI::App& app) = 0;
  // Asked after the arguments are parsed.
  virtual Folder_Use Folder() const = 0;
  // How it ended: Finish says it and gives the exit status.
  virtual Ending Run(Cli_Context& c) = 0;

  const char* const Name;
  const char* const Description;
};

// A command on one existing configuration, named first. Its steps, in order:
// the arguments checked (usage errors), the configuration opened (refused when
// there is none), checks that need it, its lock taken when the command writes,
// then the work.
class Configuration_Command : public Command {
 public:
  using Command::Command;
  Ending Run(Cli_Context& c) final;

 protected:
  // Adds the NAME argument.
  void Add_Name(CLI::App& app);
  // Done to go on.
  virtual Ending Check_Arguments() { return Ending::Done(); }
  virtual Ending Check_Open(Cli_Context&) { return Ending::Done(); }
  // Whether the command holds the configuration's lock while it works.
  virtual bool Locks() const { return Folder() == Folder_Use::Writes || Folder() == Folder_Use::Writes_Inside; }
  virtual Ending Run_Open(Cli_Context& c) = 0;

  std::string Configuration;
};

// The table of commands, in the order --help lists them. A command of a family
// (plan apply) names its family; the family is a subcommand of its own.
struct Command_Family {
  const char* Name;
  const char* Description;
};
struct Command_Entry {
  const Command_Family* Family;  // nullptr for a command of its own
  std::unique_ptr<Command> Run;
};
