/*
 * Gathers names, an output file and page headings from the command line and hands them to
 * Write_Report, which makes the report itself. Run checks the typed heading texts first, fills in
 * the defaults, then passes two callbacks: one puts report text on standard output, the other
 * moves the progress line. The files Write_Report names in its result are listed at the end, one a
 * line.
 */
#include <ctime>
#include <iostream>

#include <CLI/CLI.hpp>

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
    Report_Heading heading = Heading_;
    // The defaults go into a copy, so Heading_ keeps what the options gave; an empty --engineer
    // counts as not given.
    if (heading.Engineer.empty()) heading.Engineer = Current_User_Name();
    heading.Made = std::time(nullptr);
    const Result<std::vector<std::string>> written = Write_Report(
        c.St, Names_, heading, Out_File_,
        [](std::string_view text) {
          // A string_view need not end in a zero byte, so the length goes along with the pointer.
          std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
          return std::cout ? Result<>::Success()
                           : Result<>::Failure(Message(Msg_Cannot_Write, {"-", Message(Msg_Data_Not_Written)}));
        },
        [&progress](size_t done, size_t total) { progress(done, total); });
    // Cleared before either outcome is printed, so neither an error nor the file names land on the
    // progress line.
    progress.Clear();
    if (!written.Ok()) return Ending::Of(written);
    for (const std::string& file : written.Value()) std::cout << file << "\n";
    return Ending::Done();
  }

 private:
  std::vector<std::string> Names_;
  std::string Out_File_;
  Report_Heading Heading_;
};

}  // namespace

std::unique_ptr<Command> Make_Report() { return std::make_unique<Report_Command>(); }
