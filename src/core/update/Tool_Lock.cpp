/*
 * Lets one update at a time use a program folder, by means of a file lock that the program holds
 * and a record file that can outlast it. Acquire takes the lock, settles what an earlier record
 * says, and writes a new one without a process. Tool_Started adds the process, Tool_Ended marks it
 * as over, and Release removes the record unless the tool still runs; the calls belong in that
 * order. Acquire treats a record whose process still runs much like a held lock, which is how a
 * tool left behind keeps the next update out.
 */
#include "core/update/Tool_Lock.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "core/system/Atomic_File.h"
#include "core/system/File_Read.h"
#include "core/system/Local_Time.h"
#include "core/system/Paths.h"
#include "core/system/Process.h"
#include "core/text/Csv.h"
#include "core/text/Entries.h"
#include "core/text/Str_Util.h"
#include "core/update/Ethernet_Update.h"
#include "core/update/Update_Log.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// An older program reads the first seven columns.
constexpr const char* Record_Header =
    "Process,Start_Mark,Started,Address,Configuration,Project,User,"
    "Loaded_Image,Firmware_SHA256,Firmware_Size,Forced\r\n";
// Must equal the number of names in Record_Header; Read_Record indexes up to the last of them.
constexpr int Record_Columns = 11;
constexpr size_t Record_Limit = 16384;
// How long a waiting update sleeps between two looks at a tool that still runs.
constexpr int Look_Again_Ms = 100;

std::string Now_Text() { return Local_Time_Text(std::time(nullptr), "%Y-%m-%d %H:%M:%S"); }

// The fields stand in the order of Record_Header, which Read_Record relies on. A process of 0 is
// written as an empty field and read back as 0.
std::string Record_Text(const Update_Tool_Record& r) {
  const std::string fields[] = {r.Process > 0 ? std::to_string(r.Process) : std::string(),
                                r.Start_Mark,     r.Started,        r.Address,      r.Configuration,
                                r.Dir_Project,    r.User,           r.Loaded_Image, r.Firmware_Sha256,
                                r.Firmware_Size,  r.Forced};
  std::string line;
  // The first field is told by its address, not its value: a later field with the same text, such
  // as a second empty one, still needs its comma.
  for (const std::string& f : fields) line += (&f == fields ? "" : ",") + Csv_Field(f);
  return Record_Header + line + "\r\n";
}

// The record as read, and whether it is this user's own file (only then is
// the configuration's folder it names written in).
struct Found_Record {
  Update_Tool_Record Record;
  bool Own = false;
};

// Gives nothing when the file is missing, cannot be read or lacks a line after the header; Acquire
// then goes on as if there were no record.
std::optional<Found_Record> Read_Record(const std::string& dir_exe) {
  const std::string file = Update_Tool_Record_File(dir_exe);
  Found_Record found;
#ifdef _WIN32
  const Result<std::string> read = Read_Bounded_File(To_Path(file), Record_Limit);
  found.Own = true;
#else
  // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps a FIFO in the record's place
  // from blocking it.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  // Asked of the open descriptor, so the file judged is the very one that is read.
  found.Own = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && st.st_nlink == 1;
  const Result<std::string> read = Read_Bounded_Fd(fd, To_Path(file), Record_Limit);
  ::close(fd);
#endif
  if (!read.Ok()) return std::nullopt;
  size_t pos = 0;
  std::vector<std::string> f;
  // The first call steps over the header, the second leaves the record's line in f.
  if (!Next_Csv_Record(read.Value(), pos, ',', f) || !Next_Csv_Record(read.Value(), pos, ',', f)) return std::nullopt;
  // A line with only the first seven columns gets empty strings for the rest, so the indexes below
  // stay in range.
  f.resize(Record_Columns);
  for (std::string& field : f) field = Csv_Unguarded(field);
  Update_Tool_Record& r = found.Record;
  char* end = nullptr;
  const long process = std::strtol(f[0].c_str(), &end, 10);
  // The whole field must be a positive number: "12x" or an empty field gives 0, which means no
  // tool.
  r.Process = end && *end == '\0' && process > 0 ? process : 0;
  r.Start_Mark = f[1];
  r.Started = f[2];
  r.Address = f[3];
  r.Configuration = f[4];
  r.Dir_Project = f[5];
  r.User = f[6];
  r.Loaded_Image = f[7];
  r.Firmware_Sha256 = f[8];
  r.Firmware_Size = f[9];
  r.Forced = f[10];
  return found;
}

bool Still_Runs(const Update_Tool_Record& r) {
  // A record without a start mark never counts as running, whatever Process_Start_Mark returns for
  // the process.
  return r.Process > 0 && !r.Start_Mark.empty() && Process_Start_Mark(r.Process) == r.Start_Mark;
}

// A record's words as shown: one line each, whoever wrote the file.
std::string Shown(const std::string& text) { return Printable(text, 80); }

Message Tool_Still_Runs(const std::string& dir_exe, const Update_Tool_Record& r) {
  return Message(Msg_Update_Tool_Busy, {std::to_string(r.Process), Shown(r.Started), Shown(r.Address),
                                        Shown(r.Configuration), Shown(r.User), Ethernet_Update_File(dir_exe)});
}

void Remove_Record(const std::string& dir_exe) {
  std::error_code ignored;
  std::filesystem::remove(To_Path(Update_Tool_Record_File(dir_exe)), ignored);
}

}  // namespace

std::string Update_Tool_Lock_File(const std::string& dir_exe) { return Join_Path(dir_exe, "Ethernet_Update.lock"); }
std::string Update_Tool_Record_File(const std::string& dir_exe) { return Join_Path(dir_exe, "Ethernet_Update.running"); }

Update_Tool_Lock::~Update_Tool_Lock() { Release(); }

Result<> Update_Tool_Lock::Acquire(const std::string& dir_exe, const Update_Tool_Record& update, int wait_ms) {
  // A lock still held from an earlier Acquire is given back first, with its record where no tool
  // runs.
  Release();
  // One deadline covers both the wait for the lock and the wait for a tool left running, so the
  // two together stay within wait_ms.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  auto left_ms = [&until] {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
  };
  const std::string lock_file = Update_Tool_Lock_File(dir_exe);
  for (;;) {
    const Result<> locked = Lock_.Acquire(lock_file, true, left_ms());
    // Read whether or not the lock was got: a refusal takes its details from the record, and a
    // success must first settle what an earlier program left.
    std::optional<Found_Record> found = Read_Record(dir_exe);
    if (!locked.Ok()) {
      // Only a lock that someone else holds is explained further; other failures go back as they
      // are.
      if (locked.Why().Entry() != Msg_Being_Written) return locked;
      // Another update holds it: its tool, where it runs, else the update itself.
      if (found && Still_Runs(found->Record)) return Result<>::Failure(Tool_Still_Runs(dir_exe, found->Record));
      std::string holder = File_Lock::Current_Holder(lock_file);
      const Message who = holder.empty() ? Message(Msg_Unnamed_Holder) : Message::Verbatim(std::move(holder));
      if (found && !found->Record.Address.empty())
        return Result<>::Failure(Message(Msg_Update_Under_Way, {who, Shown(found->Record.Address),
                                                                Shown(found->Record.Configuration),
                                                                Ethernet_Update_File(dir_exe)}));
      return Result<>::Failure(Message(Msg_Update_Under_Way_Unnamed, {who, Ethernet_Update_File(dir_exe)}));
    }
    // The lock is ours here, so a process on record belongs to a tool whose own update no longer
    // holds the lock.
    if (found && found->Record.Process > 0) {
      const Update_Tool_Record& was = found->Record;
      const bool runs = Still_Runs(was);
      // The line its program left open says what became of the tool, as far as is known.
      if (found->Own && !was.Dir_Project.empty()) {
        Update_Attempt known;
        known.Loaded_Image = was.Loaded_Image;
        known.Firmware_Sha256 = was.Firmware_Sha256;
        known.Firmware_Size = was.Firmware_Size;
        known.Forced = was.Forced;
        (void)Record_Update_Interrupted(was.Dir_Project,
                                        Message(runs ? Msg_Interrupted_Tool_Running : Msg_Interrupted_Tool_Ended,
                                                {std::to_string(was.Process), Shown(was.Started), Now_Text()}),
                                        known);
      }
      if (runs) {
        // Given up before the sleep, since the next pass takes the lock anew and reads the record
        // again.
        Lock_.Release();
        if (left_ms() > 0) {
          // The sleep is cut to what is left: with a wait of 250 ms the looks come at about 0,
          // 100, 200 and 250 ms, and the last one fails. With a wait of 0 there is a single look.
          std::this_thread::sleep_for(std::chrono::milliseconds(std::min(Look_Again_Ms, left_ms())));
          continue;
        }
        return Result<>::Failure(Tool_Still_Runs(dir_exe, was));
      }
    }
    Dir_Exe_ = dir_exe;
    Record_ = update;
    // Cleared whatever the caller passed in, so that a program ending before its tool starts
    // leaves a record that holds nobody up.
    Record_.Process = 0;
    Record_.Start_Mark.clear();
    Record_.Started.clear();
    Tool_Running_ = false;
    if (Result<> written = Atomic_Write_Private(To_Path(Update_Tool_Record_File(dir_exe)), Record_Text(Record_), 0644);
        !written.Ok()) {
      // Without a record the update does not go ahead, and the lock is free again for others.
      Lock_.Release();
      return written;
    }
    return Result<>::Success();
  }
}

void Update_Tool_Lock::Tool_Started(long id, const Update_Attempt& attempt) {
  // Without the lock the record file may be another update's and must not be overwritten.
  if (!Lock_.Held()) return;
  Record_.Process = id;
  Record_.Loaded_Image = attempt.Loaded_Image;
  Record_.Firmware_Sha256 = attempt.Firmware_Sha256;
  Record_.Firmware_Size = attempt.Firmware_Size;
  Record_.Forced = attempt.Forced;
  // Taken while the tool has just started; Still_Runs later compares against this text.
  Record_.Start_Mark = Process_Start_Mark(id);
  Record_.Started = Now_Text();
  Tool_Running_ = true;
  // Should the record not be written, the lock still guards the tool while
  // this program waits for it; only a tool that outlives it goes unguarded.
  (void)Atomic_Write_Private(To_Path(Update_Tool_Record_File(Dir_Exe_)), Record_Text(Record_), 0644);
}

// Only the flag changes here; the file stays until Release, which also runs from the destructor.
void Update_Tool_Lock::Tool_Ended() { Tool_Running_ = false; }

void Update_Tool_Lock::Release() {
  // Makes a second call harmless, and keeps an object without the lock from deleting another
  // update's record.
  if (!Lock_.Held()) return;
  // The record goes while the lock is still held. The other way round, the next update could write
  // its own record in between and lose it here.
  if (!Tool_Running_) Remove_Record(Dir_Exe_);
  Lock_.Release();
  Tool_Running_ = false;
}
