#include "common/File_Lock.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include "common/Paths.h"
#include "text/Entries.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

constexpr size_t Holder_Text_Limit = 512;

// "user alice, process 4711, since 10:42:07": what a waiting writer is told.
std::string Holder_Text() {
  char when[16] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
  char user[256] = "";
  DWORD size = sizeof user;
  if (!GetUserNameA(user, &size)) user[0] = '\0';
  const unsigned long pid = GetCurrentProcessId();
#else
  localtime_r(&now, &local);
  const passwd* pw = ::getpwuid(::getuid());
  const std::string user = pw && pw->pw_name ? pw->pw_name : std::to_string(::getuid());
  const unsigned long pid = static_cast<unsigned long>(::getpid());
#endif
  std::strftime(when, sizeof when, "%H:%M:%S", &local);
  return "user " + std::string(user) + ", process " + std::to_string(pid) + ", since " + when;
}

// The holder's words as read from the lock file, which anyone may write: one
// line of text, control characters shown as "?".
std::string Holder_Said(const char* text, size_t size) {
  if (size == 0) return "another program";
  std::string said(text, size);
  for (char& c : said)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return said;
}

}  // namespace

File_Lock::~File_Lock() { Release(); }

#ifdef _WIN32

bool File_Lock::Held() const { return Handle_ != nullptr; }

void File_Lock::Release() {
  if (!Handle_) return;
  if (Exclusive_) {
    SetFilePointer(Handle_, 1, nullptr, FILE_BEGIN);
    SetEndOfFile(Handle_);
  }
  OVERLAPPED at{};
  UnlockFileEx(Handle_, 0, 1, 0, &at);
  CloseHandle(Handle_);
  Handle_ = nullptr;
}

Result<> File_Lock::Acquire(const std::string& file, bool exclusive, int wait_ms) {
  Release();
  const HANDLE h = CreateFileW(To_Path(file).c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Result<>::Failure(Message(Msg_Cannot_Write, {file, Last_Os_Error()}));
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
      return Result<>::Failure(Message(Msg_Being_Written, {file, Holder_Said(text, got)}));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Handle_ = h;
  Exclusive_ = exclusive;
  if (exclusive) {
    const std::string who = Holder_Text();
    OVERLAPPED to{};
    to.Offset = 1;
    DWORD put = 0;
    WriteFile(h, who.data(), static_cast<DWORD>(who.size()), &put, &to);
    SetFilePointer(h, static_cast<LONG>(1 + who.size()), nullptr, FILE_BEGIN);
    SetEndOfFile(h);
  }
  return Result<>::Success();
}

#else

bool File_Lock::Held() const { return Fd_ >= 0; }

void File_Lock::Release() {
  if (Fd_ < 0) return;
  // The words of a holder that is gone would mislead the next waiter.
  if (Exclusive_ && ::ftruncate(Fd_, 0) != 0) {
    // A file opened read-only holds no words to clear.
  }
  ::close(Fd_);  // drops the lock
  Fd_ = -1;
}

Result<> File_Lock::Acquire(const std::string& file, bool exclusive, int wait_ms) {
  Release();
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // Another user's lock file may be read-only for this one: a lock needs no write right.
  if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result<>::Failure(Message(Msg_Cannot_Write, {file, Last_Os_Error()}));
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  while (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      const std::string why = Last_Os_Error();
      ::close(fd);
      return Result<>::Failure(Message(Msg_Cannot_Write, {file, why}));
    }
    if (std::chrono::steady_clock::now() >= until) {
      char text[Holder_Text_Limit] = "";
      const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
      ::close(fd);
      return Result<>::Failure(Message(Msg_Being_Written, {file, Holder_Said(text, got > 0 ? static_cast<size_t>(got) : 0)}));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Fd_ = fd;
  Exclusive_ = exclusive;
  if (exclusive) {
    const std::string who = Holder_Text();
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, who.data(), who.size(), 0) < 0) {
      // Who holds it is a courtesy to the next writer; the lock itself is held.
    }
  }
  return Result<>::Success();
}

#endif
