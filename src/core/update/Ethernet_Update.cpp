#include "update/Ethernet_Update.h"

#include <filesystem>
#include <system_error>

#include "common/Atomic_File.h"
#include "common/File_Read.h"
#include "text/IPv4.h"
#include "common/Paths.h"
#include "common/Xml_File.h"
#include "image/Image_Builder.h"
#include "shell/Identity.h"
#include "lang/Message_Text.h"

const char* const Update_Protection_Code = "0x215";

namespace {

void Add_Operation(pugi::xml_node operations, const Update_Parameters& p, bool firmware, bool last) {
  pugi::xml_node op = operations.append_child("Operation");
  const char* read_back = p.Read_Back ? "1" : "0";
  Xml_Add_Text(op, "Ope_Protection_Enabled", "");
  Xml_Add_Text(op, "Ope_GoToBoot_Before", "0");
  Xml_Add_Text(op, "Ope_GoToApp_Before", "0");
  Xml_Add_Text(op, "Ope_IP_Address", "");
  Xml_Add_Text(op, "Ope_Port", std::to_string(Device_Boot_Port));
  Xml_Add_Text(op, "Ope_Port_Sec", std::to_string(Device_Boot_Port_Sec));
  Xml_Add_Text(op, "Ope_Erase_Memory", "0");
  Xml_Add_Text(op, "Ope_FileName",
               firmware ? Join_Path(p.Dir_Master, "Img40215.sim") : Bank_Bin_Path(p.Dir_Project));
  Xml_Add_Text(op, "Ope_Start_Address", firmware ? "0x8000" : "0x68000");
  Xml_Add_Text(op, "Ope_Memory_Type", "0");
  Xml_Add_Text(op, "Ope_Bank_Type", firmware ? "1" : "2");
  Xml_Add_Text(op, "Ope_Read_Back", read_back);
  Xml_Add_Text(op, "Ope_Write_CSS", firmware ? "1" : "0");
  Xml_Add_Text(op, "Ope_Address_CSS", firmware ? "0x78100" : "0x50100");
  Xml_Add_Text(op, "Ope_Command_CSS", "0x0B");
  Xml_Add_Text(op, "Ope_GoToApp_After", last ? "1" : "0");
}

}  // namespace

std::string Ethernet_Update_Xml(const Update_Parameters& p) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Ethernet_Update");
  Xml_Add_Text(root, "Version", "1000");
  Xml_Add_Text(root, "Title", "TarvexNet - CX40215 Ethernet Update");
  Xml_Add_Text(root, "IP_Address_Dev", Join_Dotted(p.IP_Parts));
  Xml_Add_Text(root, "Application_Port", std::to_string(Device_Application_Port));
  Xml_Add_Text(root, "Boot_Port", std::to_string(Device_Boot_Port));
  Xml_Add_Text(root, "Boot_Port_Sec", std::to_string(Device_Boot_Port_Sec));
  Xml_Add_Text(root, "Address_Protection", "0x78000");
  Xml_Add_Text(root.append_child("Protections"), "Protection", Update_Protection_Code);
  pugi::xml_node operations = root.append_child("Operations");
  const bool firmware = p.Option == Update_Firmware_And_Configuration || p.Option == Update_Firmware;
  const bool configuration = p.Option == Update_Firmware_And_Configuration || p.Option == Update_Configuration;
  if (firmware) Add_Operation(operations, p, true, !configuration);
  if (configuration) Add_Operation(operations, p, false, true);
  return Xml_Serialize(doc);
}

std::string Ethernet_Update_File(const std::string& dir_exe) { return Join_Path(dir_exe, "Ethernet_Update.xml"); }

Result<> Compile_XML_Parameter(const Update_Parameters& p, const std::string& dir_exe) {
  return Atomic_Write(To_Path(Ethernet_Update_File(dir_exe)), Ethernet_Update_Xml(p));
}

std::string Update_Tool_Path(const std::string& dir_exe) {
#ifdef _WIN32
  return Join_Path(dir_exe, "Ethernet_Update.exe");
#else
  return Join_Path(dir_exe, "Ethernet_Update");
#endif
}

Result<std::string> Place_Update_Tool(const std::string& dir_exe, const std::string& dir_program) {
  const std::string here = Update_Tool_Path(dir_exe);
  if (dir_program.empty() || dir_program == dir_exe) return here;
  const std::string beside = Update_Tool_Path(dir_program);
  if (!File_Exists(beside)) {
    if (File_Exists(here)) return here;
    return Result<std::string>::Failure(Message(Msg_Update_Tool_Missing, {here, beside}));
  }
  const Result<std::string> read = Read_Bounded_File(To_Path(beside), Update_Tool_File_Limit);
  if (!read.Ok())
    return read.Failed() ? Result<std::string>::Failure_Of(read)
                         : Result<std::string>::Failure(Message(Msg_Update_Tool_Missing, {here, beside}));
  const std::string& tool = read.Value();
  const Result<std::string> copy = Read_Bounded_File(To_Path(here), Update_Tool_File_Limit);
  const bool same = copy.Ok() && copy.Value() == tool;
  if (!same) {
    if (const Result<> written = Atomic_Write(To_Path(here), tool); !written.Ok())
      return Result<std::string>::Failure_Of(written);
#ifndef _WIN32
    // Windows runs a program without any such bit.
    std::error_code ec;
    std::filesystem::permissions(To_Path(here),
                                 std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, ec);
    if (ec)
      return Result<std::string>::Failure(Message(Msg_Cannot_Write, {here, ec.message()}), Failure_Kind::Failed, ec.value());
#endif
  }
  return here;
}

Tool_Run Run_Update_Tool(const std::string& tool, int limit_ms, const std::function<void(int elapsed_ms)>& pace) {
  Child_Process process;
  Result<> started = process.Start(tool);
  if (!started.Ok()) return {std::move(started), Wait_End::Ended, -1};
  const Wait_End end = Wait_For_Process(process, limit_ms, pace);
  return {Result<>::Success(), end, end == Wait_End::Ended ? process.Exit_Status() : -1};
}
