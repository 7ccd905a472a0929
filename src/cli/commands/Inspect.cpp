/*
 * Checks an image file's size and checksum and shows what it holds, as report lines or as JSON. It
 * works on the named file alone, so it needs no program folder and opens no configuration.
 */
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Exit_Status.h"
#include "cli/commands/Commands.h"
#include "core/image/Image_Builder.h"

namespace {

class Inspect_Command : public Command {
 public:
  Inspect_Command() : Command("inspect", "Decode a configuration image and check its size and checksum") {}
  void Add_Options(CLI::App& app) override { app.add_option("FILE", File_, "Image file (bank.bin)")->required(); }
  Folder_Use Folder() const override { return Folder_Use::None; }

  int Run(Cli_Context& c) override {
    std::string bytes;
    if (const int failed = Read_Named_File(File_, Image_File_Limit, bytes); failed != Exit_Done) return failed;
    const std::vector<uint8_t> image(bytes.begin(), bytes.end());
    const Image_Report report = Describe_Image(image);
    // Size and checksum alone decide the status, in both output forms. An image of the right size
    // with a wrong checksum exits 1, though its contents are still shown where they can be
    // decoded.
    const int status = report.Size_Ok && report.Checksum_Ok ? Exit_Done : Exit_Refused;
    if (c.Json) {
      Json_Value doc = {{"file", File_}, {"size", image.size()}, {"size_ok", report.Size_Ok},
                        {"checksum_ok", report.Checksum_Ok}};
      // When decoding fails, the document simply lacks "parameters", "dali" and "notes"; a reader
      // must test for them and not expect empty ones. The size and checksum verdicts are there
      // either way.
      if (const Result<Image_Configuration> decoded = Configuration_From_Image(image); decoded.Ok()) {
        const Image_Configuration& configuration = decoded.Value();
        doc["parameters"] = Json_Parameters(configuration.Values);
        doc["dali"] = Json_Devices(Selection_Of(configuration.Devices));
        Json_Value notes = Json_Value::array();
        for (const Message& note : configuration.Notes) notes.push_back(Text_Of(note));
        doc["notes"] = notes;
      }
      Print_Json(doc);
      return status;
    }
    for (const std::string& line : report.Lines) std::cout << line << "\n";
    return status;
  }

 private:
  std::string File_;
};

}  // namespace

std::unique_ptr<Command> Make_Inspect() { return std::make_unique<Inspect_Command>(); }
