#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/text/Result.h"
#include "core/update/Ethernet_Update.h"
#include "core/update/Hand_Over.h"
#include "core/update/Send_Ping.h"
#include "core/update/Update_Log.h"

// Updating a device, as the update window and the command-line tool do it:
// the checks that need no device, the echo test, then the update tool's
// parameter file, then the tool itself. Every attempt is recorded in the
// configuration's update record (Update_Log.h), refusals with their reason.
struct Device_Update_Request {
  std::string IP_Parts[4];  // the address as typed, one part per field
  int Option = Update_Firmware_And_Configuration;
  bool Read_Back = true;
  std::string Dir_Exe;
  std::string Dir_Program;  // where an administrator may have put the tool ("" for Dir_Exe)
  std::string Dir_Master;
  std::string Dir_Projects;  // where the other configurations are, whose addresses it must not take unasked
  std::string Dir_Project;
  std::string Configuration;  // its name
  int Tool_Limit_Ms = Update_Tool_Limit_Ms;
  // How long to wait for another update's tool to end (Tool_Lock.h).
  int Lock_Wait_Ms = 0;
};

struct Device_Update_Environment {
  Ping_Environment Ping;
  // Called as the echo test of Address begins, once the checks before it have passed.
  std::function<void(const std::string& address)> Echo_Starting;
  // Starts the tool and waits for it: the window behind its progress notice,
  // the command-line tool printing the seconds. Started is told the tool's
  // process as soon as it runs (Run_Update_Tool).
  std::function<Tool_Run(const Program_File& tool, int limit_ms, const Tool_Started& started)> Run_Tool;
  // The target is the address that Other gives its converter (not the factory
  // address, nor this configuration's own): true to update it all the same.
  std::function<bool(const Message& other)> Update_Other_Converter;
};

enum class Update_Step { Checks, Echo_Test, Parameter_File, Update_Tool };

struct Device_Update_Outcome {
  Update_Step Reached = Update_Step::Checks;  // the last step that was taken
  // What is judged before the echo test: the update record, which this user
  // must be able to add to (that refusal alone is not on record); an installed copy's data folder, which
  // no other user may be able to change; the firmware image that options 0 and
  // 1 load; the update tool; that no other update's tool runs (Tool_Lock.h);
  // the converter the address belongs to. A refusal here stops everything.
  Result<> Checked = Result<>::Success();
  // The echo test's refusal: that the device was not found (Device_Silent), or
  // to check the address, with what is wrong with it or, for an address that is
  // valid but could not be tested, the system's reason on a second line.
  Result<> Echo = Result<>::Success();
  bool Device_Silent = false;
  // Each step's result once it was taken: the parameter file once the echo
  // test passed, the tool's run once the file was written.
  std::optional<Result<>> Written;
  std::optional<Tool_Run> Tool;
  // The update record could not be written: the tool was not started (or its
  // end is not on record). Checked or Tool says the rest.
  Result<> Recorded = Result<>::Success();
  // The image the tool was handed ("0x1234ABCD"; "" for firmware alone).
  std::string Image_Checksum;
  // The copies the tool was handed once the echo test passed (Hand_Over.h):
  // the configuration image's holds the bytes the record's SHA-256 is of, the
  // firmware's the bytes of Img40215.sim as they were read then.
  std::optional<Handed_Copy> Image_Handed, Firmware_Handed;
  // The attempt as the record has it (its outcome aside): the kept image, the
  // firmware's SHA-256 and size, a check the user overrode.
  Update_Attempt Attempt;

  bool Echo_Passed() const { return Reached != Update_Step::Checks && Reached != Update_Step::Echo_Test; }
  // The tool ran and ended with status 0.
  bool Finished() const { return Tool && Tool->Started.Ok() && Tool->End == Wait_End::Ended && Tool->Status == 0; }
};

// The dotted address of the request's four parts.
std::string Request_Address(const Device_Update_Request& request);

// How a started tool ended: nothing for status 0, else the status, or that it
// still ran at Limit_Ms. The window and the CLI say the same.
Message Tool_End(const Tool_Run& run, int limit_ms);

// "Update finished: ..." for an outcome that Finished().
Message Update_Finished(const Device_Update_Request& request, const Device_Update_Outcome& outcome);
// The same for an update of Configuration at Address with Option that handed
// the tool an image of that Checksum ("" for none).
Message Update_Finished(const std::string& address, const std::string& configuration, const std::string& checksum,
                        int option);

// An image's checksum as the record and the messages write it ("0x1234ABCD").
std::string Hex_Checksum(uint32_t checksum);

// The catalogue entry that names update option Option (815 to 817).
int Update_Option_Entry(int option);

// The firmware image that update options 0 and 1 load.
std::string Firmware_Image_Path(const std::string& dir_master);
// The largest firmware image that is handed over.
constexpr size_t Firmware_File_Limit = 16u << 20;

Device_Update_Outcome Run_Device_Update(const Device_Update_Request& request, const Device_Update_Environment& env);
