#include "update/Device_Update.h"

#include "text/IPv4.h"
#include "common/Icmp_Echo.h"
#include "common/Private_Folder.h"
#include "lang/Message_Text.h"

std::string Request_Address(const Device_Update_Request& request) {
  return Join_Dotted(request.IP_Parts);
}

std::string Tool_End_Text(const Tool_Run& run, int limit_ms) {
  if (run.End == Wait_End::Limit_Reached) return Message_Text(Msg_Update_Tool_Overran, {std::to_string(limit_ms / 1000)});
  if (run.Status != 0) return Message_Text(Msg_Update_Tool_Status, {std::to_string(run.Status)});
  return {};
}

Device_Update_Outcome Run_Device_Update(const Device_Update_Request& request, const Device_Update_Environment& env) {
  Device_Update_Outcome out;
  const bool installed = !request.Dir_Program.empty() && request.Dir_Program != request.Dir_Exe;
  if (installed) {
    out.Checked = Check_Private_Folder(request.Dir_Exe);
    if (!out.Checked.Ok()) return out;
  }
  out.Reached = Update_Step::Echo_Test;
  const std::string address = Request_Address(request);
  const Result<Ping_Outcome> ping = Send_Ping(address, env.Ping);
  if (!ping.Ok()) {
    out.Refusal = Msg_Check_Address;
    // A valid address that still could not be tested: say why (no ICMP socket, for one).
    if (Parse_IPv4(address)) out.Reason = ping.Why();
    return out;
  }
  if (!ping.Value().Answered()) {
    out.Refusal = Msg_Device_Not_Found;
    return out;
  }

  out.Reached = Update_Step::Parameter_File;
  Update_Parameters p;
  for (int i = 0; i < 4; ++i) p.IP_Parts[i] = request.IP_Parts[i];
  p.Option = request.Option;
  p.Read_Back = request.Read_Back;
  p.Dir_Master = request.Dir_Master;
  p.Dir_Project = request.Dir_Project;
  out.Written = Compile_XML_Parameter(p, request.Dir_Exe);
  if (!out.Written->Ok()) return out;

  out.Reached = Update_Step::Update_Tool;
  const Result<Program_File> tool = Place_Update_Tool(request.Dir_Exe, request.Dir_Program);
  if (!tool.Ok()) {
    out.Tool = Tool_Run{Result<>::Failure_Of(tool), Wait_End::Ended, -1};
    return out;
  }
  out.Tool = env.Run_Tool(tool.Value(), request.Tool_Limit_Ms);
  return out;
}
