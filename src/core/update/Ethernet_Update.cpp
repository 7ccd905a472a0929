/*
 * Writes the update tool's XML parameter file, makes sure the tool itself is in place, then starts
 * it and waits for its end. The parameter file and the tool share one folder, dir_exe, and the
 * file has to be written before the tool is run. Check_Update_Tool_Present is the early look that
 * tells whether a tool exists at all, while Place_Update_Tool later settles which file runs.
 * Outside Windows an installed copy's tool is passed on as an open descriptor, so the file that
 * was judged is the one Run_Update_Tool gets.
 */
#include "core/update/Ethernet_Update.h"

#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "core/system/Atomic_File.h"
#include "core/system/File_Read.h"
#include "core/text/IPv4.h"
#include "core/system/Paths.h"
#include "core/system/Private_Folder.h"
#include "core/system/Xml_File.h"
#include "core/program/Identity.h"

const char* const Update_Protection_Code = "0x215";

namespace {

// Both kinds of image share one node layout and differ in file, start address, bank type and the
// CSS entries. Last must be true for the final operation alone, as it sets Ope_GoToApp_After.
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
  Xml_Add_Text(op, "Ope_FileName", firmware ? p.Firmware_File : p.Image_File);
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
  // Firmware goes before configuration. With both, the firmware operation gets Ope_GoToApp_After
  // "0" and the configuration "1"; firmware alone is itself the last and gets "1". An option
  // matching none of the three leaves Operations empty.
  const bool firmware = p.Option == Update_Firmware_And_Configuration || p.Option == Update_Firmware;
  const bool configuration = p.Option == Update_Firmware_And_Configuration || p.Option == Update_Configuration;
  if (firmware) Add_Operation(operations, p, true, !configuration);
  if (configuration) Add_Operation(operations, p, false, true);
  return Xml_Serialize(doc);
}

std::string Ethernet_Update_File(const std::string& dir_exe) { return Join_Path(dir_exe, "Ethernet_Update.xml"); }

// The file name is the same for every update from dir_exe, so a second update would replace the
// first one's parameters; Run_Device_Update takes the tool lock before it gets here.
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

namespace {

#ifndef _WIN32
// The copy in the data folder, open, when it is this user's alone: its bytes
// and its descriptor; else why not (empty when it is not there).
struct Held_Copy {
  // -1 when no copy can be used. Nothing closes the descriptor on its own: whoever receives a
  // Held_Copy closes it or passes it on in a Program_File.
  int Fd = -1;
  std::string Bytes;
  Message Why;
};

Held_Copy Hold_Copy(const std::string& here) {
  Held_Copy held;
  // O_NOFOLLOW refuses a symbolic link as the last path component (ELOOP), and O_NONBLOCK keeps a
  // FIFO of that name from blocking the open.
  const int fd = ::open(here.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) held.Why = Message(Msg_Is_Symlink);
    else if (errno != ENOENT) held.Why = System_Reason(errno);
    return held;
  }
  // Ownership and bytes are both taken from the open descriptor, so a file renamed over the path
  // meanwhile cannot mix one file's check with another's content.
  held.Why = Not_Private_File(fd);
  if (held.Why.Empty()) {
    Result<std::string> read = Read_Bounded_Fd(fd, To_Path(here), Update_Tool_File_Limit);
    if (read.Ok()) {
      held.Fd = fd;
      held.Bytes = std::move(read.Value());
      return held;
    }
    held.Why = read.Why();
  }
  ::close(fd);
  return held;
}
#endif

}  // namespace

// Without a separate program folder the path is returned as it stands. Otherwise the data folder
// must be private first, and a tool in dir_program takes precedence: the copy in dir_exe is
// replaced whenever its bytes differ.
Result<Program_File> Place_Update_Tool(const std::string& dir_exe, const std::string& dir_program) {
  using Placed = Result<Program_File>;
  const std::string here = Update_Tool_Path(dir_exe);
  if (dir_program.empty() || dir_program == dir_exe) return Program_File(here);
  if (const Result<> private_folder = Check_Private_Folder(dir_exe); !private_folder.Ok())
    return Placed::Failure_Of(private_folder);
  const std::string beside = Update_Tool_Path(dir_program);
  const bool administrator_put_one = File_Exists(beside);
  std::string tool;
  if (administrator_put_one) {
    Result<std::string> read = Read_Bounded_File(To_Path(beside), Update_Tool_File_Limit);
    if (!read.Ok())
      return read.Failed() ? Placed::Failure_Of(read) : Placed::Failure(Message(Msg_Update_Tool_Missing, {here, beside}));
    tool = std::move(read.Value());
  }
#ifdef _WIN32
  if (!administrator_put_one) {
    if (File_Exists(here)) return Program_File(here);
    return Placed::Failure(Message(Msg_Update_Tool_Missing, {here, beside}));
  }
  const Result<std::string> copy = Read_Bounded_File(To_Path(here), Update_Tool_File_Limit);
  // An unreadable or absent copy counts as different and is written anew.
  if (!(copy.Ok() && copy.Value() == tool))
    if (const Result<> written = Atomic_Write(To_Path(here), tool); !written.Ok()) return Placed::Failure_Of(written);
  return Program_File(here);
#else
  Held_Copy held = Hold_Copy(here);
  if (!administrator_put_one) {
    if (held.Fd >= 0) return Program_File(here, held.Fd);  // the user's own copy alone is enough
    // A reason means a copy is there but unacceptable, which is a refusal; no reason means there
    // is none.
    if (!held.Why.Empty())
      return Placed::Failure(Message(Msg_Update_Folder_Not_Private, {here, held.Why}), Failure_Kind::Refused);
    return Placed::Failure(Message(Msg_Update_Tool_Missing, {here, beside}));
  }
  if (held.Fd >= 0 && held.Bytes == tool) return Program_File(here, held.Fd);
  // This descriptor would go on naming the old file after the rename, so it cannot serve for the
  // new one.
  if (held.Fd >= 0) ::close(held.Fd);
  // A new file under a new name, renamed into place: nothing of the old one is followed or kept.
  if (const Result<> written = Atomic_Write_Private(To_Path(here), tool, 0700); !written.Ok())
    return Placed::Failure_Of(written);
  // Opened and compared again, because the descriptor handed on must belong to the file now at
  // that path and hold the tool's bytes.
  held = Hold_Copy(here);
  if (held.Fd < 0 || held.Bytes != tool) {
    if (held.Fd >= 0) ::close(held.Fd);
    return Placed::Failure(Message(Msg_Update_Folder_Not_Private,
                                   {here, held.Why.Empty() ? Message(Msg_Data_Not_Written) : held.Why}),
                           Failure_Kind::Refused);
  }
  return Program_File(here, held.Fd);
#endif
}

Result<> Check_Update_Tool_Present(const std::string& dir_exe, const std::string& dir_program) {
  const auto there = [](const std::string& file) {
    bool exists = false;
    (void)Not_A_Regular_File(To_Path(file), &exists);
    return exists;
  };
  const std::string here = Update_Tool_Path(dir_exe);
  // The same condition as in Place_Update_Tool; if the two differed, this check could pass on a
  // folder that the later step ignores.
  const bool installed = !dir_program.empty() && dir_program != dir_exe;
  if (there(here) || (installed && there(Update_Tool_Path(dir_program)))) return Result<>::Success();
  return Result<>::Failure(installed ? Message(Msg_No_Update_Tool_Installed, {here, dir_exe, dir_program})
                                     : Message(Msg_No_Update_Tool, {here, dir_exe}),
                           Failure_Kind::Failed);
}

// Status -1 stands for no exit status, either because the tool did not start or because it still
// ran at the limit, so Started and End are to be read first.
Tool_Run Run_Update_Tool(const Program_File& tool, int limit_ms, const std::function<void(int elapsed_ms)>& pace,
                         const Tool_Started& told) {
  Child_Process process;
  Result<> started = process.Start(tool);
  if (!started.Ok()) return {std::move(started), Wait_End::Ended, -1};
  // Told before the wait, so that the caller's lock can note the process while the tool is still
  // running.
  if (told) told(process.Id());
  const Wait_End end = Wait_For_Process(process, limit_ms, pace);
  return {Result<>::Success(), end, end == Wait_End::Ended ? process.Exit_Status() : -1};
}
