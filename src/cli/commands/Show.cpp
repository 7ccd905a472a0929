/*
 * Prints the parameters and the DALI selection of one configuration, as NAME=value lines or as one
 * JSON object. Both forms come from a single read, and nothing is written.
 */
#include <iostream>

#include "cli/Exit_Status.h"
#include "cli/commands/Commands.h"

namespace {

class Show_Command : public Configuration_Command {
 public:
  Show_Command() : Configuration_Command("show", "Show the communication parameters and the DALI selection") {}
  void Add_Options(CLI::App& app) override { Add_Name(app); }
  Folder_Use Folder() const override { return Folder_Use::Reads; }

 protected:
  int Run_Open(Cli_Context& c) override {
    const Stated_Par_Gen stated = Read_Stated_Par_Gen(c.St.File_ParGen, c.St.File_DALI_Access);
    if (stated.Status.Failed()) return Failure_Exit(stated.Status);
    // A missing parameter file is no failure: the values are still printed. The note goes to
    // standard error to keep standard output parseable, and JSON tells the same through
    // "has_par_gen".
    if (!stated.Has_File) std::cerr << Text_Of(Message(Msg_Note_Line, {Message(Msg_No_Par_Gen_Yet)})) << "\n";
    if (c.Json) {
      Print_Json({{"name", Configuration},
                  {"has_par_gen", stated.Has_File},
                  {"parameters", Json_Parameters(stated.Values)},
                  {"dali", Json_Devices(stated.Selection)}});
      return Exit_Done;
    }
    for (int i = 0; i < Pg::Count; ++i) std::cout << Par_Gen_Name(i) << "=" << Printable(stated.Values[i]) << "\n";
    std::cout << "DALI=" << Format_Selection(stated.Selection) << "\n";
    return Exit_Done;
  }
};

}  // namespace

std::unique_ptr<Command> Make_Show() { return std::make_unique<Show_Command>(); }
