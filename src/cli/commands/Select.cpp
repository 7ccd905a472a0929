/*
 * Saves a list of DALI devices typed on the command line into the configuration's access file.
 * Check_Arguments turns the text into Selection_ and checks its size, and Run_Open writes that
 * same member, so it relies on the check having run first.
 */
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/commands/Commands.h"
#include "core/dali/DALI_Access.h"
#include "core/lang/Message_Text.h"

namespace {

class Select_Command : public Configuration_Command {
 public:
  Select_Command() : Configuration_Command("select", "Save the DALI device selection") {}
  void Add_Options(CLI::App& app) override {
    Add_Name(app);
    app.add_option("SPEC", List_Text_,
                   "none, or a list such as 0-3,10,63 (at most 56 devices, what a converter serves); all (64) is refused")
        ->required();
  }
  Folder_Use Folder() const override { return Folder_Use::Writes; }

 protected:
  // Before anything else: a selection that cannot be saved is said so, whatever the configuration.
  Ending Check_Arguments() override {
    // Text that is no list is a usage error; a readable list with too many devices is refused
    // below. For example, 0-3,10,63 selects six devices and passes.
    if (!Parse_Selection(List_Text_, Selection_))
      return Ending::Usage(Message_Text(Msg_Cli_Bad_Selection, {List_Text_}));
    if (Count_Selected(Selection_) <= Max_Selected_Devices) return Ending::Done();
    return Ending::Failure(End::Refused, Message_Text(Msg_Too_Many_Devices));
  }
  Ending Run_Open(Cli_Context& c) override {
    return Ending::Of(Write_DALI_Selection(c.St.File_DALI_Access, Selection_));
  }

 private:
  std::string List_Text_;
  DALI_Selection Selection_;
};

}  // namespace

std::unique_ptr<Command> Make_Select() { return std::make_unique<Select_Command>(); }
