/*
 * The build command: writes the image of one configuration and prints its path. It takes its files
 * from the paths in the context's c.St, which must already point at that configuration when
 * Run_Open is called.
 */
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/commands/Commands.h"
#include "core/image/Image_Builder.h"

namespace {

class Build_Command : public Configuration_Command {
 public:
  Build_Command() : Configuration_Command("build", "Build bin/bank.bin from the configuration's files") {}
  void Add_Options(CLI::App& app) override { Add_Name(app); }
  Folder_Use Folder() const override { return Folder_Use::Writes_Inside; }

 protected:
  Ending Run_Open(Cli_Context& c) override {
    const Result<uint32_t> saved = Build_And_Save_Image(c.St.File_ParGen, c.St.File_DALI_Access, c.St.Dir_Project);
    if (!saved.Ok()) return Ending::Of(saved);
    // Printed only after the image was saved, so a script can take the path from stdout.
    std::cout << Bank_Bin_Path(c.St.Dir_Project) << "\n";
    return Ending::Done();
  }
};

}  // namespace

std::unique_ptr<Command> Make_Build() { return std::make_unique<Build_Command>(); }
