#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/text/Result.h"

// The record of every update of a configuration: one line per attempt in
// Update_Log.csv in its folder (UTF-8 with a byte-order mark, comma separated,
// CR LF, a header), appended and never rewritten. An attempt that reaches the
// tool is written in two steps, each flushed to disk: the line up to the tool
// before the tool starts, its outcome when it ends; a line whose outcome never
// came (the program was killed meanwhile) is ended "interrupted" by the next
// attempt, and read so until then.
constexpr const char* Update_Log_Name = "Update_Log.csv";
std::string Update_Log_Path(const std::string& dir_project);

// How an attempt ended, as the record's Outcome column says it.
namespace Update_Outcome {
constexpr const char* Finished = "finished";          // the tool ended with status 0
constexpr const char* Status = "status";              // "status N": it ended with N
constexpr const char* Still_Running = "still running"; // at the limit, left running
constexpr const char* Not_Started = "not started";    // the Reason says why
constexpr const char* Refused = "refused";            // before the tool, the Reason says why
constexpr const char* Interrupted = "interrupted";    // the program ended before the tool did
}  // namespace Update_Outcome

struct Update_Attempt {
  std::string Time;      // local time with its UTC offset, 2026-12-19T10:42:07+01:00
  std::string User;
  std::string Computer;
  std::string Version;   // the configurator's
  std::string Address;   // the target, as typed
  int Option = 0;        // 0 firmware + configuration, 1 firmware, 2 configuration
  bool Read_Back = true;
  std::string Checksum;  // of bank.bin as the tool got it, "0x1234ABCD" ("" for firmware alone)
  std::string Sha256;    // of the same bytes
  std::string Tool;      // the update tool's path ("" when none was started)
  std::string Outcome;   // Update_Outcome's words ("" while the tool runs)
  std::string Reason;    // why, for a refusal or a tool not started, in the language in use when it was written
  // The columns after Reason (a record begun before them reads them as ""):
  std::string Loaded_Image;     // the copy kept of the image the tool was handed, "loaded/<sha256>.bin" (Loaded_Images.h); "" when none
  std::string Firmware_Sha256;  // of Img40215.sim as the tool got it ("" for the configuration alone)
  std::string Firmware_Size;    // its size in bytes, in decimal ("" for the configuration alone)
  std::string Forced;           // why the checks were overridden ("the address of Loop A"), in the language in use; "" when not

  // Who, where, when and what: all but the target, the image, the tool and the outcome.
  static Update_Attempt Now(int option, bool read_back, const std::string& address);
};

// The local time now with its offset from UTC (2026-12-19T10:42:07+01:00).
std::string Local_Time_With_Offset();
// The name of the computer (the user's: Current_User_Name in Paths.h).
std::string Computer_Name();

// Appends the whole line of an attempt that ended before the tool, with its
// Outcome and the Reason in the language in use (the attempt's own are not read).
Result<> Record_Update(const std::string& dir_project, const Update_Attempt& attempt, const std::string& outcome,
                       const Message& reason);
// Appends an attempt's line up to its tool, flushed: the tool may start.
Result<> Record_Update_Start(const std::string& dir_project, const Update_Attempt& attempt);
// Appends the outcome of the attempt Record_Update_Start began, flushed, and
// the attempt's columns after it.
Result<> Record_Update_End(const std::string& dir_project, const Update_Attempt& attempt, const std::string& outcome,
                           const Message& reason);

// Ends the record's last line "interrupted" with Reason when its outcome never
// came (its program ended before its tool did); nothing when there is no such
// line. The columns after Reason are Known's (what the attempt knew as its tool
// started); the kept image, where Known names none, is the one the line's
// Sha256 names. A line ended so by the next attempt's own line gets the latter alone.
Result<> Record_Update_Interrupted(const std::string& dir_project, const Message& reason,
                                   const Update_Attempt& known = {});

// Whether this user may add to the record, said before anything is asked of
// the device: a record that is a link, no regular file, has a second name or
// is another user's is refused, naming it (a missing one is made by the first line).
Result<> Check_Update_Log(const std::string& dir_project);

// The record's header and an attempt's whole line as the record holds them
// (CR LF ended): a copy of some of its lines reads as the record does.
std::string Update_Log_Header();
std::string Update_Log_Line(const Update_Attempt& attempt);

// Every attempt of the record, oldest first; a missing record holds none.
Result<std::vector<Update_Attempt>> Read_Update_Log(const std::string& dir_project);
// The same attempts handed one by one as each is read, none kept: a record of
// years of attempts is shown without holding all of them.
Result<> Each_Update_Attempt(const std::string& dir_project, const std::function<void(const Update_Attempt&)>& each);
