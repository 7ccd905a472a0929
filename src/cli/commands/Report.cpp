#include <chrono>
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Exit_Status.h"
#include "cli/commands/Commands.h"
#include "fleet/Report.h"

namespace {

class Report_Command : public Command {
 public:
  Report_Command() : Command("report", "A printable HTML report of configurations, for the customer") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("NAMES", Names_, "Configurations")->required();
    app.add_option("-o", Out_File_, "File to write (default: standard output)");
  }
  Folder_Use Folder() const override { return Folder_Use::Reads; }

  int Run(Cli_Context& c) override {
    const Result<std::vector<Report_Entry>> entries = Report_Entries(c.St, Names_);
    if (entries.Kind() == Failure_Kind::Refused) {
      std::cerr << Text_Of(entries) << "\n";
      return Exit_Refused;
    }
    if (!entries.Ok()) return File_Error(Text_Of(entries));
    return Write_Output(Out_File_, Report_Html(entries.Value(), Local_Time(std::chrono::system_clock::now())));
  }

 private:
  std::vector<std::string> Names_;
  std::string Out_File_;
};

}  // namespace

std::unique_ptr<Command> Make_Report() { return std::make_unique<Report_Command>(); }
