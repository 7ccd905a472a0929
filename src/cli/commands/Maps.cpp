/*
 * Exports the positions of a configuration's selected DALI devices to a file the user names. The
 * selection is read first, then the file name is completed and checked, and only then is anything
 * written. Standard output gets the name of the file, standard error a note on its numbering.
 */
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/commands/Commands.h"
#include "core/system/Paths.h"
#include "core/lang/Message_Text.h"
#include "core/dali/DALI_Maps.h"

namespace {

class Maps_Command : public Configuration_Command {
 public:
  Maps_Command()
      : Configuration_Command("maps", "Export where each selected DALI device lies in the DeviceNet data") {}
  void Add_Options(CLI::App& app) override {
    Add_Name(app);
    app.add_option("FILE", File_, "File to write (.csv is added unless present)")->required();
    app.add_flag("--force", Force_, "Overwrite an existing file");
  }
  // It may make the folders, but writes no file of the configuration.
  Folder_Use Folder() const override { return Folder_Use::Writes; }

 protected:
  // Run_Open only reads the configuration's DALI selection and writes to FILE, so it asks for no
  // lock.
  bool Locks() const override { return false; }
  Ending Run_Open(Cli_Context& c) override {
    const auto [selection, dali] = Read_DALI_Selection(c.St.File_DALI_Access);
    if (dali.Failed()) return Ending::Of(dali);
    // The name is completed before the existence test, so test, write and printed name all concern
    // the same file: given "hall", an existing hall.csv is refused unless --force is set.
    const std::string file = DALI_Maps_File_Name(File_);
    if (!Force_ && File_Exists(file)) return Ending::Failure(End::Refused, Message_Text(Msg_Cli_File_Exists, {file}));
    const Result<> saved = Write_DALI_Maps(file, selection, Message_Text(Msg_Maps_Header));
    if (!saved.Ok()) return Ending::Of(saved);
    std::cout << file << "\n";
    // The file's numbers are not the short addresses select and show say.
    std::cerr << Text_Of(Message(Msg_Note_Line, {Message(Msg_Maps_Numbering)})) << "\n";
    return Ending::Done();
  }

 private:
  std::string File_;
  bool Force_ = false;
};

}  // namespace

std::unique_ptr<Command> Make_Maps() { return std::make_unique<Maps_Command>(); }
