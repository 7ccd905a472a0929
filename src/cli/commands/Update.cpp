/*
 * Updates one converter at a typed address, or several in turn at their configured ones. Run
 * rejects option combinations that do not fit, takes the names from the command line or a site
 * sheet, and fills one request. Run_Many_Updates carries it out in both cases and calls back
 * through env to print progress and to ask about forcing. A single update then ends with its own
 * reason, while several end with a table and a count.
 */
#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "cli/Named_File.h"
#include "cli/Printable.h"
#include "cli/commands/Commands.h"
#include "core/fleet/Plan.h"
#include "core/fleet/Update_Many.h"
#include "core/lang/Message_Text.h"
#include "core/system/Icmp_Echo.h"
#include "core/system/File_Read.h"
#include "core/text/Str_Util.h"
#include "core/update/Device_Update.h"
#include "core/update/Ethernet_Update.h"
#include "core/update/Send_Ping.h"

namespace {

const char* End_Word(Converter_End end) {
  switch (end) {
    case Converter_End::Finished: return "finished";
    case Converter_End::Refused: return "refused";
    case Converter_End::Failed: return "failed";
    case Converter_End::Not_Tried: return "not tried";
  }
  // Reached just for a value outside the enumeration; the switch has no default, so compilers can
  // warn when a new end is not handled.
  return "";
}

class Update_Command : public Command {
 public:
  Update_Command()
      : Command("update", "Build the image, test the device with ICMP echo and run the update tool; "
                          "several converters one after another, each at its configured address") {}
  void Add_Options(CLI::App& app) override {
    app.add_option("NAME", Names_, "Configuration (several, with --at-configured-address)");
    app.add_option("--sheet", Sheet_, "Update the configurations a site sheet names, in its order");
    app.add_option("--ip", Ip_, "Device address, numeric IPv4 (A.B.C.D), for one configuration");
    app.add_flag("--at-configured-address", At_Configured_,
                 "Update each converter at the address its configuration gives it");
    app.add_flag("--keep-going", Keep_Going_, "Go on with the next converter after one that was not updated");
    app.add_option("--option", Option_, "0 firmware + configuration, 1 firmware, 2 configuration")
        ->check(CLI::Range(0, 2));
    app.add_flag("--no-read-back", No_Read_Back_, "Do not read the device back after writing");
    // The option is in seconds and the constant in milliseconds, hence the division here and the
    // multiplication by 1000 in Run.
    app.add_option("--limit", Limit_S_, "Seconds to wait for the update tool (default 150)")->check(CLI::Range(1, Update_Tool_Limit_Max_Ms / 1000));
    app.add_flag("--force", Force_,
                 "Update even where the address is the one another configuration of this folder gives its converter");
  }
  Folder_Use Folder() const override { return Folder_Use::Writes; }

  Ending Run(Cli_Context& c) override {
    const bool many = At_Configured_ || !Sheet_.empty();
    // Equal means both empty or both given: the names come from the arguments or from a sheet,
    // never from both or neither.
    if (Names_.empty() == Sheet_.empty()) return Ending::Usage(Message_Text(Msg_Update_Names_Needed));
    // A sheet's converters are each at the address it gives them.
    if ((!Ip_.empty() && At_Configured_) || (Ip_.empty() && !At_Configured_ && Sheet_.empty()))
      return Ending::Usage(Message_Text(Msg_Update_Address_Needed));
    // One typed address cannot serve several converters, nor a sheet, which brings its own
    // addresses.
    if (!Ip_.empty() && (Names_.size() > 1 || !Sheet_.empty())) return Ending::Usage(Message_Text(Msg_Update_Ip_For_One));
    Many_Updates_Request request;
    request.Names = Names_;
    if (!Sheet_.empty()) {
      const Result<std::string> read = Read_Named(Sheet_, Plan_File_Limit);
      if (!read.Ok()) return Ending::Of(read);
      const Result<Plan> parsed = Parse_Plan(read.Value());
      // The sheet's name is put before the reason, and the kind of failure is carried over, so the
      // exit status stays that of the parse error.
      if (!parsed.Ok())
        return Ending::Of(Result<>::Failure(Message::Joined("%1: %2", {Sheet_, parsed.Why()}), parsed.Kind()));
      request.Names = Sheet_Update_Names(parsed.Value(), c.St);
    }
    // Empty when the converters are updated at their configured addresses; the checks above let it
    // be empty in no other case.
    request.Address = Ip_;
    request.Option = Option_;
    request.Read_Back = !No_Read_Back_;
    request.Tool_Limit_Ms = Limit_S_ * 1000;
    request.Lock_Wait_Ms = c.Lock_Wait;
    request.Keep_Going = Keep_Going_;

    // Declared before env so that it outlives the ping environment made from it. The callbacks
    // below also hold references to locals and to this command, so env must not be used after Run
    // returns.
    Icmp_Echo_Client echo;
    Many_Updates_Environment env;
    env.Device.Ping = Console_Ping_Environment(echo);
    env.Device.Echo_Starting = [](const std::string& address) {
      std::cout << Message_Text(Msg_Cli_Testing_Device, {address}) << std::endl;
    };
    env.Device.Run_Tool = [&c](const Program_File& tool, int limit_ms, const Tool_Started& started) {
      // The tool is started after the device has answered and the parameters are written, so those
      // two steps are reported here. The endl flushes the lines before the long wait begins.
      std::cout << Message_Text(Msg_Cli_Device_Answered) << "\n"
                << Message_Text(Msg_Cli_Parameters_Written, {Ethernet_Update_File(c.St.Dir_Exe)}) << "\n"
                << Message_Text(Msg_Cli_Starting_Tool, {tool.Path()}) << std::endl;
      int last_second = 0;
      return Run_Update_Tool(tool, limit_ms, [&last_second](int elapsed_ms) {
        // The callback runs many times a second but prints once for each new one: at 990 ms the
        // quotient is 0 and nothing is said, at 1004 ms it is 1 and is printed, at 1014 ms it is 1
        // again.
        if (elapsed_ms / 1000 > last_second) {
          last_second = elapsed_ms / 1000;
          std::cout << Message_Text(Msg_Cli_Tool_Running, {std::to_string(last_second)}) << std::endl;
        }
        // A short pause between calls, so that waiting for the tool does not keep a processor
        // busy.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }, started);
    };
    // There is no question at the console: --force is the answer given in advance, whatever the
    // message says.
    env.Device.Update_Other_Converter = [this](const Message&) { return Force_; };
    env.Image_Written = [](const std::string& bank_bin) {
      std::cout << Message_Text(Msg_Cli_Image_Written, {bank_bin}) << "\n";
    };
    const size_t count = request.Names.size();
    // Headings and per-converter results are set up just for this form; a single update reports
    // its result through Single_Ending, and would otherwise do so twice.
    if (many) {
      env.Starting = [count](size_t index, const std::string& name) {
        std::cout << Message_Text(Msg_Update_Heading, {std::to_string(index + 1), std::to_string(count),
                                                       Printable_Value(name)})
                  << std::endl;
      };
      env.Ended = [this](const Converter_Update& u) {
        if (u.End == Converter_End::Finished) {
          std::cout << Text_Of(Update_Finished(u.Address, u.Name, u.Checksum, Option_)) << "\n";
          return;
        }
        // Standard output is flushed first, so that where both streams share a terminal the error
        // follows the lines that led to it.
        std::cout << std::flush;
        std::cerr << Message_Text(Msg_Update_Not_Done, {Printable_Value(u.Name), Said(u)}) << std::endl;
      };
    }
    const Result<std::vector<Converter_Update>> ran = Run_Many_Updates(c.St, request, env);
    if (!ran.Ok()) return Ending::Of(ran);
    const std::vector<Converter_Update>& done = ran.Value();
    // Without a sheet or configured addresses the checks above leave exactly one name, so the
    // first entry is the one asked for.
    if (!many) return Single_Ending(done.front());

    // 24 is the least width of the name column; longer printable names widen it.
    size_t width = 24, not_done = 0;
    for (const Converter_Update& u : done) width = std::max(width, Display_Width(Printable_Value(u.Name)));
    const Converter_Update* first = nullptr;
    std::cout << "\n" << Padded("name", width) << " " << Padded("address", 16) << Padded("outcome", 11) << "checksum\n";
    for (const Converter_Update& u : done) {
      std::cout << Padded(Printable_Value(u.Name), width) << " " << Padded(u.Address.empty() ? "-" : u.Address, 16)
                << Padded(End_Word(u.End), 11) << (u.Checksum.empty() ? "-" : u.Checksum) << "\n";
      if (u.End == Converter_End::Finished) continue;
      ++not_done;
      // The first converter not updated decides the exit status, while not_done counts them all,
      // including those not tried. The pointer goes into the result list, which stays unchanged
      // until the return.
      if (!first) first = &u;
    }
    if (!first) return Ending::Done();
    // The status a single update of the first one not updated would end with.
    const End kind = first->Tool_Failed ? End::Failed : Ending::Of(first->Why).Kind;
    return Ending::Failure(kind, Message_Text(Msg_Updates_Not_Done, {std::to_string(not_done), std::to_string(count)}));
  }

 private:
  // What a converter's failure says: its reason, how to update it anyway where
  // the address is another converter's, and a record that could not be written.
  static std::string Said(const Converter_Update& u) {
    // Used by the line printed as each converter ends and by the single update, so both give the
    // same hints. Each addition starts on a new line.
    std::string said = Text_Of(u.Why);
    if (u.Why.Why().Entry() == Msg_Address_Of_Other) said += "\n" + Message_Text(Msg_Use_Force);
    if (!u.Recorded.Ok()) said += "\n" + Text_Of(u.Recorded);
    return said;
  }

  Ending Single_Ending(const Converter_Update& u) const {
    if (u.End == Converter_End::Finished) {
      std::cout << Text_Of(Update_Finished(u.Address, u.Name, u.Checksum, Option_)) << "\n";
      return Ending::Done();
    }
    // Scripts act on the exit status: only a tool that ended with 0 is a done update.
    Ending ending = u.Tool_Failed ? Ending::Of(u.Why, End::Failed) : Ending::Of(u.Why);
    // The text is replaced after the kind has been chosen, so the added hints do not affect the
    // exit status.
    ending.Said = Said(u);
    return ending;
  }

  std::vector<std::string> Names_;
  std::string Sheet_, Ip_;
  int Option_ = 0, Limit_S_ = Update_Tool_Limit_Ms / 1000;
  bool At_Configured_ = false, Keep_Going_ = false, No_Read_Back_ = false, Force_ = false;
};

}  // namespace

std::unique_ptr<Command> Make_Update() { return std::make_unique<Update_Command>(); }
