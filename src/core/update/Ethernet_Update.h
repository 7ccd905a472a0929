#pragma once

#include <functional>
#include <string>

#include "core/system/Process.h"
#include "core/text/Result.h"

// The protection code this device model hands to the update tool.
extern const char* const Update_Protection_Code;
constexpr int Update_Tool_Limit_Ms = 150000;
// The longest wait for the tool that can be asked for.
constexpr int Update_Tool_Limit_Max_Ms = 3600000;
// The converter's boot loader's two ports (its application's is in shell/Identity.h).
constexpr int Device_Boot_Port = 2008;
constexpr int Device_Boot_Port_Sec = 2007;

enum Update_Option_Index { Update_Firmware_And_Configuration = 0, Update_Firmware = 1, Update_Configuration = 2 };

struct Update_Parameters {
  std::string IP_Parts[4];  // the address fields as typed
  int Option = Update_Firmware_And_Configuration;
  bool Read_Back = true;
  std::string Firmware_File;  // the firmware image the tool loads (options 0 and 1)
  std::string Image_File;     // the configuration image it loads (options 0 and 2)
};

// The update tool's parameter file.
std::string Ethernet_Update_Xml(const Update_Parameters& p);
std::string Ethernet_Update_File(const std::string& dir_exe);
Result<> Compile_XML_Parameter(const Update_Parameters& p, const std::string& dir_exe);

// The update tool beside the program ("Ethernet_Update.exe" on Windows).
std::string Update_Tool_Path(const std::string& dir_exe);

// The tool reads its parameter file from its own folder, so it must lie in
// Dir_Exe. An installed copy (Dir_Program another folder) whose tool an
// administrator put beside the program copies it into Dir_Exe first, and again
// whenever that copy differs. Dir_Exe must then be a folder that no other user
// can change (common/Private_Folder.h), and the copy is written under a new name
// and renamed into place; what is returned is that very file, held open, checked
// to be this user's alone. Or why there is none.
Result<Program_File> Place_Update_Tool(const std::string& dir_exe, const std::string& dir_program);
// Before the echo test: a failure naming the tool, where it comes from and
// where it goes, when there is nothing in any place Place_Update_Tool takes it
// from; success when something is there (what it is, is judged on placing it).
Result<> Check_Update_Tool_Present(const std::string& dir_exe, const std::string& dir_program);
// The largest update tool that is copied.
constexpr size_t Update_Tool_File_Limit = 256u << 20;

// How a run of the update tool went: whether it started (else why not), how
// the wait ended, and the tool's exit status when it ended (see Child_Process::Exit_Status).
struct Tool_Run {
  Result<> Started;
  Wait_End End = Wait_End::Ended;
  int Status = -1;
};

// Told the tool's process number as soon as it runs, before the wait.
using Tool_Started = std::function<void(long process)>;

// Starts the tool and waits for it at a 10 ms pace, at most Limit_Ms; a tool
// still running then is left running. Pace: see Wait_For_Process.
Tool_Run Run_Update_Tool(const Program_File& tool, int limit_ms, const std::function<void(int elapsed_ms)>& pace,
                         const Tool_Started& started = {});
