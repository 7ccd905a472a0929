/*
 * Parses a language file line by line, reporting each entry that is set and each warning, then a
 * summary. The two counters drive the end: a single warning turns the ending from Done into
 * Language_Warnings, whatever number of entries was set.
 */
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Named_File.h"
#include "cli/Printable.h"
#include "cli/commands/Commands.h"
#include "core/lang/Message_Text.h"
#include "core/system/File_Read.h"
#include "core/lang/Lang.h"

namespace {

class Lang_Check_Command : public Command {
 public:
  Lang_Check_Command() : Command("lang-check", "Read a language file as the configurator does, line by line") {}
  void Add_Options(CLI::App& app) override { app.add_option("FILE", File_, "Language file (.lng)")->required(); }
  Folder_Use Folder() const override { return Folder_Use::None; }

  Ending Run(Cli_Context&) override {
    const Result<std::string> read = Read_Named(File_, Language_File_Limit);
    if (!read.Ok()) return Ending::Of(read);
    int set = 0, warnings = 0, line_no = 0;
    for (const std::string& line : Language_File_Lines(read.Value())) {
      // Counted for every line, including those that print nothing, so the number matches the
      // line's position in the sequence Language_File_Lines returns.
      const std::string at = std::to_string(++line_no);
      const Language_Line parsed = Parse_Language_Line(line, Default_Num_Lang_Str);
      // A line that sets nothing and carries no reason passes silently and counts as neither entry
      // nor warning.
      if (parsed.Sets) {
        ++set;
        std::cout << Message_Text(Msg_Cli_Lang_Entry, {at, std::to_string(parsed.Entry), Printable_Value(parsed.Text)}) << "\n";
      } else if (!parsed.Ignored_Why.Empty()) {
        ++warnings;
        std::cout << Message_Text(Msg_Cli_Lang_Ignored, {at, Text_Of(parsed.Ignored_Why)}) << "\n";
      }
      // Tested apart from the branches above, so a line that sets an entry can also warn here, and
      // an ignored one can add two warnings.
      if (parsed.Lost_Digit) {
        ++warnings;
        std::cout << Message_Text(Msg_Cli_Lang_Lost_Digit, {at}) << "\n";
      }
    }
    // None, one and several warnings have a message each, so the wording can fit the count; all
    // three are given both numbers.
    const int summary = warnings == 0 ? Msg_Cli_Lang_Clean : warnings == 1 ? Msg_Cli_Lang_One_Warning : Msg_Cli_Lang_Warnings;
    std::cout << Message_Text(summary, {std::to_string(set), std::to_string(warnings)}) << "\n";
    return Ending::Verdict(warnings == 0 ? End::Done : End::Language_Warnings);
  }

 private:
  std::string File_;
};

}  // namespace

std::unique_ptr<Command> Make_Lang_Check() { return std::make_unique<Lang_Check_Command>(); }
