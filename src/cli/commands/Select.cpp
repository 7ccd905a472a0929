#include <CLI/CLI.hpp>

#include "cli/Exit_Status.h"
#include "cli/commands/Commands.h"

namespace {

class Select_Command : public Configuration_Command {
 public:
  Select_Command() : Configuration_Command("select", "Save the DALI device selection") {}
  void Add_Options(CLI::App& app) override {
    Add_Name(app);
    app.add_option("SPEC", List_Text_, "all, none or a list such as 0-3,10,63")->required();
  }
  Folder_Use Folder() const override { return Folder_Use::Writes; }

 protected:
  int Check_Arguments() override {
    if (Parse_Selection(List_Text_, Selection_)) return Exit_Done;
    return Usage_Error("Invalid selection \"" + List_Text_ +
                       "\": use all, none or a list such as 0-3,10,63 (addresses 0 to 63)");
  }
  int Check_Open(Cli_Context& c) override {
    return Count_Selected(Selection_) > Max_Selected_Devices ? c.Refuse(Msg_Too_Many_Devices) : Exit_Done;
  }
  int Run_Open(Cli_Context& c) override {
    const Result<> saved = Write_DALI_Selection(c.St.File_DALI_Access, Selection_);
    return saved.Ok() ? Exit_Done : File_Error(Text_Of(saved));
  }

 private:
  std::string List_Text_;
  DALI_Selection Selection_;
};

}  // namespace

std::unique_ptr<Command> Make_Select() { return std::make_unique<Select_Command>(); }
