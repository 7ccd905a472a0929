/*
 * Brings files back along one of two paths that Run picks from the options. With --removed,
 * Bring_Back calls Restore_Removed and Brought prints the result; otherwise the configuration is
 * opened, Restore_Configuration does the work and Said prints it. Both paths honour --dry-run, and
 * both end in either a JSON value or plain lines.
 */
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
    // With the next line, each pair of the three options is ruled out, so the parser accepts at
    // most one of them.
    loaded->excludes(previous)->excludes(removed);
    previous->excludes(removed);
    app.add_flag("--dry-run", Dry_Run_, "Say what would change; write nothing");
  }
  // The answer depends on a parsed option, so it holds only once the command line has been read.
  Folder_Use Folder() const override { return Dry_Run_ ? Folder_Use::Reads : Folder_Use::Writes; }

  Ending Run(Cli_Context& c) override {
    // Taken before c.Open, because here Name_ may be a folder in .removed and not a configuration
    // in PROJECTS.
    if (Removed_) return Bring_Back(c);
    // The parser rules out two ways back at once, but not none at all; that case ends here as a
    // usage error.
    if (Loaded_.empty() && !Previous_) return Ending::Usage(Message_Text(Msg_Restore_Says_What));
    if (const Result<> opened = c.Open(Name_); !opened.Ok()) return Ending::Of(opened);
    const Result<Restore_Outcome> done = Restore_Configuration(c.St, {Loaded_, Previous_, Dry_Run_}, c.Held, c.Lock_Wait);
    if (!done.Ok()) return Ending::Of(done);
    const Restore_Outcome& r = done.Value();
    // Notes go to the error stream, so standard output carries just the result, which matters with
    // JSON.
    for (const Message& note : r.Notes) std::cerr << Text_Of(Message(Msg_Note_Line, {note})) << "\n";
    // Tested before the dry run: when nothing differs, both kinds of run say so, with no changes
    // and no kept files.
    if (r.Nothing) return Said(c, Message(Msg_Restore_Nothing, {Name_, r.From}), r.From, {}, "");
    // A dry run has replaced no files, so the place where they are kept stays empty and its line
    // is left out.
    if (Dry_Run_) return Said(c, Message(Msg_Restore_Would, {Name_, r.From}), r.From, r.Changes, "");
    return Said(c, Message(Msg_Restore_Done, {Name_, r.From}), r.From, r.Changes, r.Kept);
  }

 private:
  // The heading, the lines of what changes, and where the files replaced are kept and how they come back.
  Ending Said(Cli_Context& c, const Message& heading, const std::string& from, const std::vector<Named_Change>& changes,
              const std::string& kept) {
    // The heading is for people; in JSON the dry_run field and the list of changes carry the
    // difference between the outcomes.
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
    const Result<Removed_Configuration> back = Restore_Removed(c.St, Name_, Dry_Run_, c.Folder_Held, c.Lock_Wait);
    if (!back.Ok()) return Ending::Of(back);
    if (Dry_Run_) return Brought(c, back.Value(), Msg_Removed_Would_Return);
    return Brought(c, back.Value(), Msg_Removed_Returned);
  }

  // The entry picks the sentence for a real or a dry run; JSON leaves it unused and states dry_run
  // instead.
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
