/*
 * Recreates a configuration from an image file. The image is read and decoded first, so a bad one
 * ends the command before any project exists; then the project is created, locked and given its
 * files. The paths come from c.St, which Create_Project and Lock are given before the writes use
 * it.
 */
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Named_File.h"
#include "cli/commands/Commands.h"
#include "core/dali/DALI_Access.h"
#include "core/lang/Message_Text.h"

namespace {

class Import_Command : public Command {
 public:
  Import_Command() : Command("import", "A new configuration recreated from a configuration image") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("IMAGE", Image_, "Image file (bank.bin)")->required();
    app.add_option("NAME", Name_, "Name of the new configuration")->required();
  }
  Folder_Use Folder() const override { return Folder_Use::Writes; }

  Ending Run(Cli_Context& c) override {
    const Result<Image_Configuration> read = Read_Image_File(Image_);
    if (!read.Ok()) return Ending::Of(read);
    const Image_Configuration& configuration = read.Value();
    if (const Result<> created = Create_Project(c.St, Name_); !created.Ok()) return Ending::Of(created);
    if (const Result<> locked = c.Lock(Name_); !locked.Ok()) return Ending::Of(locked);
    // An image without Par_Gen values starts from success, so this step writes no parameter file
    // and the DALI settings below are still written.
    Result<> saved = configuration.Has_Par_Gen ? Write_Par_Gen(c.St.File_ParGen, configuration.Values) : Result<>::Success();
    if (saved.Ok()) saved = Write_DALI_Settings(c.St.File_DALI_Access, configuration.Devices);
    if (!saved.Ok()) return Ending::Of(saved);
    // Notes go to standard error, which leaves the project folder as the only thing this command
    // prints on standard output.
    for (const Message& note : configuration.Notes) std::cerr << Text_Of(Message(Msg_Note_Line, {note})) << "\n";
    std::cout << c.St.Dir_Project << "\n";
    return Ending::Done();
  }

 private:
  std::string Image_, Name_;
};

}  // namespace

std::unique_ptr<Command> Make_Import() { return std::make_unique<Import_Command>(); }
