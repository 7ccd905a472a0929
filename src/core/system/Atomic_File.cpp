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

struct Atomic_Stream::Place {
  HANDLE Handle = INVALID_HANDLE_VALUE;
  Std_Path Tmp;
};

void Atomic_Stream::Abandon() {
  if (!Place_) return;
  CloseHandle(Place_->Handle);
  DeleteFileW(Place_->Tmp.c_str());
  Place_.reset();
}

Result<> Atomic_Stream::Open() {
  // MOVEFILE_WRITE_THROUGH makes the rename durable by itself.
  if (const Message refused = Folder_Refusal(Folder_Of(File_)); !refused.Empty()) return Write_Failure(File_, refused);
  if (Check_)
    if (Result<> refused = Check_Replaceable(File_); !refused.Ok()) return refused;
  Remove_Stale_Temps(File_);
  auto place = std::make_unique<Place>();
  for (int i = 0; i < Name_Tries && place->Handle == INVALID_HANDLE_VALUE; ++i) {
    place->Tmp = Temp_Name(File_);
    // No sharing: nobody else opens or deletes it while it is written.
    place->Handle = CreateFileW(place->Tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (place->Handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return Write_Failure(File_, Last_Os_Error());
  }
  if (place->Handle == INVALID_HANDLE_VALUE) return Write_Failure(File_, Last_Os_Error());
  Place_ = std::move(place);
  return Result<>::Success();
}

Result<> Atomic_Stream::Put(std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 20));
    DWORD written = 0;
    const Message reason = !WriteFile(Place_->Handle, data.data() + done, chunk, &written, nullptr) ? Last_Os_Error()
                           : written == 0                                                       ? Message(Msg_Data_Not_Written)
                                                                                                : Message();
    if (!reason.Empty()) {
      Abandon();
      return Write_Failure(File_, reason);
    }
    done += written;
  }
  return Result<>::Success();
}

Result<> Atomic_Stream::Commit() {
  if (!Place_) return Write_Failure(File_, Message(Msg_Data_Not_Written));
  if (Result<> put = Put(Buffer_); !put.Ok()) return put;
  Buffer_.clear();
  if (!FlushFileBuffers(Place_->Handle)) {
    const Message reason = Last_Os_Error();
    Abandon();
    return Write_Failure(File_, reason);
  }
  CloseHandle(Place_->Handle);
  Place_->Handle = INVALID_HANDLE_VALUE;
  if (!MoveFileExW(Place_->Tmp.c_str(), File_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const Message reason = Last_Os_Error();
    Abandon();
    return Write_Failure(File_, reason);
  }
  Place_.reset();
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

}  // namespace

struct Atomic_Stream::Place {
  Folder_Fd Folder;
  int Fd = -1;
  std::string Tmp;
  bool Replacing = false;
  struct stat Old{};
};

void Atomic_Stream::Abandon() {
  if (!Place_) return;
  if (Place_->Fd >= 0) {
    ::unlinkat(Place_->Folder.Get(), Place_->Tmp.c_str(), 0);
    ::close(Place_->Fd);
  }
  Place_.reset();
}


Result<> Atomic_Stream::Open() {
  Result<Folder_Fd> folder = Open_Folder(Folder_Of(File_));
  if (!folder.Ok()) return Write_Failure(File_, folder.Why(), folder.System_Code());
  auto place = std::make_unique<Place>();
  place->Folder = std::move(folder.Value());
  const int dfd = place->Folder.Get();
  place->Replacing = Named_Now(dfd, File_, place->Old);
  if (Check_)
    if (Result<> refused = Check_Replaceable_As(dfd, File_, place->Replacing ? &place->Old : nullptr); !refused.Ok())
      return refused;
  Remove_Stale_Temps(dfd, File_);
  place->Fd = Create_Locked_Temp(dfd, File_, place->Tmp);
  if (place->Fd < 0) return Write_Failure(File_, errno);
  Place_ = std::move(place);
  return Result<>::Success();
}

Result<> Atomic_Stream::Put(std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(Place_->Fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      Abandon();
      return Write_Failure(File_, err);
    }
    done += static_cast<size_t>(n);
  }
  return Result<>::Success();
}

Result<> Atomic_Stream::Commit() {
  if (!Place_) return Write_Failure(File_, EBADF);
  auto fail = [this](int err) {
    Abandon();
    return Write_Failure(File_, err);
  };
  if (Result<> put = Put(Buffer_); !put.Ok()) return put;
  Buffer_.clear();
  const int fd = Place_->Fd, dfd = Place_->Folder.Get();
  const struct stat& old = Place_->Old;
  if (Mode_ >= 0) {
    if (::fchmod(fd, static_cast<mode_t>(Mode_)) != 0) return fail(errno);
  } else if (Place_->Replacing && S_ISREG(old.st_mode)) {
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
  if (::renameat(dfd, Place_->Tmp.c_str(), dfd, File_.filename().c_str()) != 0) return fail(errno);
  if (::close(fd) != 0) {
    // The data reached the disk with fsync; a late close error changes nothing.
  }
  Place_->Fd = -1;
  // Make the rename itself durable; a folder that cannot be flushed is no failure of the save.
  if (Sync_ == Folder_Sync::Now) ::fsync(dfd);
  Place_.reset();
  return Result<>::Success();
}


Result<> Check_Replaceable(const Std_Path& file) {
  Result<Folder_Fd> folder = Open_Folder(Folder_Of(file));
  if (!folder.Ok()) return folder.Is_Missing() ? Result<>::Success() : Write_Failure(file, folder.Why(), folder.System_Code());
  return Check_Replaceable_In(folder.Value().Get(), file);
}


Result<> Atomic_Write_Private(const Std_Path& file, std::string_view data, unsigned mode) {
  Atomic_Stream stream(file, Folder_Sync::Now, static_cast<int>(mode & 07777), false);
  if (Result<> opened = stream.Open(); !opened.Ok()) return opened;
  if (Result<> put = stream.Write(data); !put.Ok()) return put;
  return stream.Commit();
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

Atomic_Stream::Atomic_Stream(Std_Path file, Folder_Sync sync) : Atomic_Stream(std::move(file), sync, -1, true) {}
Atomic_Stream::Atomic_Stream(Std_Path file, Folder_Sync sync, int mode, bool check)
    : File_(std::move(file)), Sync_(sync), Mode_(mode), Check_(check) {}
Atomic_Stream::~Atomic_Stream() { Abandon(); }

namespace {
// Pieces are gathered up to this before they are written.
constexpr size_t Stream_Buffer = 256u << 10;
}  // namespace

Result<> Atomic_Stream::Write(std::string_view data) {
  if (!Place_) return Write_Failure(File_, Message(Msg_Data_Not_Written));
  if (Buffer_.size() + data.size() <= Stream_Buffer) {
    Buffer_ += data;
    return Result<>::Success();
  }
  if (Result<> put = Put(Buffer_); !put.Ok()) return put;
  Buffer_.clear();
  if (data.size() > Stream_Buffer / 2) return Put(data);
  Buffer_ += data;
  return Result<>::Success();
}

Result<> Atomic_Write(const Std_Path& file, std::string_view data, Folder_Sync sync) {
  Atomic_Stream stream(file, sync);
  if (Result<> opened = stream.Open(); !opened.Ok()) return opened;
  if (Result<> put = stream.Write(data); !put.Ok()) return put;
  return stream.Commit();
}

Result<bool> Atomic_Write_If_Changed(const Std_Path& file, std::string_view data, Folder_Sync sync) {
  if (const Result<std::string> now = Read_Bounded_File(file, data.size() + 1); now.Ok() && now.Value() == data)
    return false;
  if (Result<> written = Atomic_Write(file, data, sync); !written.Ok()) return Result<bool>::Failure_Of(written);
  return true;
}
