/*
 * Converts paths between UTF-8 text and the system's form, checks names that are to become
 * folders, and asks the system about folders, files, users and errors. Segment_Rule_Broken is the
 * strict check for new names and includes Text_Rule_Broken; Is_Existing_Segment is the loose one
 * for names already on disk. The file system calls report through error codes and Result values,
 * with the system's reason taken from Last_Os_Error, System_Reason or the error code itself.
 */
#include "core/system/Paths.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/text/Str_Util.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

Std_Path To_Path(const std::string& utf8) { return std::filesystem::u8path(utf8); }

// The characters are copied one by one because u8string gives a std::string in C++17 but a
// std::u8string in C++20; this compiles with both.
std::string Path_Text(const Std_Path& path) {
  const auto u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

// Adds a separator without looking at the end of dir, so "/a/" and "b" give "/a//b";
// Absolute_Folder and Program_Folder return folders that suit it.
std::string Join_Path(const std::string& dir, const std::string& name) {
  std::string out = dir;
  out += static_cast<char>(std::filesystem::path::preferred_separator);
  out += name;
  return out;
}

// The first rule broken decides the message. The empty name must be ruled out first, as the tests
// after it read the first and last characters.
Message Segment_Rule_Broken(std::string_view name) {
  if (name.empty()) return Message(Msg_Name_Empty);
  // A leading dot would also hide the folder from the listing.
  if (name[0] == '.') return Message(Msg_Name_Leading_Dot);
  // Folders travel between systems, so Windows' rules hold everywhere: it drops a
  // trailing blank or dot (the folder would get another name) and keeps device
  // names for itself, with or without an extension.
  if (name.back() == ' ' || name.back() == '.') return Message(Msg_Name_Trailing);
  // Everything from the first dot on is cut off, and then the blanks before it: "nul.txt" gives
  // "NUL" and "con .tar.gz" gives "CON".
  std::string stem = Upper_Ascii(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  bool device = false;
  for (const char* kept : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) device = device || stem == kept;
  // COM0 to COM9 and LPT0 to LPT9; "COM10" has five characters and passes.
  if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '0' &&
      stem[3] <= '9')
    device = true;
  if (device) return Message(Msg_Name_Device, {std::string(name.substr(0, name.find('.')))});
  if (Message broken = Text_Rule_Broken(name); !broken.Empty()) return broken;
  for (char c : name) {
    switch (c) {
      case '/': case '\\': case '<': case '>': case ':': case '"': case '|': case '?': case '*':
        return Message(Msg_Name_Character, {std::string(1, c)});
      default:
        break;
    }
  }
  return {};
}

Message Text_Rule_Broken(std::string_view name) {
  // Text a person can read as it is: UTF-8 without the marks that turn its order round.
  if (!Is_Valid_Utf8(name)) return Message(Msg_Name_Not_Utf8);
  // The validity test above must come first, since this loop steps by the length Utf8_Code_Point
  // leaves in n. Working on code points rather than bytes keeps the second byte of an ordinary
  // letter from being taken for a C1 control.
  for (size_t i = 0, n = 0; i < name.size(); i += n) {
    const char32_t c = Utf8_Code_Point(name, i, n);
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return Message(Msg_Name_Bidi);
    if (c >= 0x80 && c <= 0x9F) return Message(Msg_Name_Control);  // C1: a file read in the wrong code page
    if (c < 32 || c == 127) return Message(Msg_Name_Control);
  }
  return {};
}

bool Is_Safe_Segment(std::string_view name) { return Segment_Rule_Broken(name).Empty(); }

// Bytes from 128 up pass whatever they encode, so a folder whose name is not UTF-8 can still be
// named.
bool Is_Existing_Segment(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // Where char is signed, such a byte would be negative and count as a control character without
    // this cast.
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127 || c == '/' || c == '\\') return false;
  }
  return true;
}

std::string Absolute_Folder(const std::string& dir) {
  std::error_code ec;
  Std_Path abs = std::filesystem::absolute(To_Path(dir.empty() ? std::string(".") : dir), ec);
  // Without a working folder to start from, the text comes back as it was given, still relative.
  if (ec) return dir;
  abs = abs.lexically_normal();
  std::string out = Path_Text(abs);
  // "/a/b/" and "/a/b/." normalise with a trailing separator; the program joins its own.
  while (out.size() > 1 && (out.back() == '/' || out.back() == '\\') && abs.has_relative_path()) out.pop_back();
  return out;
}

std::string_view File_Extension(std::string_view path) {
#ifdef _WIN32
  const size_t separator = path.find_last_of("/\\");
#else
  const size_t separator = path.find_last_of('/');
#endif
  // The dot must lie within the file name: "/a.b/c" has no extension, while the file ".csv" is all
  // extension.
  const size_t name_start = separator == std::string_view::npos ? 0 : separator + 1;
  const size_t dot = path.find_last_of('.');
  return dot != std::string_view::npos && dot >= name_start ? path.substr(dot) : std::string_view();
}

bool Has_Extension(std::string_view path, std::initializer_list<std::string_view> extensions) {
  // The blanks are trimmed from the extension alone, so "data.csv " matches ".csv", but "data.
  // csv" does as well.
  const std::string_view extension = Trim_View(File_Extension(path));
  for (std::string_view e : extensions)
    if (Same_Text_Ascii_Ci(extension, e)) return true;
  return false;
}

bool Folder_Exists(const std::string& path) {
  std::error_code ec;
  // The form with an error code does not throw for a path that cannot be examined; it gives false.
  return !path.empty() && std::filesystem::is_directory(To_Path(path), ec);
}

bool File_Exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(To_Path(path), ec);
}

Result<> Create_Folders(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(To_Path(path), ec);
  // What stands on disk decides, not the call's own result, so a folder that was already there or
  // that another process made meanwhile is a success.
  if (Folder_Exists(path)) return Result<>::Success();
  // The call may report no error and still leave no folder; ENOTDIR then stands in, so the failure
  // has a reason and a code that is not 0.
  const int code = ec ? ec.value() : ENOTDIR;
  return Result<>::Failure(ec ? Message::Verbatim(ec.message()) : System_Reason(ENOTDIR), Failure_Kind::Failed, code);
}

Result<> Folder_Writable(const std::string& path) {
#ifdef _WIN32
  // The process number keeps two running programs from using the same probe, and CREATE_NEW
  // refuses a file that exists instead of overwriting it.
  const std::wstring probe = To_Path(Join_Path(path, ".cx40215-probe-" + std::to_string(GetCurrentProcessId()))).wstring();
  const HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const int code = static_cast<int>(GetLastError());
    return Result<>::Failure(Last_Os_Error(), Failure_Kind::Failed, code);
  }
  CloseHandle(h);
  return Result<>::Success();
#else
  const std::string probe = Join_Path(path, ".cx40215-probe-" + std::to_string(::getpid()));
  // O_EXCL makes the call fail on a name already taken, so the unlink below removes a file made
  // here and no other.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Saved at once, because building the message may itself change errno.
    const int code = errno;
    return Result<>::Failure(System_Reason(code), Failure_Kind::Failed, code);
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return Result<>::Success();
#endif
}

// AT_EACCESS asks for the effective user and group, the ones that count when a file is really
// made; without it faccessat would judge by the real ones.
Result<> Folder_Writable_Asked(const std::string& path) {
#ifdef _WIN32
  return Folder_Writable(path);
#else
  // A file is made in a folder that may be written and searched.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    const int code = errno;
    return Result<>::Failure(System_Reason(code), Failure_Kind::Failed, code);
  }
  return Result<>::Success();
#endif
}

Result<std::string> Program_Folder() {
#ifdef _WIN32
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) {
      const int code = static_cast<int>(GetLastError());
      return Result<std::string>::Failure(Last_Os_Error(), Failure_Kind::Failed, code);
    }
    // A path that does not fit is cut off and the full buffer size returned, so a smaller number
    // means the whole path is there. Otherwise the buffer is doubled and the call repeated.
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  return Path_Text(Std_Path(buffer).parent_path());
#else
  std::error_code ec;
  // The link names the running file itself, whatever the working folder or the name it was started
  // by.
  const Std_Path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.is_absolute())
    return Result<std::string>::Failure(ec ? Message::Verbatim(ec.message()) : Message(Msg_Program_Path_Unknown),
                                        Failure_Kind::Failed, ec.value());
  return Path_Text(exe.parent_path());
#endif
}

const std::string& Current_User_Name() {
  // Set up once, on the first call, even when several threads ask together. getpwuid returns
  // storage of its own that later calls may overwrite, so the name is copied out here; a user
  // without an entry gets the number as text.
  static const std::string name = [] {
#ifdef _WIN32
    wchar_t wide[256] = L"";
    DWORD size = 256;
    return GetUserNameW(wide, &size) ? Path_Text(Std_Path(wide)) : std::string();
#else
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_name ? std::string(pw->pw_name) : std::to_string(::getuid());
#endif
  }();
  return name;
}

std::string File_Owner_Name(const std::string& file) {
#ifdef _WIN32
  (void)file;
  return {};
#else
  struct stat st{};
  // lstat looks at a symbolic link itself, so the owner given is the link's and not its target's.
  if (::lstat(file.c_str(), &st) != 0) return {};
  // The reentrant form: the record asks it from several threads at once.
  passwd entry{};
  passwd* pw = nullptr;
  // The strings in entry point into this buffer, so it has to live until the name is copied in the
  // return below.
  std::vector<char> buffer(16384);
  // A user without an entry is no error: the call returns 0 and leaves pw null, which leads to the
  // number as text.
  if (::getpwuid_r(st.st_uid, &entry, buffer.data(), buffer.size(), &pw) != 0) pw = nullptr;
  return pw && pw->pw_name ? std::string(pw->pw_name) : std::to_string(st.st_uid);
#endif
}

// Must be asked straight after the failed call, before another one replaces the code. On Windows a
// code of 0 means that a C library function may have failed instead, and errno is used.
Message Last_Os_Error() {
#ifdef _WIN32
  const DWORD code = GetLastError();
  if (code != 0) return Message::Verbatim(std::system_category().message(static_cast<int>(code)));
#endif
  return System_Reason(errno);
}

Message System_Reason(int err) { return Message::Verbatim(std::strerror(err)); }
