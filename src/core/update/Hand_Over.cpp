/*
 * Puts files for the update tool into a folder private to this user and takes them away
 * afterwards. A caller gets the folder from Hand_Over_Folder, passes it to Hand_Over_Copy, and
 * gives the Handed_Copy that comes back to Remove_Hand_Over_Copy once the tool is done. Nothing is
 * kept in memory between the calls: the path and write time in Handed_Copy tie the last step to
 * the second.
 */
#include "core/update/Hand_Over.h"

#include <cerrno>
#include <chrono>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/program/Data_Folder.h"
#include "core/system/Atomic_File.h"
#include "core/system/Paths.h"
#include "core/system/Private_Folder.h"
#include "core/text/Sha256.h"

namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// Dir and every missing folder above it, each made 0700: what this makes only
// this user may use, whatever the umask.
Result<> Make_Private_Folders(const std::string& dir) {
  // Each pass makes one prefix: "/a/b" gives "/a" at pos 2 and "/a/b" at pos 4, the end. Starting
  // at 1 skips the empty prefix before a leading slash.
  for (size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos < dir.size() && dir[pos] != '/') continue;
    const std::string prefix = dir.substr(0, pos);
    // A folder that exists already is accepted unjudged here; Hand_Over_Folder judges the last one
    // afterwards.
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
      return Result<>::Failure(Message(Msg_Cannot_Create_Folder, {prefix, System_Reason(errno)}));
  }
  return Result<>::Success();
}
#endif

// A folder that is not private, in the words of the hand-over.
Result<> Not_Private(const Result<>& judged) {
  // Rewords one message and keeps its two arguments; a failure of another sort goes back
  // unchanged.
  const Message& why = judged.Why();
  if (why.Entry() != Msg_Update_Folder_Not_Private || why.Args().size() != 2) return judged;
  return Result<>::Failure(Message(Msg_Hand_Over_Not_Private, {why.Args()[0], why.Args()[1]}), Failure_Kind::Refused);
}

// 64 hexadecimal digits and an extension: a name Hand_Over_Copy gives.
bool Is_Copy_Name(const std::string& name) {
  // The length is tested first, so name[64] exists when it is read.
  if (name.size() <= 64 || name[64] != '.') return false;
  for (size_t i = 0; i < 64; ++i)
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
  return true;
}

void Remove_Old_Copies(const std::string& folder) {
  // 3600000 ms, one hour: a younger copy may belong to a tool that is still being waited for.
  const auto oldest = fs::file_time_type::clock::now() - std::chrono::milliseconds(Update_Tool_Limit_Max_Ms);
  std::error_code ec;
  for (fs::directory_iterator it(To_Path(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code item;
    // Files with other names stay, whatever their age.
    if (!Is_Copy_Name(Path_Text(it->path().filename())) || !it->is_regular_file(item)) continue;
    if (const auto written = it->last_write_time(item); !item && written < oldest) fs::remove(it->path(), item);
  }
}

}  // namespace

Result<std::string> Hand_Over_Folder(const std::string& dir_exe) {
  using Folder = Result<std::string>;
  std::string folder = Join_Path(dir_exe, Hand_Over_Folder_Name);
  // The tool's parameter file goes into Dir_Exe too: no folder, no update.
  if (!Folder_Exists(dir_exe))
    return Folder::Failure(Message(Msg_Cannot_Write_Folder, {dir_exe, System_Reason(ENOENT)}));
#ifndef _WIN32
  // A portable copy in a site folder that others may write: the user's own.
  if (!Check_Private_Folder(dir_exe).Ok()) {
    // The runtime folder is used itself, without HANDOVER below it.
    const Folder own = User_Runtime_Folder();
    if (!own.Ok()) return own;
    folder = own.Value();
  }
  if (const Result<> made = Make_Private_Folders(folder); !made.Ok()) return Folder::Failure_Of(made);
#else
  if (const Result<> made = Create_Folders(folder); !made.Ok())
    return Folder::Failure(Message(Msg_Cannot_Create_Folder, {folder, made.Why()}));
#endif
  // Judged even when just made, since making it also succeeds on a folder that was there before
  // with other rights.
  if (const Result<> judged = Check_Private_Folder(folder); !judged.Ok()) return Folder::Failure_Of(Not_Private(judged));
  return folder;
}

Result<Handed_Copy> Hand_Over_Copy(const std::string& folder, std::string_view bytes, std::string_view ext) {
  Remove_Old_Copies(folder);
  Handed_Copy copy;
  copy.Sha256 = Sha256_Hex(bytes);
  copy.Size = bytes.size();
  copy.Path = Join_Path(folder, copy.Sha256 + std::string(ext));
  if (const Result<> written = Atomic_Write_Private(To_Path(copy.Path), bytes, 0600); !written.Ok())
    return Result<Handed_Copy>::Failure_Of(written);
  std::error_code ec;
  // Read back after the write, because Remove_Hand_Over_Copy compares it with the file's time
  // then.
  copy.Written = fs::last_write_time(To_Path(copy.Path), ec);
  return copy;
}

void Remove_Hand_Over_Copy(const Handed_Copy& copy) {
  std::error_code ec;
  // Equal bytes share one path, so the time decides whose copy it is. If the time cannot be read
  // the file stays, for Remove_Old_Copies to take later.
  if (fs::last_write_time(To_Path(copy.Path), ec) == copy.Written && !ec) fs::remove(To_Path(copy.Path), ec);
}
