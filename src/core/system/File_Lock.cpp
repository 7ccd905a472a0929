#include "core/system/File_Lock.h"

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <thread>

#include "core/system/Checked_Folder.h"
#include "core/system/File_Read.h"
#include "core/system/Local_Time.h"
#include "core/system/Paths.h"
#include "core/text/Entries.h"
#include "core/text/Str_Util.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr size_t Holder_Text_Limit = 512;

// What a released lock file keeps of its last exclusive holder, which a
// waiting writer takes for no holder at all.
constexpr std::string_view Was_Prefix = "was ";
// The line after a released holder's words that gives its hold in seconds since 1970.
constexpr std::string_view Held_Prefix = "\nheld ";

// "user alice, process 4711, since 10:42:07": what a waiting writer is told;
// once released, "was user alice, process 4711, until 2026-12-19 10:43:10" and,
// on a line of its own, the moments it was taken and released ("held 1766137387
// 1766137390"), so a reader can tell which change of a file it made.
std::string Holder_Text(bool released = false, std::time_t since = 0) {
#ifdef _WIN32
  const unsigned long pid = GetCurrentProcessId();
#else
  const unsigned long pid = static_cast<unsigned long>(::getpid());
#endif
  const std::string& user = Current_User_Name();
  const std::time_t now = std::time(nullptr);
  const std::string when = Local_Time_Text(now, released ? "%Y-%m-%d %H:%M:%S" : "%H:%M:%S");
  std::string text = (released ? std::string(Was_Prefix) : std::string()) + "user " + user + ", process " +
                     std::to_string(pid) + (released ? ", until " : ", since ") + when;
  if (released) text += std::string(Held_Prefix) + std::to_string(since) + " " + std::to_string(now);
  return text;
}

// As much of a holder's words as is shown: this program's own ("user " and a
// name of up to 32 characters, the process and the time) fit whole.
constexpr size_t Holder_Words_Shown = 80;

// The holder's words as read from the lock file, which anyone may write: one
// line of text, escaped and cut short as Printable does.
// "" where the holder said nothing.
std::string Holder_Said(const char* text, size_t size) {
  const std::string_view words(text, size);
  if (size == 0 || words.substr(0, Was_Prefix.size()) == Was_Prefix) return {};
  return Printable(words, Holder_Words_Shown);
}

// The holder as a refusal names it.
Message Holder_Named(const char* text, size_t size) {
  std::string said = Holder_Said(text, size);
  return said.empty() ? Message(Msg_Unnamed_Holder) : Message::Verbatim(std::move(said));
}

// The last exclusive holder in a released lock file's Text: its words ("" when
// there are none) and its hold, where the file gives it.
File_Lock::Released Was_Said(const char* text, size_t size) {
  std::string_view words(text, size);
  if (words.substr(0, Was_Prefix.size()) != Was_Prefix) return {};
  words.remove_prefix(Was_Prefix.size());
  File_Lock::Released was;
  if (const size_t held = words.find(Held_Prefix); held != std::string_view::npos) {
    const std::string span(words.substr(held + Held_Prefix.size()));
    long long since = 0, until = 0;
    char rest = 0;
    if (std::sscanf(span.c_str(), "%lld %lld%c", &since, &until, &rest) == 2 && since >= 0 && since <= until) {
      was.Since = static_cast<std::time_t>(since);
      was.Until = static_cast<std::time_t>(until);
    }
    words = words.substr(0, held);
  }
  was.Words = Printable(words, Holder_Words_Shown);
  return was;
}

Result<> Refused(const std::string& file, Message why) {
  return Result<>::Failure(Message(Msg_Lock_Refused, {file, std::move(why)}));
}

// A holder that found the lock file gone or replaced by the time it held it
// tries again at once, a few times, whatever its wait.
constexpr int Replaced_Tries = 8;

}  // namespace

File_Lock::~File_Lock() { Release(); }

#ifdef _WIN32

namespace {

// Puts a holder's words into the lock file past its first byte (the byte the
// lock covers, so a waiting writer can read them) and ends the file after them.
void Write_Holder(HANDLE h, const std::string& words) {
  OVERLAPPED to{};
  to.Offset = 1;
  DWORD put = 0;
  WriteFile(h, words.data(), static_cast<DWORD>(words.size()), &put, &to);
  SetFilePointer(h, static_cast<LONG>(1 + words.size()), nullptr, FILE_BEGIN);
  SetEndOfFile(h);
}

}  // namespace

bool File_Lock::Held() const { return Handle_ != nullptr; }

void File_Lock::Release() {
  if (!Handle_) return;
  if (Own_File_ && Exclusive_) Write_Holder(Handle_, Holder_Text(true, Since_));
  OVERLAPPED at{};
  UnlockFileEx(Handle_, 0, 1, 0, &at);
  CloseHandle(Handle_);
  Handle_ = nullptr;
}

std::string File_Lock::Current_Holder(const std::string& file) {
  const HANDLE h = CreateFileW(To_Path(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string said;
  OVERLAPPED at{};
  if (GetFileType(h) == FILE_TYPE_DISK && !LockFileEx(h, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    char text[Holder_Text_Limit] = "";
    DWORD got = 0;
    OVERLAPPED from{};
    from.Offset = 1;
    if (!ReadFile(h, text, sizeof text - 1, &got, &from)) got = 0;
    said = Holder_Said(text, got);
  } else {
    OVERLAPPED unlock{};
    UnlockFileEx(h, 0, 1, 0, &unlock);
  }
  CloseHandle(h);
  return said;
}

File_Lock::Released File_Lock::Last_Holder(const std::string& file) {
  const HANDLE h = CreateFileW(To_Path(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  char text[Holder_Text_Limit] = "";
  DWORD got = 0;
  OVERLAPPED from{};
  from.Offset = 1;
  if (GetFileType(h) != FILE_TYPE_DISK || !ReadFile(h, text, sizeof text - 1, &got, &from)) got = 0;
  CloseHandle(h);
  return Was_Said(text, got);
}

Result<> File_Lock::Acquire(const std::string& file, bool exclusive, int wait_ms) {
  Release();
  if (const Message refused = Folder_Refusal(To_Path(file).parent_path()); !refused.Empty())
    return Result<>::Failure(Message(Msg_Cannot_Write, {file, refused}));
  const std::wstring path = To_Path(file).wstring();
  // Never through a reparse point.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const DWORD flags_attrs = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT;
  bool created = true;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, CREATE_NEW, flags_attrs, nullptr);
  if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
    created = false;
    h = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, flags_attrs, nullptr);
  }
  if (h == INVALID_HANDLE_VALUE) return Result<>::Failure(Message(Msg_Cannot_Write, {file, Last_Os_Error()}));
  BY_HANDLE_FILE_INFORMATION info{};
  Message wrong;
  if (GetFileType(h) != FILE_TYPE_DISK) wrong = Message(Msg_Is_Device);
  else if (!GetFileInformationByHandle(h, &info)) wrong = Last_Os_Error();
  else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) wrong = Message(Msg_Is_Symlink);
  else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) wrong = Message(Msg_Is_Folder);
  else if (info.nNumberOfLinks != 1) wrong = Message(Msg_Has_Links, {std::to_string(info.nNumberOfLinks)});
  if (!wrong.Empty()) {
    CloseHandle(h);
    return Refused(file, wrong);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  for (;;) {
    OVERLAPPED at{};
    if (LockFileEx(h, flags, 0, 1, 0, &at)) break;
    if (std::chrono::steady_clock::now() >= until) {
      char text[Holder_Text_Limit] = "";
      DWORD got = 0;
      OVERLAPPED from{};
      // The lock covers the first byte only, so the holder's words past it can be read.
      from.Offset = 1;
      ReadFile(h, text, sizeof text - 1, &got, &from);
      CloseHandle(h);
      return Result<>::Failure(Message(Msg_Being_Written, {file, Holder_Named(text, got)}));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Handle_ = h;
  Exclusive_ = exclusive;
  Since_ = std::time(nullptr);
  Own_File_ = created;
  if (exclusive && created) Write_Holder(h, Holder_Text());
  return Result<>::Success();
}

#else

namespace {

bool Same_File(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A lock file, as another user may read it but never write it, whatever the umask.
constexpr mode_t Lock_File_Mode = 0644;

// The lock file's folder, opened as checked (Checked_Folder.h), and the file's name in it.
struct Lock_Place {
  Folder_Fd Folder;
  std::string Name;
};
Result<> Find_Place(const std::string& file, Lock_Place& place) {
  const Std_Path path = To_Path(file);
  Result<Folder_Fd> folder = Open_Folder(path.has_parent_path() ? path.parent_path() : Std_Path("."));
  if (!folder.Ok()) return Result<>::Failure(Message(Msg_Cannot_Write, {file, folder.Why()}), Failure_Kind::Failed, folder.System_Code());
  place.Folder = std::move(folder.Value());
  place.Name = path.filename().string();
  return Result<>::Success();
}

// Opens the lock file without following it or waiting on it; Created tells
// whether this call made it. -1 with Why set when it is no lock file of ours,
// -1 with errno ENOENT when it went away meanwhile.
int Open_Lock_File(const Lock_Place& at, bool& created, Message& why) {
  created = true;
  const int dfd = at.Folder.Get();
  int fd = ::openat(dfd, at.Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                    Lock_File_Mode);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    // Another user's lock file may be read-only for this one: a lock needs no write right.
    fd = ::openat(dfd, at.Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }
  if (fd < 0) {
    const int err = errno;
    if (err == ELOOP) why = Message(Msg_Is_Symlink);
    else if (err != ENOENT) why = System_Reason(err);
    errno = err;
    return -1;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0) why = System_Reason(errno);
  else if (!S_ISREG(st.st_mode)) why = Not_Regular_Why(st.st_mode);
  else if (st.st_nlink != 1) why = Message(Msg_Has_Links, {std::to_string(st.st_nlink)});
  else if (created) (void)::fchmod(fd, Lock_File_Mode);
  if (!why.Empty()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the lock file's name still leads to the file that Fd holds.
bool Still_Named(int fd, const Lock_Place& at) {
  struct stat held{}, named{};
  return ::fstat(fd, &held) == 0 && ::fstatat(at.Folder.Get(), at.Name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         Same_File(held, named);
}

// A file of this process's own, holding Words and locked exclusively, put in
// the lock file's place by rename; -1 when the folder does not let us (a sticky
// folder and another user's file, say), and the lock held stays as it is.
int Replace_With_Own(const Lock_Place& at, const std::string& words) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
  const std::string temp = at.Name + suffix;
  const int dfd = at.Folder.Get();
  const int fd = ::openat(dfd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, Lock_File_Mode);
  if (fd < 0) return -1;
  if (::fchmod(fd, Lock_File_Mode) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      ::pwrite(fd, words.data(), words.size(), 0) < 0 || ::renameat(dfd, temp.c_str(), dfd, at.Name.c_str()) != 0) {
    ::unlinkat(dfd, temp.c_str(), 0);
    ::close(fd);
    return -1;
  }
  return fd;
}

// The lock file opened to be read, never followed; -1 when it cannot be.
int Open_To_Read(const std::string& file) {
  Lock_Place at;
  if (!Find_Place(file, at).Ok()) return -1;
  return ::openat(at.Folder.Get(), at.Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

bool File_Lock::Held() const { return Fd_ >= 0; }

void File_Lock::Release() {
  if (Fd_ < 0) return;
  // Words a waiter takes for no holder, and a window for who wrote last.
  if (Own_File_ && Exclusive_) {
    const std::string was = Holder_Text(true, Since_);
    if (::ftruncate(Fd_, 0) != 0 || ::pwrite(Fd_, was.data(), was.size(), 0) < 0) {
      // Nothing more to say: the lock goes with the descriptor.
    }
  }
  ::close(Fd_);  // drops the lock
  Fd_ = -1;
}

std::string File_Lock::Current_Holder(const std::string& file) {
  const int fd = Open_To_Read(file);
  if (fd < 0) return {};
  std::string said;
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    char text[Holder_Text_Limit] = "";
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    said = Holder_Said(text, got > 0 ? static_cast<size_t>(got) : 0);
  }
  ::close(fd);  // a lock taken to look is dropped with it
  return said;
}

File_Lock::Released File_Lock::Last_Holder(const std::string& file) {
  const int fd = Open_To_Read(file);
  if (fd < 0) return {};
  char text[Holder_Text_Limit] = "";
  struct stat st{};
  const ssize_t got = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::pread(fd, text, sizeof text - 1, 0) : 0;
  ::close(fd);
  return Was_Said(text, got > 0 ? static_cast<size_t>(got) : 0);
}

Result<> File_Lock::Acquire(const std::string& file, bool exclusive, int wait_ms) {
  Release();
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  Lock_Place at;
  if (Result<> found = Find_Place(file, at); !found.Ok()) return found;
  for (int tries = 0;; ++tries) {
    bool created = false;
    Message why;
    const int fd = Open_Lock_File(at, created, why);
    if (fd < 0) {
      if (!why.Empty()) return Refused(file, why);
      if (tries < Replaced_Tries) continue;  // gone meanwhile: made again on the next try
      return Result<>::Failure(Message(Msg_Cannot_Write, {file, System_Reason(ENOENT)}));
    }
    while (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        const Message reason = Last_Os_Error();
        ::close(fd);
        return Result<>::Failure(Message(Msg_Cannot_Write, {file, reason}));
      }
      if (std::chrono::steady_clock::now() >= until) {
        char text[Holder_Text_Limit] = "";
        const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        return Result<>::Failure(
            Message(Msg_Being_Written, {file, Holder_Named(text, got > 0 ? static_cast<size_t>(got) : 0)}));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A holder before us may have put a file of its own in the name's place:
    // then this lock guards nothing, and we start over on the file named now.
    if (!Still_Named(fd, at)) {
      ::close(fd);
      if (tries < Replaced_Tries || std::chrono::steady_clock::now() < until) continue;
      return Result<>::Failure(Message(Msg_Being_Written, {file, Message(Msg_Unnamed_Holder)}));
    }
    Fd_ = fd;
    Exclusive_ = exclusive;
    Since_ = std::time(nullptr);
    Own_File_ = created;
    if (!exclusive) return Result<>::Success();
    const std::string who = Holder_Text();
    if (created) {
      if (::pwrite(fd, who.data(), who.size(), 0) < 0) {
        // Who holds it is a courtesy to the next writer; the lock itself is held.
      }
    } else if (const int own = Replace_With_Own(at, who); own >= 0) {
      // Waiters on the old file find it replaced once it is closed, and turn to ours.
      ::close(fd);
      Fd_ = own;
      Own_File_ = true;
    }
    return Result<>::Success();
  }
}

#endif
