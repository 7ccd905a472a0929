#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/Printable.h"
#include "cli/commands/Commands.h"
#include "core/fleet/Restore.h"
#include "core/fleet/Plan.h"
#include "core/lang/Message_Text.h"
#include "core/update/Loaded_Images.h"

namespace {

// A configuration's files brought back: to an image its converter was loaded
// with, to the files a restore replaced, or a removed configuration into PROJECTS.
class Restore_Command : public Command {
 public:
  Restore_Command()
      : Command("restore", "Bring a configuration back to an image it was loaded with, or a removed one back into PROJECTS") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("NAME", Name_, "Configuration (with --removed: as it was named, or its folder in .removed)")->required();
    CLI::Option* loaded = app.add_option("--loaded", Loaded_,
                                         "The image to go back to: its SHA-256, or the number of its line in history");
    CLI::Option* previous = app.add_flag("--previous", Previous_, "Undo the last restore: the files it replaced come back");
    CLI::Option* removed = app.add_flag("--removed", Removed_, "Bring a configuration removed into PROJECTS/.removed back");
    loaded->excludes(previous)->excludes(removed);
    previous->excludes(removed);
    app.add_flag("--dry-run", Dry_Run_, "Say what would change; write nothing");
  }
  Folder_Use Folder() const override { return Dry_Run_ ? Folder_Use::Reads : Folder_Use::Writes; }

  Ending Run(Cli_Context& c) override {
    if (Removed_) return Bring_Back(c);
    if (Loaded_.empty() && !Previous_) return Ending::Usage(Message_Text(Msg_Restore_Says_What));
    if (const Result<> opened = c.Open(Name_); !opened.Ok()) return Ending::Of(opened);
    if (!Dry_Run_)
      if (const Result<> locked = c.Lock(Name_); !locked.Ok()) return Ending::Of(locked);
    // What the files go back to, and the file that says it.
    Image_Configuration wanted{Par_Gen_Window_Defaults(), {}, true, {}, {}};
    std::string from;
    bool wanted_builds = true;
    if (Previous_) {
      const Result<std::string> newest = Newest_Previous_State(c.St.Dir_Project);
      if (!newest.Ok()) return Ending::Failure(End::Refused, Text_Of(newest.Why()));
      from = newest.Value();
      Result<Image_Configuration> built =
          Configuration_As_Built(Join_Path(from, "ParGen.xml"), Join_Path(from, "DALI_Access.xml"));
      wanted_builds = built.Ok();
      if (wanted_builds) wanted = std::move(built.Value());
      else std::cerr << Text_Of(Message(Msg_Note_Line, {built.Why()})) << "\n";
    } else {
      const Result<std::string> named = Loaded_Image_Named(c.St.Dir_Project, Loaded_);
      if (!named.Ok()) return Ending::Of(named);
      from = Loaded_Image_Path(c.St.Dir_Project, named.Value());
      Result<Image_Configuration> read = Read_Loaded_Configuration(c.St.Dir_Project, named.Value());
      if (!read.Ok()) return Ending::Of(read);
      wanted = std::move(read.Value());
    }
    // What changes, from the files as they build now; files that do not build are said so.
    Image_Configuration now{Par_Gen_Window_Defaults(), {}, true, {}, {}};
    Result<Image_Configuration> built = Configuration_As_Built(c.St.File_ParGen, c.St.File_DALI_Access);
    const bool now_builds = built.Ok();
    if (now_builds) now = std::move(built.Value());
    else std::cerr << Text_Of(Message(Msg_Note_Line, {built.Why()})) << "\n";
    std::vector<Named_Change> changes;
    if (now_builds && wanted_builds) changes = Configuration_Changes(now, wanted);
    // An image the files build already: nothing to write. An undo is done whatever it changes.
    if (!Previous_ && now_builds && now.Image == wanted.Image)
      return Said(c, Message(Msg_Restore_Nothing, {Name_, from}), from, {}, "");
    if (Dry_Run_) return Said(c, Message(Msg_Restore_Would, {Name_, from}), from, changes, "");
    const Result<std::string> done = Previous_ ? Restore_Previous(c.St, from) : Restore_Loaded(c.St, wanted);
    if (!done.Ok()) return Ending::Of(done);
    for (const Message& note : wanted.Notes) std::cerr << Text_Of(Message(Msg_Note_Line, {note})) << "\n";
    return Said(c, Message(Msg_Restore_Done, {Name_, from}), from, changes, done.Value());
  }

 private:
  // The heading, the lines of what changes, and where the files replaced are kept and how they come back.
  Ending Said(Cli_Context& c, const Message& heading, const std::string& from, const std::vector<Named_Change>& changes,
              const std::string& kept) {
    if (c.Json) {
      Json_Value listed = Json_Value::array();
      for (const Named_Change& change : changes)
        listed.push_back({{"name", change.Name}, {"from", change.From}, {"to", change.To}});
      return Ending::Done(
          Json_Value{{"name", Name_}, {"from", from}, {"dry_run", Dry_Run_}, {"changes", listed}, {"previous", kept}});
    }
    std::cout << Printable_Value(Text_Of(heading)) << "\n";
    for (const Named_Change& change : changes)
      std::cout << "  " << change.Name << ": " << Printable_Value(change.From) << " -> " << Printable_Value(change.To) << "\n";
    if (!kept.empty()) std::cout << Printable_Value(Message_Text(Msg_Restore_Kept, {kept, Name_})) << "\n";
    return Ending::Done();
  }

  Ending Bring_Back(Cli_Context& c) {
    if (!Loaded_.empty() || Previous_) return Ending::Usage(Message_Text(Msg_Restore_Says_What));
    if (Dry_Run_) {
      const Result<Removed_Configuration> found = Find_Removed(c.St, Name_);
      if (!found.Ok()) return Ending::Of(found);
      if (const Result<> free = Check_Name_Free(c.St, found.Value()); !free.Ok()) return Ending::Of(free);
      return Brought(c, found.Value(), Msg_Removed_Would_Return);
    }
    if (const Result<> locked = Lock_Program_Folder(c.St, c.Folder_Held, c.Lock_Wait); !locked.Ok()) return Ending::Of(locked);
    const Result<Removed_Configuration> back = Bring_Back_Removed(c.St, Name_);
    if (!back.Ok()) return Ending::Of(back);
    return Brought(c, back.Value(), Msg_Removed_Returned);
  }

  Ending Brought(Cli_Context& c, const Removed_Configuration& r, int entry) {
    const std::string folder = Join_Path(Removed_Folder(c.St), r.Folder);
    if (c.Json)
      return Ending::Done(Json_Value{{"name", r.Name}, {"from", folder}, {"removed", r.When}, {"dry_run", Dry_Run_}});
    std::cout << Printable_Value(Message_Text(entry, {r.Name, folder})) << "\n";
    return Ending::Done();
  }

  std::string Name_, Loaded_;
  bool Previous_ = false, Removed_ = false, Dry_Run_ = false;
};

}  // namespace

std::unique_ptr<Command> Make_Restore() { return std::make_unique<Restore_Command>(); }
