#include <algorithm>
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Named_File.h"
#include "cli/Printable.h"
#include "cli/commands/Commands.h"
#include "core/image/Compare_Configurations.h"
#include "core/fleet/Converter_State.h"
#include "core/fleet/Plan.h"
#include "core/image/Image_Builder.h"
#include "core/lang/Message_Text.h"

namespace {

// A configuration (by name) or an image (by a path: anything holding a path
// separator), as the device would get it; the failure's text when it cannot be had.
Result<> Configuration_Of(Cli_Context& c, const std::string& what, Image_Configuration& out) {
  const bool is_path = what.find('/') != std::string::npos
#ifdef _WIN32
                       || what.find('\\') != std::string::npos
#endif
      ;
  if (is_path) {
    Result<Image_Configuration> read = Read_Image_File(what);
    if (!read.Ok()) return Result<>::Failure_Of(read);
    out = std::move(read.Value());
    return Result<>::Success();
  }
  if (const Result<> opened = c.Open(what); !opened.Ok()) return opened;
  Result<Image_Configuration> built = Configuration_As_Built(c.St.File_ParGen, c.St.File_DALI_Access);
  if (!built.Ok()) return Result<>::Failure_Of(built);
  out = std::move(built.Value());
  return Result<>::Success();
}

// Configuration Name as its converter was last loaded; why not, when nobody can say.
Result<> Loaded_Of(Cli_Context& c, const std::string& name, Image_Configuration& out) {
  if (const Result<> opened = c.Open(name); !opened.Ok()) return opened;
  const Converter_State state = State_Of(c.St, name);
  if (state.Kind == State_Kind::Files_Refused) return Result<>::Failure(state.Why, Failure_Kind::Refused);
  Result<Image_Configuration> loaded = Loaded_Configuration(c.St, name, state);
  if (!loaded.Ok()) return Result<>::Failure_Of(loaded);
  out = std::move(loaded.Value());
  return Result<>::Success();
}

// Exit 0 equal, 1 different, 3 when either side cannot be had (said, also in JSON).
class Diff_Command : public Command {
 public:
  Diff_Command()
      : Command("diff", "What differs between two configurations or images, as the device would get them") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("A", A_, "Configuration name or bank.bin path")->required();
    app.add_option("B", B_, "Configuration name or bank.bin path");
    app.add_flag("--loaded", Loaded_,
                 "Compare configuration A as its converter was last loaded (the image kept of that update) with its files now");
  }
  Folder_Use Folder() const override { return Folder_Use::Reads; }

  Ending Run(Cli_Context& c) override {
    if (Loaded_ != B_.empty()) return Ending::Usage(Message_Text(Msg_Diff_Arguments));
    Image_Configuration first{Par_Gen_Window_Defaults(), {}, true, {}, {}}, second = first;
    Result<> had = Loaded_ ? Loaded_Of(c, A_, first) : Configuration_Of(c, A_, first);
    if (had.Ok()) had = Configuration_Of(c, Loaded_ ? A_ : B_, second);
    // A side that cannot be had is no verdict: 1 says that the two differ.
    if (!had.Ok()) return Ending::Of(had, End::File);
    const auto differences = Compare_Configurations(first, second);
    const End verdict = differences.empty() ? End::Done : End::Differ;
    if (c.Json) {
      Json_Value listed = Json_Value::array();
      for (const Configuration_Difference& d : differences) listed.push_back({{"name", d.Name}, {"a", d.A}, {"b", d.B}});
      return Ending::Verdict(verdict, Json_Value{{"equal", differences.empty()}, {"differences", listed}});
    }
    // In the sheet's terms where the sheet has a column for it (one line a column), by
    // the element's or the byte's name where it has none.
    for (const Named_Change& change : Configuration_Changes(first, second))
      std::cout << change.Name << ": " << Printable_Value(change.From) << " -> " << Printable_Value(change.To) << "\n";
    return Ending::Verdict(verdict);
  }

 private:
  std::string A_, B_;
  bool Loaded_ = false;
};

}  // namespace

std::unique_ptr<Command> Make_Diff() { return std::make_unique<Diff_Command>(); }
