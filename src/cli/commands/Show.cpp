/*
 * Prints a configuration's stored parameters and DALI selection without changing them. Run_Open
 * reads both files in one call, stops if that failed, and then prints either the raw elements or,
 * through Show_Sheet, the columns of a site sheet. Each of the two views has a JSON form and a
 * plain one.
 */
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Printable.h"
#include "cli/commands/Commands.h"
#include "core/fleet/Plan.h"
#include "core/image/Stated_Par_Gen.h"
#include "core/lang/Message_Text.h"

namespace {

class Show_Command : public Configuration_Command {
 public:
  Show_Command() : Configuration_Command("show", "Show the communication parameters and the DALI selection") {}
  void Add_Options(CLI::App& app) override {
    Add_Name(app);
    app.add_flag("--sheet", Sheet_,
                 "In a site sheet's terms, one \"Column: cell\" line a column (Baudrate: 250K), as plan export writes "
                 "them");
  }
  Folder_Use Folder() const override { return Folder_Use::Reads; }

 protected:
  Ending Run_Open(Cli_Context& c) override {
    const Stated_Par_Gen stated = Read_Stated_Par_Gen(c.St.File_ParGen, c.St.File_DALI_Access);
    if (stated.Status.Failed()) return Ending::Of(stated.Status);
    // A missing parameter file is no failure: the values are still shown. The note goes to the
    // error stream to keep the output readable by scripts, and JSON repeats the fact as
    // has_par_gen.
    if (!stated.Has_File) std::cerr << Text_Of(Message(Msg_Note_Line, {Message(Msg_No_Par_Gen_Yet)})) << "\n";
    if (Sheet_) return Show_Sheet(c, stated);
    if (c.Json)
      return Ending::Done(Json_Value{{"name", Configuration},
                                     {"has_par_gen", stated.Has_File},
                                     {"parameters", Json_Parameters(stated.Values)},
                                     {"dali", Json_Devices(stated.Selection)}});
    for (int i = 0; i < Pg::Count; ++i) std::cout << Par_Gen_Name(i) << "=" << Printable_Value(stated.Values[i]) << "\n";
    std::cout << "DALI=" << Format_Selection(stated.Selection) << "\n";
    return Ending::Done();
  }

 private:
  // The row is indexed by column number, so the names from Plan_Column_Name and the cells of row
  // must keep the same order.
  Ending Show_Sheet(const Cli_Context& c, const Stated_Par_Gen& stated) const {
    const Sheet_Row row = Sheet_Row_Of(Configuration, stated.Values, stated.Selection);
    if (c.Json) {
      Json_Value cells = Json_Value::object();
      for (int k = 0; k < Sheet_Columns; ++k) cells[Plan_Column_Name(static_cast<Plan_Column>(k))] = row[k];
      return Ending::Done(Json_Value{{"name", Configuration}, {"has_par_gen", stated.Has_File}, {"sheet", cells}});
    }
    for (int k = 0; k < Sheet_Columns; ++k) {
      std::cout << Plan_Column_Name(static_cast<Plan_Column>(k)) << ":";
      // An empty cell leaves just the name and colon, with no trailing space: "Baudrate:" as
      // against "Baudrate: 250K".
      if (!row[k].empty()) std::cout << " " << Printable_Value(row[k]);
      std::cout << "\n";
    }
    return Ending::Done();
  }

  bool Sheet_ = false;
};

}  // namespace

std::unique_ptr<Command> Make_Show() { return std::make_unique<Show_Command>(); }
