/*
 * Decodes an image file and judges it by its size and checksum. Describe_Image produces one
 * report, which yields the verdict and feeds either the JSON document or the lines of Say_Image.
 * The verdict is the same in both forms, and a damaged image is still described as far as the
 * report goes.
 */
#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Named_File.h"
#include "cli/commands/Commands.h"
#include "core/lang/Message_Text.h"
#include "core/system/File_Read.h"
#include "core/image/Image_Builder.h"

namespace {

// The report as lines: its sentences in the language in use, the fields and
// words under the names the layout gives them.
void Say_Image(const Image_Report& r) {
  const std::string size = std::to_string(r.Size), expected = std::to_string(Image_Size);
  std::cout << Message_Text(r.Size_Ok ? Msg_Cli_Image_Size_Ok : Msg_Cli_Image_Size_Wrong, {size, expected}) << "\n";
  // Without a block there is no checksum or field to show, so the report ends after the size line.
  if (!r.Has_Block) return;
  std::cout << Message_Text(r.Checksum_Ok ? Msg_Cli_Checksum_Valid : Msg_Cli_Checksum_Wrong,
                            {std::to_string(r.Stored_Checksum), std::to_string(r.Computed_Checksum)})
            << "\n";
  char line[160];
  for (const Image_Field_Value& f : r.Fields) {
    char value[40];
    // Width 0 marks a dotted address whose first part is the lowest byte: 0x0A01A8C0 prints as
    // 192.168.1.10. For other fields Width counts bytes, at two hex digits each, so 300 with Width
    // 2 prints as "300 (0x012C)".
    if (f.Width == 0)
      std::snprintf(value, sizeof value, "%u.%u.%u.%u", f.Value & 0xFF, (f.Value >> 8) & 0xFF, (f.Value >> 16) & 0xFF,
                    f.Value >> 24);
    else
      std::snprintf(value, sizeof value, "%u (0x%0*X)", f.Value, f.Width * 2, f.Value);
    // The name is padded to 18 characters and the offset to 4, which keeps the values aligned;
    // snprintf cuts a longer line at the buffer's end instead of writing past it.
    std::snprintf(line, sizeof line, "%-18s @%4d: %s", f.Name, f.Offset, value);
    std::cout << line << "\n";
  }
  for (const Image_Word& w : r.Words) {
    std::snprintf(line, sizeof line, "DALI_Word[%d] @%4d: 0x%04X", w.Index, w.Offset, static_cast<unsigned>(w.Word));
    std::cout << line << "\n";
  }
}

class Inspect_Command : public Command {
 public:
  Inspect_Command() : Command("inspect", "Decode a configuration image and check its size and checksum") {}
  void Add_Options(CLI::App& app) override { app.add_option("FILE", File_, "Image file (bank.bin)")->required(); }
  Folder_Use Folder() const override { return Folder_Use::None; }

  Ending Run(Cli_Context& c) override {
    const Result<std::string> read = Read_Named(File_, Image_File_Limit);
    if (!read.Ok()) return Ending::Of(read);
    // The file arrives as a string of char, which may be signed; the copy gives the image
    // functions plain byte values from 0 to 255.
    const std::vector<uint8_t> image(read.Value().begin(), read.Value().end());
    const Image_Report report = Describe_Image(image);
    // Both checks must pass: a matching checksum does not excuse a wrong size.
    const End verdict = report.Size_Ok && report.Checksum_Ok ? End::Done : End::Image_Damaged;
    if (c.Json) {
      Json_Value doc = {{"file", File_}, {"size", image.size()}, {"size_ok", report.Size_Ok},
                        {"checksum_ok", report.Checksum_Ok}};
      // Decoding is a separate step from the report. If it fails, "parameters", "dali" and "notes"
      // are left out and the verdict stands, so a reader of the JSON must allow for their absence.
      if (const Result<Image_Configuration> decoded = Configuration_From_Image(image); decoded.Ok()) {
        const Image_Configuration& configuration = decoded.Value();
        doc["parameters"] = Json_Parameters(configuration.Values);
        doc["dali"] = Json_Devices(Selection_Of(configuration.Devices));
        Json_Value notes = Json_Value::array();
        for (const Message& note : configuration.Notes) notes.push_back(Text_Of(note));
        doc["notes"] = notes;
      }
      return Ending::Verdict(verdict, doc);
    }
    Say_Image(report);
    return Ending::Verdict(verdict);
  }

 private:
  std::string File_;
};

}  // namespace

std::unique_ptr<Command> Make_Inspect() { return std::make_unique<Inspect_Command>(); }
