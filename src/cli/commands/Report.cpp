#include <chrono>
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Output_File.h"
#include "cli/Printable.h"
#include "cli/Progress_Line.h"
#include "cli/commands/Commands.h"
#include "core/fleet/Report.h"
#include "core/system/Paths.h"

namespace {

class Report_Command : public Command {
 public:
  Report_Command()
      : Command("report", "The commissioning record of configurations (printable HTML), for the site manager to sign") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("NAMES", Names_, "Configurations")->required();
    app.add_option("-o", Out_File_, "File to write (default: standard output)");
    app.add_option("--site", Heading_.Site, "The site's name, on every page");
    app.add_option("--engineer", Heading_.Engineer, "Who commissioned it (default: this user)");
  }
  Folder_Use Folder() const override { return Folder_Use::Reads; }

  Ending Run(Cli_Context& c) override {
    // On every page beside the signatures: text as names are, which reads as it is.
    for (const auto& [option, value] : {std::pair<const char*, const std::string&>{"--site", Heading_.Site},
                                        {"--engineer", Heading_.Engineer}})
      if (const Message broken = Text_Rule_Broken(value); !broken.Empty())
        return Ending::Of(Result<>::Failure(Message::Joined("%1 \"%2\": %3", {option, Printable_Value(value), broken}),
                                            Failure_Kind::Refused));
    Progress_Line progress(c.Progress_Wanted, Msg_Progress_Configurations);
    const Result<std::vector<Report_Entry>> entries =
        Report_Entries(c.St, Names_, [&progress](size_t done, size_t total) { progress(done, total); });
    progress.Clear();
    if (!entries.Ok()) return Ending::Of(entries);
    Report_Heading heading = Heading_;
    if (heading.Engineer.empty()) heading.Engineer = Current_User_Name();
    heading.Made_At = Local_Time(std::chrono::system_clock::now());
    heading.Time_Zone = Local_Time_Zone();
    return Write_Output(Out_File_, Report_Html(entries.Value(), heading));
  }

 private:
  std::vector<std::string> Names_;
  std::string Out_File_;
  Report_Heading Heading_;
};

}  // namespace

std::unique_ptr<Command> Make_Report() { return std::make_unique<Report_Command>(); }
