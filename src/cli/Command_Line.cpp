#include "cli/Command_Line.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/Ending.h"
#include "cli/commands/Commands.h"
#include "core/system/Paths.h"
#include "core/lang/Message_Text.h"
#include "core/program/Data_Folder.h"
#include "core/program/Identity.h"
#include "core/program/Projects.h"
#include "core/program/Startup.h"

namespace {

// The commands, in the order --help lists them.
const Command_Family Plan_Family{"plan", "Site plans: one row per converter, in a spreadsheet's CSV"};

std::vector<Command_Entry> Command_Table() {
  std::vector<Command_Entry> table;
  auto add = [&table](std::unique_ptr<Command> command, const Command_Family* family = nullptr) {
    table.push_back({family, std::move(command)});
  };
  add(Make_List());
  add(Make_Status());
  add(Make_New());
  add(Make_Show());
  add(Make_Set());
  add(Make_Select());
  add(Make_Maps());
  add(Make_Build());
  add(Make_Update());
  add(Make_Check_Version());
  add(Make_Inspect());
  add(Make_Copy());
  add(Make_Diff());
  add(Make_Import());
  add(Make_Restore());
  add(Make_Plan_Apply(), &Plan_Family);
  add(Make_Plan_Export(), &Plan_Family);
  add(Make_Report());
  add(Make_History());
  add(Make_Echo_Check());
  add(Make_Lang_Check());
  return table;
}

// What the arguments ask for before any command: the command they name (the
// first that is no global option or its value), whether --version and --json
// come before it, and whether help or "--" does. The global options are those
// App holds, so they are listed once, where they are added.
struct Asked {
  std::string_view Command;
  bool Version = false, Json = false, Help = false;
};
Asked Scan_Global_Options(const CLI::App& app, int argc, char** argv) {
  Asked asked;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h" || arg == "--") {
      asked.Help = true;
      return asked;
    }
    if (arg.empty() || arg[0] != '-') {
      asked.Command = arg;
      return asked;
    }
    if (arg == "--version") asked.Version = true;
    if (arg == "--json") asked.Json = true;
    const CLI::Option* option = app.get_option_no_throw(std::string(arg));
    if (option && option->get_type_size() > 0) ++i;  // its value
  }
  return asked;
}


// Where this run's files are: the program's folder, the data folder found from
// it (or --root), and, for an installed copy, the program's folder beside it.
struct Run_Folders {
  Result<std::string> Program = std::string();
  Data_Location Where;
  std::string Dir_Data, Beside;
};
Run_Folders Find_Folders(const std::string& root) {
  Run_Folders f;
  f.Program = Program_Folder();
  f.Where = Locate_Data(f.Program.Value_Or({}));
  f.Dir_Data = root.empty() ? f.Where.Dir_Data : root;
  // Only an installed copy looks beside the program too (its shipped languages, an administrator's update tool).
  f.Beside = f.Where.Installed ? f.Program.Value_Or({}) : std::string();
  return f;
}

// What uses no folder (no command, the version, such a command) still speaks the user's language where a folder says it.
void Use_Language_Of(Cli_Context& c, const Run_Folders& f, const std::string& root) {
  if ((f.Program.Ok() || !root.empty()) && !f.Dir_Data.empty()) c.Use_Language(f.Dir_Data, f.Beside, f.Where.Installed);
}

// That there is a program folder and a data folder to work in.
std::optional<Ending> No_Folder(const Run_Folders& f, const std::string& root) {
  if (!f.Program.Ok() && root.empty()) return Ending::Of(Result<>::Failure(Message(Msg_No_Program_Folder, {f.Program.Why()})));
  if (f.Where.Dir_Data.empty() && root.empty()) return Ending::Of(Result<>::Failure(Message(Msg_No_Data_Folder, {f.Where.Why})));
  return std::nullopt;
}

// The version and the data folder in use.
Ending Say_Version(const Run_Folders& f, const std::string& root) {
  std::cout << "cx40215-cli " << Version_SW << "\n"
            << Message_Text(Msg_About_Data_Folder, {Version_SW, root.empty() ? f.Dir_Data : Absolute_Folder(root)}) << "\n";
  return Ending::Done();
}

// The root of a call that asks for the version alone ("--version", with
// "--root DIR" or "--root=DIR" before or after it): answered before any
// option is set up, as a script's check of the tool should be.
std::optional<std::string> Version_Alone(int argc, char** argv) {
  std::string root;
  bool version = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--version" && !version) version = true;
    else if (arg == "--root" && i + 1 < argc && root.empty() && argv[i + 1][0] != '\0' && argv[i + 1][0] != '-') root = argv[++i];
    else if (arg.substr(0, 7) == "--root=" && arg.size() > 7 && root.empty()) root = std::string(arg.substr(7));
    else return std::nullopt;
  }
  if (!version) return std::nullopt;
  return root;
}

}  // namespace

int Run_Command_Line(int argc, char** argv) {
  if (const std::optional<std::string> root = Version_Alone(argc, argv)) {
    Cli_Context c(false, Lock_Wait_Ms, false);
    const Ending ending = Guarded([&]() -> Ending {
      const Run_Folders f = Find_Folders(*root);
      Use_Language_Of(c, f, *root);
      if (std::optional<Ending> none = No_Folder(f, *root)) return *none;
      return Say_Version(f, *root);
    });
    return Finish(ending, false, std::cout, std::cerr);
  }
  CLI::App app{"cx40215-cli: create, edit and build CX40215 configurations from the command line.\n"
               "Exit status: 0 done, 1 input refused, 2 usage error, 3 file error,\n"
               "4 device update failed or no answer from the version server, 70 internal error."};
  bool version = false, json = false, progress = false;
  app.add_flag("--version", version, "Show the version and the data folder in use");
  app.add_flag("--json", json,
               "One JSON document on standard output (list, show, inspect, diff, set, copy, restore, history, plan apply --dry-run)");
  app.add_flag("--progress", progress, "Say how far long work has come on standard error even when it is no terminal");
  std::string root;
  app.add_option("--root", root, "Program folder holding MASTER, PROJECTS, LANGUAGE and Tessel.xml"
                                 " (default: the folder of this program)");
  double lock_wait_s = Lock_Wait_Ms / 1000.0;
  app.add_option("--lock-wait", lock_wait_s,
                 "Seconds a writer waits for another writer of the same configuration, a plan being applied "
                 "or another update's tool")
      ->check(CLI::Range(0.0, 3600.0));

  const std::vector<Command_Entry> table = Command_Table();
  // Only the command asked for is set up, where the arguments name one: a start
  // of the tool then costs what that command needs. Otherwise (no command, help,
  // a name that is none) every command is, so help and errors list them all.
  auto name_of = [](const Command_Entry& e) { return std::string_view(e.Family ? e.Family->Name : e.Run->Name); };
  const Asked scanned = Scan_Global_Options(app, argc, argv);
  std::string_view asked = scanned.Command;
  if (std::none_of(table.begin(), table.end(), [&](const Command_Entry& e) { return name_of(e) == asked; })) asked = {};
  // The version alone asks for no command at all.
  const bool version_alone = scanned.Command.empty() && !scanned.Help && scanned.Version;
  std::vector<std::pair<CLI::App*, Command*>> parsed;
  std::vector<std::pair<const Command_Family*, CLI::App*>> families;
  for (const Command_Entry& entry : table) {
    if (version_alone || (!asked.empty() && name_of(entry) != asked)) continue;
    CLI::App* parent = &app;
    if (entry.Family) {
      auto known = std::find_if(families.begin(), families.end(), [&](const auto& f) { return f.first == entry.Family; });
      if (known == families.end()) {
        CLI::App* family = app.add_subcommand(entry.Family->Name, entry.Family->Description);
        family->require_subcommand(1);
        known = families.insert(families.end(), {entry.Family, family});
      }
      parent = known->second;
    }
    CLI::App* sub = parent->add_subcommand(entry.Run->Name, entry.Run->Description);
    entry.Run->Add_Options(*sub);
    parsed.emplace_back(sub, entry.Run.get());
  }

  // A subcommand is needed, unless only the version is asked for.
  app.require_subcommand(0, 1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help asked for is printed as it is; an argument the tool does not take is a usage error.
    if (e.get_exit_code() == 0) {
      app.exit(e);
      return Finish(Ending::Done(), false, std::cout, std::cerr);
    }
    std::ostringstream said;
    app.exit(e, said, said);
    std::string text = said.str();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return Finish(Ending::Usage(text), scanned.Json, std::cout, std::cerr);
  }
  Command* chosen = nullptr;
  for (const auto& [sub, command] : parsed)
    if (*sub) chosen = command;
  Cli_Context c(json, static_cast<int>(lock_wait_s * 1000), progress);
  const Ending ending = Guarded(
      [&]() -> Ending {
        const bool no_command = !version && app.get_subcommands().empty();
        const bool no_folder = !chosen || chosen->Folder() == Folder_Use::None;
        const Run_Folders f = Find_Folders(root);
        if (no_folder || version) Use_Language_Of(c, f, root);
        if (no_command) return Ending::Usage(Message_Text(Msg_Cli_No_Command) + "\n" + Message_Text(Msg_Cli_See_Help));
        if (chosen && chosen->Folder() == Folder_Use::None) return chosen->Run(c);
        if (std::optional<Ending> none = No_Folder(f, root)) return *none;
        if (version) return Say_Version(f, root);
        c.Open_Folder(f.Dir_Data, f.Beside, f.Where.Installed, chosen->Folder() == Folder_Use::Writes);
        return chosen->Run(c);
      });
  return Finish(ending, json, std::cout, std::cerr);
}
