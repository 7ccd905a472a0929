#pragma once

#include <string>

#include "core/system/File_Lock.h"
#include "core/text/Result.h"
#include "core/update/Update_Log.h"

// One update tool at a time per program folder: every configuration's update
// writes the same Ethernet_Update.xml beside the tool, which reads it when it
// starts. The lock (Ethernet_Update.lock) is held from before the parameter
// file is written until the tool ends. A tool still running when its update
// ends (at the limit, or because the program that started it was killed) keeps
// it through its record, Ethernet_Update.running beside the lock: its process
// and when it started (so a later process that got the same number is not
// taken for it), the address, the configuration and the user, and what the
// attempt's line in the configuration's record says after its Reason, so that
// the next update can end that line "interrupted" with all it knew.

// What the record says of an update and its tool.
struct Update_Tool_Record {
  long Process = 0;          // the tool's; 0 until it runs
  std::string Start_Mark;    // Process_Start_Mark's words for it
  std::string Started;       // the local time it started, "2027-01-04 20:53:43"
  std::string Address;
  std::string Configuration;
  std::string Dir_Project;   // where the configuration's update record is
  std::string User;
  // The attempt's kept image, firmware and override, as its record line's last columns say them.
  std::string Loaded_Image, Firmware_Sha256, Firmware_Size, Forced;
};

std::string Update_Tool_Lock_File(const std::string& dir_exe);
std::string Update_Tool_Record_File(const std::string& dir_exe);

class Update_Tool_Lock {
 public:
  Update_Tool_Lock() = default;
  ~Update_Tool_Lock();
  Update_Tool_Lock(const Update_Tool_Lock&) = delete;
  Update_Tool_Lock& operator=(const Update_Tool_Lock&) = delete;

  // Takes the lock for the update Update names (its address, configuration,
  // folder), waiting up to Wait_Ms for another update and its tool to end.
  // Refused, naming the tool that still runs (process, start, address,
  // configuration, user) or the update under way. A record of a tool that
  // outlived its program ends that program's open line in its configuration's
  // update record "interrupted", saying whether the tool still ran.
  Result<> Acquire(const std::string& dir_exe, const Update_Tool_Record& update, int wait_ms);
  // The tool runs as process Id, for Attempt: on record at once, so that it is
  // found should this program end before it.
  void Tool_Started(long id, const Update_Attempt& attempt = {});
  // The tool ended: its record goes, and the lock once released.
  void Tool_Ended();
  // Releases the lock; a tool still running keeps its record, and so the lock.
  void Release();
  bool Held() const { return Lock_.Held(); }

 private:
  File_Lock Lock_;
  std::string Dir_Exe_;
  Update_Tool_Record Record_;
  bool Tool_Running_ = false;
};
