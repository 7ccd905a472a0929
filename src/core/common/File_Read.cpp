/*
 * Reads a whole file into memory up to a size limit, and explains why a path is not a regular
 * file. The two public functions have a Windows version on std::filesystem and streams and a POSIX
 * version on stat, open and read. A missing file comes back as File_Missing without a message,
 * while other refusals carry the path and a reason. Out is emptied first and again when a read
 * fails part way, so a caller finds partial content in it after no failure.
 */
#include "common/File_Read.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "lang/Message_Text.h"

namespace {

Result Failure(const Std_Path& file, const std::string& reason) {
  return Result::Failure(Message_Text(Msg_Cannot_Read, {Path_Text(file), reason}), Failure_Kind::Read_Error);
}

std::string Too_Large(unsigned long long size, size_t limit) {
  return Message_Text(Msg_File_Too_Large, {std::to_string(size), std::to_string(limit)});
}

}  // namespace

#ifdef _WIN32

std::string Not_A_Regular_File(const Std_Path& path, bool* exists) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  if (exists) *exists = !ec && st.type() != std::filesystem::file_type::not_found;
  if (ec) return st.type() == std::filesystem::file_type::not_found ? Message_Text(Msg_File_Does_Not_Exist) : ec.message();
  switch (st.type()) {
    case std::filesystem::file_type::regular: return {};
    case std::filesystem::file_type::directory: return Message_Text(Msg_Is_Folder);
    case std::filesystem::file_type::not_found: return Message_Text(Msg_File_Does_Not_Exist);
    default: return Message_Text(Msg_Not_Regular);
  }
}

Result Read_Bounded_File(const Std_Path& file, size_t limit, std::string& out) {
  out.clear();
  bool exists = false;
  const std::string why = Not_A_Regular_File(file, &exists);
  if (!exists) return Result::File_Missing();
  if (!why.empty()) return Failure(file, why);
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Failure(file, Last_Os_Error());
    char buffer[65536];
    // The last read usually comes up short and sets eof and fail together, so its gcount bytes are
    // appended before the loop condition is tested again.
    while (in) {
      in.read(buffer, sizeof buffer);
      out.append(buffer, static_cast<size_t>(in.gcount()));
      // Tested after each chunk, so Out passes the limit by at most one buffer before it is
      // dropped. A file of exactly limit bytes is accepted.
      if (out.size() > limit) {
        out.clear();
        return Failure(file, Too_Large(std::filesystem::file_size(file), limit));
      }
    }
    // Reaching the end also sets fail, so only bad tells a real read error from a normal end.
    if (in.bad()) {
      out.clear();
      return Failure(file, Last_Os_Error());
    }
  } catch (const std::exception& e) {
    out.clear();
    return Failure(file, e.what());
  }
  return Result::Success();
}

#else

namespace {

std::string Kind_Of(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return Message_Text(Msg_Is_Folder);
  if (S_ISFIFO(mode)) return Message_Text(Msg_Is_Fifo);
  if (S_ISSOCK(mode)) return Message_Text(Msg_Is_Socket);
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Message_Text(Msg_Is_Device);
  return Message_Text(Msg_Not_Regular);
}

}  // namespace

std::string Not_A_Regular_File(const Std_Path& path, bool* exists) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    // errno is copied at once, because building a message may overwrite it.
    const int err = errno;
    // Errors other than ENOENT, such as a folder that may not be searched, count as existing, so
    // they are not taken for a missing file.
    if (exists) *exists = err != ENOENT;
    return err == ENOENT ? Message_Text(Msg_File_Does_Not_Exist) : std::strerror(err);
  }
  if (exists) *exists = true;
  return Kind_Of(st.st_mode);
}

Result Read_Bounded_File(const Std_Path& file, size_t limit, std::string& out) {
  out.clear();
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT) return Result::File_Missing();
    return Failure(file, std::strerror(err));
  }
  if (!S_ISREG(st.st_mode)) return Failure(file, Kind_Of(st.st_mode));
  if (static_cast<unsigned long long>(st.st_size) > limit) return Failure(file, Too_Large(static_cast<unsigned long long>(st.st_size), limit));

  // Non-blocking, so that a FIFO put there since the check cannot hold us.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    // The file can vanish between stat and open, and is then as missing as one that was never
    // there.
    if (err == ENOENT) return Result::File_Missing();
    return Failure(file, std::strerror(err));
  }
  // Closes the descriptor on each way out below, exceptions included.
  struct Closer {
    int Fd;
    ~Closer() { ::close(Fd); }
  } closer{fd};
  // Looks again at what was really opened, since the path may name something else by now. It also
  // refreshes the size that reserve uses.
  if (::fstat(fd, &st) != 0) return Failure(file, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Failure(file, Kind_Of(st.st_mode));
  try {
    out.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0) {
        // A signal interrupted the read before it got data, so it is simply repeated.
        if (errno == EINTR) continue;
        const int err = errno;
        out.clear();
        return Failure(file, std::strerror(err));
      }
      if (n == 0) break;
      out.append(buffer, static_cast<size_t>(n));
      if (out.size() > limit) {  // it grew while we read
        const size_t seen = out.size();
        out.clear();
        return Failure(file, Too_Large(seen, limit));
      }
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported as a file too large, with the size that fstat gave.
    out.clear();
    return Failure(file, Too_Large(static_cast<unsigned long long>(st.st_size), limit));
  }
  return Result::Success();
}

#endif
