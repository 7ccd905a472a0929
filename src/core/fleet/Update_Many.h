#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/fleet/Plan.h"
#include "core/program/Comon_State.h"
#include "core/text/Result.h"
#include "core/update/Device_Update.h"

// Several converters updated one after another, as the command line's
// "update NAME..." and the site window do it: each under its configuration's
// lock, its image built, then updated as a single update is (Run_Device_Update:
// every check, the echo test, the wrong-converter question, one tool at a
// time), each attempt on its own record.

struct Many_Updates_Request {
  std::vector<std::string> Names;
  // The address to update, for a single converter; "" updates each at the
  // address its configuration gives it.
  std::string Address;
  int Option = Update_Firmware_And_Configuration;
  bool Read_Back = true;
  int Tool_Limit_Ms = Update_Tool_Limit_Ms;
  int Lock_Wait_Ms = 0;  // for each configuration's lock and the update tool's
  bool Keep_Going = false;  // on after a converter that was not updated
};

// How a converter's update ended.
enum class Converter_End {
  Finished,     // the tool ended with status 0, on record
  Refused,      // before the tool: no such configuration, its files, the checks, the echo test
  Failed,       // a file not written, the tool not started or not ended well
  Not_Tried,    // an earlier converter was not updated, and the sequence stopped
};

struct Converter_Update {
  std::string Name;
  std::string Address;   // as updated ("" when it did not come so far)
  std::string Checksum;  // of the image handed to the tool ("0x1234ABCD"; "" when none)
  Converter_End End = Converter_End::Not_Tried;
  // Why it did not finish; a success for a finished or untried one.
  Result<> Why = Result<>::Success();
  // The device update itself failed (the tool), rather than a check or a file.
  bool Tool_Failed = false;
  // A refused attempt that could not be put on record: why not.
  Result<> Recorded = Result<>::Success();
};

// The update of Configuration, one of St's PROJECTS, with St's folders, as
// the update window and a sequence ask it: all but the address and the options.
Device_Update_Request Update_Request_For(const Comon_State& st, const std::string& configuration, int tool_limit_ms,
                                         int lock_wait_ms = 0);

// How one update ended (Run_Device_Update's outcome for Request), as a single
// update and a sequence say it: End (never Not_Tried), the failure, and whether
// the tool failed.
Converter_Update Update_Verdict(const Device_Update_Request& request, const Device_Update_Outcome& outcome);

struct Many_Updates_Environment {
  // As a single update's; Echo_Starting and Run_Tool are called for each converter.
  Device_Update_Environment Device;
  // Each converter as it begins (Index counts from 0), and its image once written.
  std::function<void(size_t index, const std::string& name)> Starting;
  std::function<void(const std::string& bank_bin)> Image_Written;
  // Each converter's end, as the summary will say it.
  std::function<void(const Converter_Update& ended)> Ended;
  // Asked before each converter but the first: true leaves the rest not tried
  // (the one under way always ends as it would).
  std::function<bool()> Stop;
};

// The image of configuration Name built and saved under its lock, as an update
// builds it before the hand-over: Finished with its address and checksum, or
// why not (Refused or Failed).
Converter_Update Build_Converter_Image(const Comon_State& st, const std::string& name, int lock_wait_ms);

// Before anything starts: two configurations of Request that give their
// converter the same address, each updated at its own, would both update one
// device (neither is asked about, the address being its own). Refused, naming
// the first two and the address; a configuration that is not there or cannot
// be read is refused in its turn.
Result<> Check_Many_Updates(const Comon_State& st, const Many_Updates_Request& request);

// Every converter of Request, in its order; one line each for the summary.
// Refused as a whole, before anything starts, as Check_Many_Updates says.
Result<std::vector<Converter_Update>> Run_Many_Updates(const Comon_State& st, const Many_Updates_Request& request,
                                               const Many_Updates_Environment& env);

// The configurations a sheet names, in its order: each row's new name where
// it gives one that is a configuration (the sheet was applied), else its Name.
std::vector<std::string> Sheet_Update_Names(const Plan& sheet, const Comon_State& st);
