#include <chrono>
#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "cli/commands/Commands.h"
#include "core/lang/Message_Text.h"
#include "core/system/Icmp_Echo.h"
#include "core/image/Image_Builder.h"
#include "core/text/IPv4.h"
#include "core/update/Device_Update.h"
#include "core/update/Ethernet_Update.h"
#include "core/update/Send_Ping.h"

namespace {

class Update_Command : public Configuration_Command {
 public:
  Update_Command()
      : Configuration_Command("update", "Build the image, test the device with ICMP echo and run the update tool") {}
  void Add_Options(CLI::App& app) override {
    Add_Name(app);
    app.add_option("--ip", Ip_, "Device address, numeric IPv4 (A.B.C.D)")->required();
    app.add_option("--option", Option_, "0 firmware + configuration, 1 firmware, 2 configuration")
        ->check(CLI::Range(0, 2));
    app.add_flag("--no-read-back", No_Read_Back_, "Do not read the device back after writing");
    app.add_option("--limit", Limit_S_, "Seconds to wait for the update tool (default 150)")->check(CLI::Range(1, Update_Tool_Limit_Max_Ms / 1000));
    app.add_flag("--force", Force_,
                 "Update even where the address is the one another configuration of this folder gives its converter");
  }
  Folder_Use Folder() const override { return Folder_Use::Writes; }

 protected:
  // The address first, read as the echo test reads it: a refused one leaves the
  // image as it was. The lock is held until the tool has read the image.
  Ending Check_Open(Cli_Context&) override {
    if (Parse_IPv4(Ip_) && Split_Dotted(Ip_, Request_.IP_Parts)) return Ending::Done();
    return Ending::Of(Result<>::Failure(Message::Joined("%1\n%2", {Message(Msg_Check_Address), Address_Refusal_Reason(Ip_)}),
                                        Failure_Kind::Refused));
  }

  Ending Run_Open(Cli_Context& c) override {
    const Result<uint32_t> saved = Build_And_Save_Image(c.St.File_ParGen, c.St.File_DALI_Access, c.St.Dir_Project);
    if (!saved.Ok()) return Ending::Of(saved);
    std::cout << Message_Text(Msg_Cli_Image_Written, {Bank_Bin_Path(c.St.Dir_Project)}) << "\n";

    Device_Update_Request& request = Request_;
    request.Option = Option_;
    request.Read_Back = !No_Read_Back_;
    request.Dir_Exe = c.St.Dir_Exe;
    request.Dir_Program = c.St.Dir_Program;
    request.Dir_Master = c.St.Dir_Master;
    request.Dir_Projects = c.St.Dir_Projects;
    request.Dir_Project = c.St.Dir_Project;
    request.Configuration = c.St.Name_Project;
    request.Tool_Limit_Ms = Limit_S_ * 1000;
    request.Lock_Wait_Ms = c.Lock_Wait;

    Icmp_Echo_Client echo;
    Device_Update_Environment env;
    env.Ping = Console_Ping_Environment(echo);
    env.Echo_Starting = [&request] {
      std::cout << Message_Text(Msg_Cli_Testing_Device, {Request_Address(request)}) << std::endl;
    };
    env.Run_Tool = [&c](const Program_File& tool, int limit_ms, const Tool_Started& started) {
      std::cout << Message_Text(Msg_Cli_Device_Answered) << "\n"
                << Message_Text(Msg_Cli_Parameters_Written, {Ethernet_Update_File(c.St.Dir_Exe)}) << "\n"
                << Message_Text(Msg_Cli_Starting_Tool, {tool.Path()}) << std::endl;
      int last_second = 0;
      return Run_Update_Tool(tool, limit_ms, [&last_second](int elapsed_ms) {
        if (elapsed_ms / 1000 > last_second) {
          last_second = elapsed_ms / 1000;
          std::cout << Message_Text(Msg_Cli_Tool_Running, {std::to_string(last_second)}) << std::endl;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }, started);
    };
    env.Update_Other_Converter = [this](const Message&) { return Force_; };
    const Device_Update_Outcome outcome = Run_Device_Update(request, env);
    // Refused before the device was asked, or by its echo test.
    for (const Result<>* refused : {&outcome.Checked, &outcome.Echo}) {
      if (refused->Ok()) continue;
      Ending ending = Ending::Of(*refused);
      if (refused->Why().Entry() == Msg_Address_Of_Other) ending.Said += "\n" + Message_Text(Msg_Use_Force);
      if (!outcome.Recorded.Ok()) ending.Said += "\n" + Text_Of(outcome.Recorded);
      return ending;
    }
    if (!outcome.Written->Ok()) return Ending::Of(*outcome.Written);
    // A tool that would not start is a failed update, like one that ended badly.
    if (!outcome.Tool->Started.Ok()) return Ending::Of(outcome.Tool->Started, End::Failed);
    // Scripts act on the exit status: only a tool that ended with 0 is a done update.
    if (const Message verdict = Tool_End(*outcome.Tool, request.Tool_Limit_Ms); !verdict.Empty())
      return Ending::Failure(End::Failed, Text_Of(verdict));
    // Finished, but its end is not on record: the site's record would lack it.
    if (!outcome.Recorded.Ok()) return Ending::Of(outcome.Recorded);
    std::cout << Text_Of(Update_Finished(request, outcome)) << "\n";
    return Ending::Done();
  }

 private:
  std::string Ip_;
  int Option_ = 0, Limit_S_ = Update_Tool_Limit_Ms / 1000;
  bool No_Read_Back_ = false, Force_ = false;
  Device_Update_Request Request_;
};

}  // namespace

std::unique_ptr<Command> Make_Update() { return std::make_unique<Update_Command>(); }
