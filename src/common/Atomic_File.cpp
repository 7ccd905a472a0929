/*
 * Replaces a file by writing the new content to a temporary file beside it and renaming that over
 * the target, so the old content stays until the new is complete. Failures after the temporary
 * file is open remove it again. The POSIX branch also clears leftovers first and syncs both file
 * and folder.
 */
#include "common/Atomic_File.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#include <fstream>
#else
#include <fcntl.h>
#include <signal.h>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "lang/Message_Text.h"

namespace {

// Atomic, so that threads saving at the same time get different numbers and thus different
// temporary names.
std::atomic<unsigned> Temp_Counter{0};

Op_Result Write_Failure(const Std_Path& file, const std::string& reason) {
  return Op_Result::Failure(Message_Text(Msg_Cannot_Write, {Path_Text(file), reason}));
}

Std_Path Temp_Name(const Std_Path& file) {
#ifdef _WIN32
  const unsigned long pid = GetCurrentProcessId();
#else
  const unsigned long pid = static_cast<unsigned long>(getpid());
#endif
  // A dot name of our own per process and call, created exclusively: a stale
  // one left by a killed process never blocks a later save.
  Std_Path tmp = file;
  // The first save of "a.cfg" by process 412 uses ".a.cfg.tmp412-0". Remove_Stale_Temps parses
  // this form, so the two must change together.
  tmp.replace_filename(To_Path("." + Path_Text(file.filename()) + ".tmp" + std::to_string(pid) + "-" +
                               std::to_string(Temp_Counter++)));
  return tmp;
}

}  // namespace

#ifdef _WIN32

Op_Result Atomic_Write(const Std_Path& file, std::string_view data) {
  const Std_Path tmp = Temp_Name(file);
  {
    // The inner block closes the stream before the move, since Windows would not rename a file
    // that is still open this way.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return Write_Failure(file, Last_Os_Error());
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return Write_Failure(file, Message_Text(Msg_Data_Not_Written));
    }
  }
  if (!MoveFileExW(tmp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // Read before the removal, which could replace the last system error.
    const std::string reason = Last_Os_Error();
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    return Write_Failure(file, reason);
  }
  return Op_Result::Success();
}

#else

namespace {

// Removes temporary files of File left by writers that were killed before
// their rename: a name of ours whose process no longer exists.
void Remove_Stale_Temps(const Std_Path& file) {
  const std::string prefix = "." + Path_Text(file.filename()) + ".tmp";
  const Std_Path dir = file.has_parent_path() ? file.parent_path() : Std_Path(".");
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = Path_Text(it->path().filename());
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // strtol stops at the dash, so "412-0" gives 412. A name without digits gives 0, which the
    // test below rejects.
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // Signal 0 only asks whether the process exists. Only ESRCH means it is gone; a process of
    // another user gives EPERM, and its file is kept.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
  }
}

}  // namespace

Op_Result Atomic_Write(const Std_Path& file, std::string_view data) {
  Remove_Stale_Temps(file);
  const Std_Path tmp = Temp_Name(file);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Write_Failure(file, std::strerror(errno));

  // Takes the error as an argument because close and unlink may change errno.
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return Write_Failure(file, std::strerror(err));
  };

  size_t done = 0;
  // write may accept only part: if 4096 of 10000 bytes go through, the next call starts at offset
  // 4096. Empty data skips the loop and yields an empty file.
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  // The content must reach the disk before the rename, or a crash could leave the target name on
  // incomplete data.
  if (::fsync(fd) != 0) return fail(errno);
  // Does not use fail, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return Write_Failure(file, std::strerror(err));
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return Write_Failure(file, std::strerror(err));
  }
  // Make the rename itself durable; a folder that cannot be opened is no failure of the save.
  const Std_Path dir = file.has_parent_path() ? file.parent_path() : Std_Path(".");
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return Op_Result::Success();
}

#endif
