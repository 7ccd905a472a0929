/*
 * Reads whole files into memory under a byte limit and sorts each outcome into bytes, missing file
 * or read error. On Windows the read goes through a path check and a stream. Elsewhere it opens
 * the folder, examines the name inside it, opens that name relative to the folder and hands the
 * descriptor to a reader that examines it again, because the name may have changed hands in
 * between. The stamp is built on that same read, while the readability check opens the file itself
 * and tries a single byte.
 */
#include "core/system/File_Read.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include <fstream>

#include "core/system/Checked_Folder.h"
#include "core/text/Sha256.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif


namespace {

// The code stays 0 where the refusal did not come from a system call, such as a wrong file type or
// an excessive size. The Read_Error kind keeps these results apart from File_Missing.
Result<std::string> Failure(const Std_Path& file, Message reason, int system_code = 0) {
  return Result<std::string>::Failure(Message(Msg_Cannot_Read, {Path_Text(file), std::move(reason)}),
                                      Failure_Kind::Read_Error, system_code);
}

Message Too_Large(unsigned long long size, size_t limit) {
  return Message(Msg_File_Too_Large, {std::to_string(size), std::to_string(limit)});
}

}  // namespace

#ifdef _WIN32

// An implementation may report a missing path with or without setting the error code, so not_found
// is handled both inside the error branch and in the switch.
Message Not_A_Regular_File(const Std_Path& path, bool* exists) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  if (exists) *exists = !ec && st.type() != std::filesystem::file_type::not_found;
  if (ec) return st.type() == std::filesystem::file_type::not_found ? Message(Msg_File_Does_Not_Exist) : Message::Verbatim(ec.message());
  switch (st.type()) {
    case std::filesystem::file_type::regular: return {};
    case std::filesystem::file_type::directory: return Message(Msg_Is_Folder);
    case std::filesystem::file_type::not_found: return Message(Msg_File_Does_Not_Exist);
    default: return Message(Msg_Not_Regular);
  }
}

Result<std::string> Read_Bounded_File(const Std_Path& file, size_t limit) {
  std::string out;
  if (const Message refused = Folder_Refusal(file.parent_path()); !refused.Empty()) return Failure(file, refused);
  bool exists = false;
  const Message why = Not_A_Regular_File(file, &exists);
  if (!exists) return Result<std::string>::File_Missing();
  if (!why.Empty()) return Failure(file, why);
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Failure(file, Last_Os_Error());
    char buffer[65536];
    // The last, short read sets the end-of-file state but its bytes still count in gcount, so they
    // are appended before the loop tests the stream again. A file of 70000 bytes arrives as 65536
    // and then 4464.
    while (in) {
      in.read(buffer, sizeof buffer);
      out.append(buffer, static_cast<size_t>(in.gcount()));
      // Tested after the append, so the string may pass the limit by up to one buffer before the
      // read is given up. A file of exactly the limit is accepted.
      if (out.size() > limit) {
        // This file_size overload throws when it fails; the catch below turns that into a read
        // error as well.
        return Failure(file, Too_Large(std::filesystem::file_size(file), limit));
      }
    }
    // Reaching the end also leaves the loop, with eof and fail set; bad() picks out a real read
    // error.
    if (in.bad()) {
      return Failure(file, Last_Os_Error());
    }
  } catch (const std::exception& e) {
    return Failure(file, Message::Verbatim(e.what()));
  }
  return out;
}

#else

Message Not_Regular_Why(unsigned mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return Message(Msg_Is_Folder);
  if (S_ISFIFO(mode)) return Message(Msg_Is_Fifo);
  if (S_ISSOCK(mode)) return Message(Msg_Is_Socket);
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Message(Msg_Is_Device);
  return Message(Msg_Not_Regular);
}

// Follows links, so the answer concerns the target, and a dangling link counts as missing. Other
// errors than ENOENT, such as a denied folder, set exists to true, since they do not show that
// nothing is there.
Message Not_A_Regular_File(const Std_Path& path, bool* exists) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    if (exists) *exists = err != ENOENT;
    return err == ENOENT ? Message(Msg_File_Does_Not_Exist) : System_Reason(err);
  }
  if (exists) *exists = true;
  return Not_Regular_Why(st.st_mode);
}

Result<std::string> Read_Bounded_File(const Std_Path& file, size_t limit) {
  // Opened within its folder as checked: below a guarded folder no name on the
  // way, nor the file's own, is followed.
  Result<Folder_Fd> folder = Open_Folder(file.has_parent_path() ? file.parent_path() : Std_Path("."));
  // A missing folder means the file is missing too, so callers see the same result for both.
  if (folder.Is_Missing()) return Result<std::string>::File_Missing();
  if (!folder.Ok()) return Failure(file, folder.Why(), folder.System_Code());
  const int dfd = folder.Value().Get();
  const Std_Path name = file.filename();
  // One decision serves both calls below: a nonzero flag makes fstatat examine a link itself and
  // is passed on to openat. If the two differed, the check and the open could concern different
  // files.
  const int no_follow = No_Follow_Flag(file);
  struct stat st{};
  if (::fstatat(dfd, name.c_str(), &st, no_follow ? AT_SYMLINK_NOFOLLOW : 0) != 0) {
    const int err = errno;
    if (err == ENOENT) return Result<std::string>::File_Missing();
    return Failure(file, System_Reason(err), err);
  }
  // Reached just when links are not followed; otherwise fstatat has already resolved the link. It
  // comes first because Not_Regular_Why has no case for links and would give its general reason.
  if (S_ISLNK(st.st_mode)) return Failure(file, Message(Msg_Is_Symlink));
  if (!S_ISREG(st.st_mode)) return Failure(file, Not_Regular_Why(st.st_mode));
  if (static_cast<unsigned long long>(st.st_size) > limit) return Failure(file, Too_Large(static_cast<unsigned long long>(st.st_size), limit));

  // Non-blocking, so that a FIFO put there since the check cannot hold us.
  const int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | no_follow);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) return Result<std::string>::File_Missing();
    // With the no-follow flag, ELOOP means that the name became a link after the check above.
    return Failure(file, err == ELOOP ? Message(Msg_Is_Symlink) : System_Reason(err), err);
  }
  struct Closer {
    int Fd;
    ~Closer() { ::close(Fd); }
  } closer{fd};
  return Read_Bounded_Fd(fd, file, limit);
}

// Leaves the descriptor open for its owner. Type and size are taken from the open file, so they
// hold for what is really read, whatever the name pointed to earlier.
Result<std::string> Read_Bounded_Fd(int fd, const Std_Path& file, size_t limit) {
  std::string out;
  struct stat st{};
  if (::fstat(fd, &st) != 0) return Failure(file, System_Reason(errno), errno);
  if (!S_ISREG(st.st_mode)) return Failure(file, Not_Regular_Why(st.st_mode));
  if (static_cast<unsigned long long>(st.st_size) > limit) return Failure(file, Too_Large(static_cast<unsigned long long>(st.st_size), limit));
  try {
    out.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    // Reading by explicit offset ignores the descriptor's position and leaves it alone. The offset
    // moves after a successful read, so an interrupted one is repeated at the same place. A file
    // of 70000 bytes takes two calls; one of exactly 65536 fills the buffer and needs a second
    // call that returns 0.
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
      if (n < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        return Failure(file, System_Reason(err), err);
      }
      if (n == 0) break;
      at += n;
      out.append(buffer, static_cast<size_t>(n));
      if (out.size() > limit) {  // it grew while we read
        const size_t seen = out.size();
        return Failure(file, Too_Large(seen, limit));
      }
      // The size it had, in one short read: its end, without asking once more.
      if (at >= st.st_size && static_cast<size_t>(n) < sizeof buffer) break;
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory, in the reserve or in an append, is reported as a file too large, with
    // the size found at the start.
    return Failure(file, Too_Large(static_cast<unsigned long long>(st.st_size), limit));
  }
  return out;
}

#endif

// The two clocks may count from different epochs, so the file's age is carried over: written 90
// seconds ago gives -90 s, added to the system clock's present time. On failure the output is left
// untouched.
bool File_Changed_At(const Std_Path& file, std::time_t& at) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(file, ec);
  if (ec) return false;
  // The file system's clock, read against the system's at one moment.
  const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      written - decltype(written)::clock::now() + std::chrono::system_clock::now());
  at = std::chrono::system_clock::to_time_t(system);
  return true;
}

File_Stamp Stamp_File(const std::string& file) {
  const Result<std::string> read = Read_Bounded_File(To_Path(file), Plan_File_Limit);
  if (read.Is_Missing()) return {};
  // A failure with code 13 gives "unreadable 13", which cannot equal a digest of hexadecimal
  // digits. A missing file gives the default stamp instead.
  return {true, read.Ok() ? Sha256_Hex(read.Value()) : "unreadable " + std::to_string(read.System_Code())};
}

Message Why_Unreadable(const std::string& file) {
  // The type is checked before opening, because opening a FIFO for reading can wait for a writer.
  if (Message why = Not_A_Regular_File(To_Path(file)); !why.Empty()) return why;
  std::ifstream in(To_Path(file), std::ios::binary);
  char byte;
  // Opening can succeed where reading fails, hence the one-byte trial. An empty file ends at once
  // with eof set and counts as readable.
  if (!in || (!in.read(&byte, 1) && !in.eof())) return Last_Os_Error();
  return {};
}
