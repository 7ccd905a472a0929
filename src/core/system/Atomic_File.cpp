#include "core/system/Atomic_File.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <unordered_set>
#include <string>

#include "core/system/Checked_Folder.h"
#include "core/system/File_Read.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif


namespace {

Result<> Write_Failure(const Std_Path& file, Message reason, int system_code = 0) {
  return Result<>::Failure(Message(Msg_Cannot_Write, {Path_Text(file), std::move(reason)}), Failure_Kind::Failed,
                           system_code);
}

#ifndef _WIN32
Result<> Write_Failure(const Std_Path& file, int err) { return Write_Failure(file, System_Reason(err), err); }
#endif

// Temporary files are ".cx-" + 16 random hex digits + ".tmp" beside the target:
// short, so any legal target name works, and unique without trusting process
// ids (a writer may be pid 1 of its own namespace, like the one before it).
const char Temp_Prefix[] = ".cx-";
const char Temp_Suffix[] = ".tmp";

bool Is_Temp_Name(const std::string& name) {
  const size_t p = sizeof Temp_Prefix - 1, s = sizeof Temp_Suffix - 1;
  return name.size() == p + 16 + s && name.compare(0, p, Temp_Prefix) == 0 &&
         name.compare(name.size() - s, s, Temp_Suffix) == 0 &&
         name.find_first_not_of("0123456789abcdef", p) == p + 16;
}

Std_Path Temp_Name(const Std_Path& file) {
  static thread_local std::mt19937_64 random{std::random_device{}() ^
                                             (static_cast<uint64_t>(std::random_device{}()) << 32)};
  static const char hex[] = "0123456789abcdef";
  std::string name = Temp_Prefix;
  uint64_t bits = random();
  for (int i = 0; i < 16; ++i, bits >>= 4) name += hex[bits & 15];
  name += Temp_Suffix;
  Std_Path tmp = file;
  tmp.replace_filename(To_Path(name));
  return tmp;
}

Std_Path Folder_Of(const Std_Path& file) { return file.has_parent_path() ? file.parent_path() : Std_Path("."); }

constexpr int Name_Tries = 16;

}  // namespace

#ifdef _WIN32

namespace {

// A temporary file of ours that is older than this and can be deleted (no
// writer holds it open) was left by a writer that died.
constexpr ULONGLONG Stale_After_100ns = 10ULL * 60 * 10000000;

void Remove_Stale_Temps(const Std_Path& file) {
  const std::wstring pattern = (Folder_Of(file) / L".cx-*.tmp").wstring();
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW(pattern.c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  FILETIME now_ft;
  GetSystemTimeAsFileTime(&now_ft);
  const ULONGLONG now = (static_cast<ULONGLONG>(now_ft.dwHighDateTime) << 32) | now_ft.dwLowDateTime;
  do {
    const Std_Path name(found.cFileName);
    if (!Is_Temp_Name(Path_Text(name))) continue;
    const ULONGLONG written =
        (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
    if (now > written && now - written > Stale_After_100ns) DeleteFileW((Folder_Of(file) / name).c_str());
  } while (FindNextFileW(h, &found));
  FindClose(h);
}

}  // namespace

Result<> Check_Replaceable(const Std_Path& file) {
  const DWORD attrs = GetFileAttributesW(file.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY))
    return Write_Failure(file, Message(Msg_File_Read_Only));
  return Result<>::Success();
}

Result<> Atomic_Write_Private(const Std_Path& file, std::string_view data, unsigned) {
  return Atomic_Write(file, data);
}

void Sync_Folder(const Std_Path&) {}

void Note_Folder_Made(const Std_Path&) {}

Result<> Atomic_Write(const Std_Path& file, std::string_view data, Folder_Sync) {
  // MOVEFILE_WRITE_THROUGH makes the rename durable by itself.
  if (const Message refused = Folder_Refusal(Folder_Of(file)); !refused.Empty()) return Write_Failure(file, refused);
  if (Result<> refused = Check_Replaceable(file); !refused.Ok()) return refused;
  Remove_Stale_Temps(file);
  Std_Path tmp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int i = 0; i < Name_Tries && h == INVALID_HANDLE_VALUE; ++i) {
    tmp = Temp_Name(file);
    // No sharing: nobody else opens or deletes it while it is written.
    h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return Write_Failure(file, Last_Os_Error());
  }
  if (h == INVALID_HANDLE_VALUE) return Write_Failure(file, Last_Os_Error());
  auto fail = [&](const Message& reason) {
    CloseHandle(h);
    DeleteFileW(tmp.c_str());
    return Write_Failure(file, reason);
  };
  size_t done = 0;
  while (done < data.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(h, data.data() + done, chunk, &written, nullptr)) return fail(Last_Os_Error());
    if (written == 0) return fail(Message(Msg_Data_Not_Written));
    done += written;
  }
  if (!FlushFileBuffers(h)) return fail(Last_Os_Error());
  CloseHandle(h);
  if (!MoveFileExW(tmp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const Message reason = Last_Os_Error();
    DeleteFileW(tmp.c_str());
    return Write_Failure(file, reason);
  }
  return Result<>::Success();
}

#else

namespace {

// A writer holds an exclusive lock on its temporary file from creation to
// rename, and the kernel drops it when the writer dies, whatever pid namespace
// it lived in: a temporary file of ours that can be locked is stale. Leftovers
// come from writers that died before this process began, so each folder is
// cleaned once per process (a plan writes a thousand files into one folder).
// Folders looked at, or made by this process: asked by every write of every
// worker, so asking shares the lock and the name is made outside it.
std::shared_mutex Cleaned_Lock;
std::unordered_set<std::string> Cleaned;

void Remove_Stale_Temps(int dfd, const Std_Path& file) {
  std::string folder = Path_Text(Folder_Of(file).lexically_normal());
  {
    const std::shared_lock<std::shared_mutex> asking(Cleaned_Lock);
    if (Cleaned.count(folder) != 0) return;
  }
  {
    const std::lock_guard<std::shared_mutex> adding(Cleaned_Lock);
    if (!Cleaned.insert(std::move(folder)).second) return;
  }
  const int listed = ::openat(dfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* dir = ::fdopendir(listed);
  if (!dir) {
    ::close(listed);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (!Is_Temp_Name(entry->d_name)) continue;
    const int fd = ::openat(dfd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat held{}, named{};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        ::fstatat(dfd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev)
      ::unlinkat(dfd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

// Creates and locks a temporary file in the folder Dfd; -1 with errno set on failure.
int Create_Locked_Temp(int dfd, const Std_Path& file, std::string& tmp) {
  for (int i = 0; i < Name_Tries; ++i) {
    tmp = Path_Text(Temp_Name(file).filename());
    const int fd = ::openat(dfd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Another writer's clean-up may have taken it for stale in the moment before
    // the lock: then the name no longer leads to our file, and we start over.
    struct stat held{}, named{};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
        ::fstatat(dfd, tmp.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev)
      return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// What File's name holds in its folder, not followed: false when nothing.
bool Named_Now(int dfd, const Std_Path& file, struct stat& st) {
  return ::fstatat(dfd, file.filename().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// A target the user made read-only stays as it is, as editors leave it; a link
// is replaced itself, whatever it points to. Old: what File's name holds, or
// null for nothing.
Result<> Check_Replaceable_As(int dfd, const Std_Path& file, const struct stat* old) {
  if (!old || !S_ISREG(old->st_mode)) return Result<>::Success();
  if ((old->st_mode & 0222) == 0) return Write_Failure(file, Message(Msg_File_Read_Only));
  if (::faccessat(dfd, file.filename().c_str(), W_OK, 0) != 0) return Write_Failure(file, errno);
  return Result<>::Success();
}

Result<> Check_Replaceable_In(int dfd, const Std_Path& file) {
  struct stat old{};
  return Check_Replaceable_As(dfd, file, Named_Now(dfd, file, old) ? &old : nullptr);
}

// Mode: the new file's permissions, or -1 to take the replaced file's (and its
// owner where we may). A link in the target's place is replaced by a new file
// with the mode a new file gets, never the mode of what the link points to.
Result<> Write_And_Rename(const Std_Path& file, std::string_view data, int mode, Folder_Sync sync, bool check) {
  Result<Folder_Fd> folder = Open_Folder(Folder_Of(file));
  if (!folder.Ok()) return Write_Failure(file, folder.Why(), folder.System_Code());
  const int dfd = folder.Value().Get();
  struct stat old{};
  const bool replacing = Named_Now(dfd, file, old);
  if (check)
    if (Result<> refused = Check_Replaceable_As(dfd, file, replacing ? &old : nullptr); !refused.Ok()) return refused;

  Remove_Stale_Temps(dfd, file);
  std::string tmp;
  const int fd = Create_Locked_Temp(dfd, file, tmp);
  if (fd < 0) return Write_Failure(file, errno);

  auto fail = [&](int err) {
    ::unlinkat(dfd, tmp.c_str(), 0);
    ::close(fd);
    return Write_Failure(file, err);
  };

  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (mode >= 0) {
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return fail(errno);
  } else if (replacing && S_ISREG(old.st_mode)) {
    // The new file takes the old one's permissions, and its owner where we may set it.
    if (::fchmod(fd, old.st_mode & 07777) != 0) return fail(errno);
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not ours to give away: the owner stays, the group where we may.
      (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
  }
  if (::fsync(fd) != 0) return fail(errno);
  // Renamed while still locked, so no clean-up can take it in between; within
  // the folder checked, whatever its path leads to by now.
  if (::renameat(dfd, tmp.c_str(), dfd, file.filename().c_str()) != 0) return fail(errno);
  if (::close(fd) != 0) {
    // The data reached the disk with fsync; a late close error changes nothing.
  }
  // Make the rename itself durable; a folder that cannot be flushed is no failure of the save.
  if (sync == Folder_Sync::Now) ::fsync(dfd);
  return Result<>::Success();
}

}  // namespace

Result<> Check_Replaceable(const Std_Path& file) {
  Result<Folder_Fd> folder = Open_Folder(Folder_Of(file));
  if (!folder.Ok()) return folder.Is_Missing() ? Result<>::Success() : Write_Failure(file, folder.Why(), folder.System_Code());
  return Check_Replaceable_In(folder.Value().Get(), file);
}

Result<> Atomic_Write(const Std_Path& file, std::string_view data, Folder_Sync sync) {
  return Write_And_Rename(file, data, -1, sync, true);
}

Result<> Atomic_Write_Private(const Std_Path& file, std::string_view data, unsigned mode) {
  return Write_And_Rename(file, data, static_cast<int>(mode & 07777), Folder_Sync::Now, false);
}

void Note_Folder_Made(const Std_Path& folder) {
  std::string name = Path_Text(folder.lexically_normal());
  const std::lock_guard<std::shared_mutex> adding(Cleaned_Lock);
  Cleaned.insert(std::move(name));
}

void Sync_Folder(const Std_Path& folder) {
  if (Result<Folder_Fd> open = Open_Folder(folder); open.Ok()) ::fsync(open.Value().Get());
}

#endif

Result<bool> Atomic_Write_If_Changed(const Std_Path& file, std::string_view data, Folder_Sync sync) {
  if (const Result<std::string> now = Read_Bounded_File(file, data.size() + 1); now.Ok() && now.Value() == data)
    return false;
  if (Result<> written = Atomic_Write(file, data, sync); !written.Ok()) return Result<bool>::Failure_Of(written);
  return true;
}
