#include "core/update/Update_Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/system/Checked_Folder.h"
#include "core/system/File_Read.h"
#include "core/system/Local_Time.h"
#include "core/system/Paths.h"
#include "core/lang/Message_Text.h"
#include "core/program/Identity.h"
#include "core/text/Csv.h"
#include "core/update/Loaded_Images.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr const char* Bom = "\xEF\xBB\xBF";
constexpr const char* Header =
    "Time,User,Computer,Version,Address,Option,Read_Back,Image_Checksum,Image_SHA256,Tool,Outcome,Reason,"
    "Loaded_Image,Firmware_SHA256,Firmware_Size,Forced\r\n";
constexpr int Columns = 16;
#ifndef _WIN32
constexpr mode_t Log_File_Mode = 0644;
#endif

Result<> Log_Failure(const std::string& file, const Message& reason) {
  return Result<>::Failure(Message(Msg_Cannot_Write, {file, reason}));
}

// The fields up to the tool's, each followed by its separator.
std::string Line_Start(const Update_Attempt& a) {
  const std::string fields[] = {a.Time,    a.User,           a.Computer,      a.Version, a.Address,
                                std::to_string(a.Option), a.Read_Back ? "1" : "0", a.Checksum, a.Sha256, a.Tool};
  std::string line;
  // The comma after the last field too leaves the line ready for Line_End to go on with the
  // outcome.
  for (const std::string& f : fields) line += Csv_Field(f) + ",";
  return line;
}

// The outcome, the reason and, for a whole attempt, the columns after them.
std::string Line_End(const std::string& outcome, const std::string& reason, const Update_Attempt* a = nullptr) {
  std::string line = Csv_Field(outcome) + "," + Csv_Field(reason);
  if (a)
    for (const std::string* f : {&a->Loaded_Image, &a->Firmware_Sha256, &a->Firmware_Size, &a->Forced})
      line += "," + Csv_Field(*f);
  return line + "\r\n";
}

// How much of the record's end is read back to find the start of a line left open.
constexpr size_t Open_Line_Limit = 16384;

// The end of a line its program left open: interrupted, with Reason, and the
// columns after it as they were known when the attempt started: Known's, else
// the kept image its start names (Tail: the record's last bytes, that start
// among them).
std::string Open_Line_End(std::string_view tail, const std::string& reason, const Update_Attempt* known) {
  Update_Attempt a;
  if (known) a = *known;
  const size_t from = tail.rfind('\n');
  std::vector<std::string> f;
  size_t pos = from + 1;
  if (a.Loaded_Image.empty() && from != std::string_view::npos && Next_Csv_Record(tail, pos, ',', f) &&
      f.size() == Columns - 5 && f.back().empty() && Csv_Unguarded(f[5]) != "1") {
    const std::string sha = Csv_Unguarded(f[8]);
    if (Is_Sha256_Name(sha)) a.Loaded_Image = Loaded_Image_Relative(sha);
  }
  return Line_End(Update_Outcome::Interrupted, reason, &a);
}

#ifndef _WIN32
// Why this user may not add to the record whose status is St (one that
// Created is this user's new file): empty when it may.
Message Not_Appendable(const struct stat& st, bool created) {
  if (S_ISLNK(st.st_mode)) return Message(Msg_Is_Symlink);
  if (!S_ISREG(st.st_mode)) return Not_Regular_Why(st.st_mode);
  if (st.st_nlink != 1) return Message(Msg_Has_Links, {std::to_string(st.st_nlink)});
  // Each line speaks for the user who wrote it: only the record's owner adds to it.
  if (!created && st.st_uid != ::geteuid()) return Message(Msg_Owned_By_Other, {std::to_string(st.st_uid)});
  return {};
}
#else
// Why the record open as H may not be added to: empty when it may.
Message Not_Appendable(HANDLE h, unsigned long long& size) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) || info.nNumberOfLinks != 1)
    return Message(Msg_Not_Regular);
  size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return {};
}
#endif

// Appends Text to the record, flushed to disk; the header first into a new or
// empty record, and the outcome of an attempt left without one. The record is
// never followed: a link, a FIFO or a file with a second name in its place is refused.
// As: Text is a whole line, or it ends the line Record_Update_Start began (so
// no line is left open), or it is the Reason that ends a line left open
// (Known: the columns after it, as far as known) and nothing is written when none is.
enum class Append_As { Line, Line_End, Open_Line_End };
Result<> Append(const std::string& dir_project, const std::string& text, Append_As as = Append_As::Line,
                const Update_Attempt* known = nullptr) {
  const bool ending = as != Append_As::Line;
  const std::string file = Update_Log_Path(dir_project);
  // The record's last bytes, up to Open_Line_Limit, from Read(buffer, size, offset).
  auto tail_of = [](unsigned long long size, const std::function<size_t(char*, size_t, unsigned long long)>& read) {
    std::string tail(static_cast<size_t>(std::min<unsigned long long>(size, Open_Line_Limit)), '\0');
    tail.resize(read(&tail[0], tail.size(), size - tail.size()));
    return tail;
  };
#ifdef _WIN32
  const HANDLE h = CreateFileW(To_Path(file).c_str(), FILE_APPEND_DATA | GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Log_Failure(file, Last_Os_Error());
  unsigned long long size = 0;
  if (const Message why = Not_Appendable(h, size); !why.Empty()) {
    CloseHandle(h);
    return Log_Failure(file, why);
  }
  std::string out;
  bool open = false;
  if (size == 0) {
    out = std::string(Bom) + Header;
  } else {
    const std::string tail = tail_of(size, [h](char* into, size_t n, unsigned long long at) {
      DWORD got = 0;
      OVERLAPPED where{};
      where.Offset = static_cast<DWORD>(at & 0xFFFFFFFF);
      where.OffsetHigh = static_cast<DWORD>(at >> 32);
      return ReadFile(h, into, static_cast<DWORD>(n), &got, &where) ? static_cast<size_t>(got) : size_t{0};
    });
    open = !tail.empty() && tail.back() != '\n';
    if (open && !ending) out = Open_Line_End(tail, "", nullptr);
    if (open && as == Append_As::Open_Line_End) out = Open_Line_End(tail, text, known);
  }
  if (as == Append_As::Open_Line_End && !open) {
    CloseHandle(h);
    return Result<>::Success();
  }
  if (as != Append_As::Open_Line_End) out += text;
  DWORD put = 0;
  const bool ok = WriteFile(h, out.data(), static_cast<DWORD>(out.size()), &put, nullptr) && put == out.size() &&
                  FlushFileBuffers(h);
  const Message why = ok ? Message() : Last_Os_Error();
  CloseHandle(h);
  return ok ? Result<>::Success() : Log_Failure(file, why);
#else
  // Within the configuration's folder as checked, so a folder swapped meanwhile changes nothing.
  Result<Folder_Fd> folder = Open_Folder(To_Path(dir_project));
  if (!folder.Ok()) return Log_Failure(file, folder.Why());
  const int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  bool created = true;
  int fd = ::openat(folder.Value().Get(), Update_Log_Name, flags | O_CREAT | O_EXCL, Log_File_Mode);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = ::openat(folder.Value().Get(), Update_Log_Name, flags);
  }
  if (fd < 0) {
    const int err = errno;
    struct stat named{};
    if (err == EACCES && ::fstatat(folder.Value().Get(), Update_Log_Name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_uid != ::geteuid())
      return Log_Failure(file, Message(Msg_Owned_By_Other, {std::to_string(named.st_uid)}));
    return Log_Failure(file, err == ELOOP ? Message(Msg_Is_Symlink) : System_Reason(err));
  }
  struct Closer {
    int Fd;
    ~Closer() { ::close(Fd); }
  } closer{fd};
  struct stat st{};
  if (::fstat(fd, &st) != 0) return Log_Failure(file, System_Reason(errno));
  if (const Message why = Not_Appendable(st, created); !why.Empty()) return Log_Failure(file, why);
  // Nobody else can write it, whatever the umask.
  if (created && ::fchmod(fd, Log_File_Mode) != 0) return Log_Failure(file, System_Reason(errno));
  std::string out;
  if (st.st_size == 0) {
    if (as == Append_As::Open_Line_End) return Result<>::Success();
    out = std::string(Bom) + Header;
  } else {
    const std::string tail = tail_of(static_cast<unsigned long long>(st.st_size),
                                     [fd](char* into, size_t n, unsigned long long at) {
                                       const ssize_t got = ::pread(fd, into, n, static_cast<off_t>(at));
                                       return got > 0 ? static_cast<size_t>(got) : size_t{0};
                                     });
    const bool open = !tail.empty() && tail.back() != '\n';
    if (as == Append_As::Open_Line_End && !open) return Result<>::Success();
    if (!ending && open) out = Open_Line_End(tail, "", nullptr);
    if (as == Append_As::Open_Line_End) out = Open_Line_End(tail, text, known);
  }
  if (as != Append_As::Open_Line_End) out += text;
  for (size_t done = 0; done < out.size();) {
    const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Log_Failure(file, System_Reason(errno));
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return Log_Failure(file, System_Reason(errno));
  return Result<>::Success();
#endif
}

}  // namespace

std::string Computer_Name() {
#ifdef _WIN32
  wchar_t name[256] = L"";
  DWORD size = 256;
  if (!GetComputerNameW(name, &size)) return {};
  return Path_Text(Std_Path(name));
#else
  char name[256] = "";
  // One byte less than the buffer, so a name cut short still ends in the zero byte set above.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
#endif
}

std::string Local_Time_With_Offset() {
  const std::time_t now = std::time(nullptr);
  return Local_Time_Text(now, "%Y-%m-%dT%H:%M:%S") + Utc_Offset_Text(now);
}

std::string Update_Log_Header() { return Header; }

std::string Update_Log_Line(const Update_Attempt& attempt) {
  return Line_Start(attempt) + Line_End(attempt.Outcome, attempt.Reason, &attempt);
}

std::string Update_Log_Path(const std::string& dir_project) { return Join_Path(dir_project, Update_Log_Name); }

Update_Attempt Update_Attempt::Now(int option, bool read_back, const std::string& address) {
  Update_Attempt a;
  a.Time = Local_Time_With_Offset();
  a.User = Current_User_Name();
  a.Computer = Computer_Name();
  a.Version = Version_SW;
  a.Address = address;
  a.Option = option;
  a.Read_Back = read_back;
  return a;
}

Result<> Record_Update(const std::string& dir_project, const Update_Attempt& attempt, const std::string& outcome,
                       const Message& reason) {
  return Append(dir_project, Line_Start(attempt) + Line_End(outcome, Text_Of(reason), &attempt));
}

Result<> Record_Update_Start(const std::string& dir_project, const Update_Attempt& attempt) {
  return Append(dir_project, Line_Start(attempt));
}

Result<> Record_Update_End(const std::string& dir_project, const Update_Attempt& attempt, const std::string& outcome,
                           const Message& reason) {
  return Append(dir_project, Line_End(outcome, Text_Of(reason), &attempt), Append_As::Line_End);
}

Result<> Record_Update_Interrupted(const std::string& dir_project, const Message& reason, const Update_Attempt& known) {
  if (!File_Exists(Update_Log_Path(dir_project))) return Result<>::Success();
  return Append(dir_project, Text_Of(reason), Append_As::Open_Line_End, &known);
}

Result<> Check_Update_Log(const std::string& dir_project) {
  const std::string file = Update_Log_Path(dir_project);
#ifdef _WIN32
  const HANDLE h = CreateFileW(To_Path(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return Result<>::Success();
    return Log_Failure(file, Last_Os_Error());
  }
  unsigned long long size = 0;
  const Message why = Not_Appendable(h, size);
  CloseHandle(h);
#else
  struct stat st{};
  if (::lstat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return Result<>::Success();
    return Log_Failure(file, System_Reason(errno));
  }
  const Message why = Not_Appendable(st, false);
#endif
  return why.Empty() ? Result<>::Success() : Log_Failure(file, why);
}

Result<> Each_Update_Attempt(const std::string& dir_project, const std::function<void(const Update_Attempt&)>& each) {
  const Result<std::string> bytes = Read_Bounded_File(To_Path(Update_Log_Path(dir_project)), Plan_File_Limit);
  if (bytes.Is_Missing()) return Result<>::Success();
  if (!bytes.Ok()) return Result<>::Failure_Of(bytes);
  std::string_view text = bytes.Value();
  if (text.substr(0, 3) == Bom) text.remove_prefix(3);
  size_t pos = 0;
  std::vector<std::string> f;
  if (!Next_Csv_Record(text, pos, ',', f)) return Result<>::Success();  // the header
  Update_Attempt a;
  while (Next_Csv_Record(text, pos, ',', f)) {
    if (f.size() == 1 && f[0].empty()) continue;
    f.resize(Columns);
    for (std::string& field : f) field = Csv_Unguarded(std::move(field));
    a.Time.swap(f[0]);
    a.User.swap(f[1]);
    a.Computer.swap(f[2]);
    a.Version.swap(f[3]);
    a.Address.swap(f[4]);
    a.Option = f[5] == "1" ? 1 : f[5] == "2" ? 2 : 0;
    a.Read_Back = f[6] != "0";
    a.Checksum.swap(f[7]);
    a.Sha256.swap(f[8]);
    a.Tool.swap(f[9]);
    // No outcome yet: the tool still runs, or the program ended before it did.
    a.Outcome = f[10].empty() ? Update_Outcome::Interrupted : f[10];
    a.Reason.swap(f[11]);
    a.Loaded_Image.swap(f[12]);
    a.Firmware_Sha256.swap(f[13]);
    a.Firmware_Size.swap(f[14]);
    a.Forced.swap(f[15]);
    each(a);
  }
  return Result<>::Success();
}

Result<std::vector<Update_Attempt>> Read_Update_Log(const std::string& dir_project) {
  std::vector<Update_Attempt> out;
  const Result<> read = Each_Update_Attempt(dir_project, [&](const Update_Attempt& a) { out.push_back(a); });
  if (!read.Ok()) return Result<std::vector<Update_Attempt>>::Failure_Of(read);
  return out;
}
