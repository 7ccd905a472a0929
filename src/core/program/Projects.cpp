#include "core/program/Projects.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "core/system/Atomic_File.h"
#include "core/system/Checked_Folder.h"
#include "core/system/File_Read.h"
#include "core/system/Paths.h"
#include "core/text/Str_Util.h"
#include "core/program/Startup.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr const char* Lock_File_Name = ".cx40215.lock";

#ifdef _WIN32
// A folder Windows hides (as a name starting with "." is hidden elsewhere).
bool Is_Hidden(const std::filesystem::directory_entry& entry, const std::string& name) {
  if (!name.empty() && name[0] == '.') return true;
  const DWORD attrs = GetFileAttributesW(entry.path().c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}
#endif

}  // namespace

Message New_Name_Rule_Broken(std::string_view name) {
  if (Message broken = Segment_Rule_Broken(name); !broken.Empty()) return broken;
  if (std::string_view("=+-@").find(name[0]) != std::string_view::npos) return Message(Msg_Name_Formula);
  return {};
}

bool Is_New_Configuration_Name(std::string_view name) { return New_Name_Rule_Broken(name).Empty(); }

Message Name_Refusal(std::string_view name) {
  return Message::Joined("%1\n%2", {Message(Msg_Name_Not_Valid), New_Name_Rule_Broken(name)});
}

namespace {

Result<> Refused(int entry) { return Result<>::Failure(Message(entry), Failure_Kind::Refused); }

Result<> Not_Made(const std::string& folder, const std::error_code& ec) {
  const int code = ec ? ec.value() : EEXIST;
  return Result<>::Failure(Message(Msg_Cannot_Write, {folder, ec ? ec.message() : std::string(std::strerror(EEXIST))}),
                           Failure_Kind::Failed, code);
}

// The folder of PROJECTS whose name differs from Name in letter case only, or
// "". One pass over the folder's names, nothing made of them: a new
// configuration costs the same in a folder of one and of twenty thousand.
std::string Name_In_Other_Case(const std::string& dir_projects, const std::string& name) {
#ifdef _WIN32
  std::error_code ec;
  for (std::filesystem::directory_iterator it(To_Path(dir_projects), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = Path_Text(it->path().filename());
    if (entry != name && Same_Name_Ignoring_Case(entry, name)) return entry;
  }
  return {};
#else
  DIR* dir = ::opendir(dir_projects.c_str());
  if (!dir) return {};
  std::string other;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.' || entry->d_name == name) continue;
    if (Same_Name_Ignoring_Case(entry->d_name, name)) {
      other = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return other;
#endif
}

Result<> Taken(const std::string& name, const std::string& existing) {
  return Result<>::Failure(Name_Taken(name, existing), Failure_Kind::Refused);
}

Result<> Create(Comon_State& st, const std::string& name, bool listed) {
  if (name.empty()) return Refused(Msg_Name_Empty);
  if (!Is_New_Configuration_Name(name)) return Result<>::Failure(Name_Refusal(name), Failure_Kind::Refused);
  const std::string dir = Join_Path(st.Dir_Projects, name);
  std::error_code ec;
  if (std::filesystem::exists(To_Path(dir), ec)) {
#ifdef _WIN32
    // Windows' own folders ignore case: the folder there may have another's name.
    if (const std::string other = Name_In_Other_Case(st.Dir_Projects, name); !other.empty()) return Taken(name, other);
#endif
    return Refused(Msg_Name_Exists);
  }
  // Configurations move between Linux and Windows, whose folders ignore case.
  if (!listed)
    if (const std::string other = Name_In_Other_Case(st.Dir_Projects, name); !other.empty()) return Taken(name, other);
  if (!std::filesystem::create_directory(To_Path(dir), ec)) {
    if (!ec) return Refused(Msg_Name_Exists);  // made by someone else just now
    return Not_Made(dir, ec);
  }
  // The image is written into bin: a configuration without it would fail at every build.
  const std::string bin = Join_Path(dir, "bin");
  if (!std::filesystem::create_directory(To_Path(bin), ec) || ec) {
    Result<> failed = Not_Made(bin, ec);
    std::error_code ignored;
    std::filesystem::remove_all(To_Path(dir), ignored);
    return failed;
  }
  Note_Folder_Made(To_Path(dir));
  Note_Folder_Made(To_Path(bin));
  // The new folder's name made durable, so a configuration said to be made is
  // there after a power cut (its files flush the folder itself). A plan flushes
  // PROJECTS once for all the rows it makes.
  if (!listed) Sync_Folder(To_Path(st.Dir_Projects));
  st.Name_Project = name;
  st.Dir_Project = dir;
  Set_Files(st);
  return Result<>::Success();
}

}  // namespace

Result<> Create_Project(Comon_State& st, const std::string& name) { return Create(st, name, false); }

Result<> Create_Listed_Project(Comon_State& st, const std::string& name) { return Create(st, name, true); }

Result<> Lock_Configuration(const Comon_State& st, const std::string& name, Configuration_Lock& lock, int wait_ms) {
  if (Message refused = Configuration_Refusal(st, name); !refused.Empty())
    return Result<>::Failure(std::move(refused), Failure_Kind::Refused);
  if (Result<> r = lock.Folder.Acquire(Join_Path(st.Dir_Projects, Lock_File_Name), false, wait_ms); !r.Ok()) return r;
  return lock.Own.Acquire(Join_Path(Join_Path(st.Dir_Projects, name), Lock_File_Name), true, wait_ms);
}

Result<> Lock_Program_Folder(const Comon_State& st, File_Lock& lock, int wait_ms) {
  const std::string file = Join_Path(st.Dir_Projects, Lock_File_Name);
  Result<> locked = lock.Acquire(file, true, wait_ms);
  // The folder's holders share it and say nothing there; the one at work on a
  // configuration says who it is in that configuration's own lock.
  const Message& why = locked.Why();
  if (locked.Ok() || why.Entry() != Msg_Being_Written || why.Args().size() != 2 || why.Args()[1].Entry() != Msg_Unnamed_Holder)
    return locked;
  if (const Result<std::vector<std::string>> names = List_Configurations(st.Dir_Projects); names.Ok())
    for (const std::string& name : names.Value())
      if (const std::string who = Configuration_Holder(st, name); !who.empty())
        return Result<>::Failure(Message(Msg_Being_Written, {file, Message(Msg_Holder_Configuration, {who, name})}));
  return locked;
}

Result<> Rename_Configuration(const Comon_State& st, const std::string& from, const std::string& to) {
  // Never over anything that is there (rename would replace an empty folder), a link that leads nowhere included.
  return Move_Folder(To_Path(st.Dir_Projects), from, To_Path(st.Dir_Projects), to);
}

Result<> Rename_Project(const Comon_State& st, const std::string& from, const std::string& to, int wait_ms) {
  if (to.empty()) return Refused(Msg_Name_Empty);
  if (!Is_New_Configuration_Name(to)) return Result<>::Failure(Name_Refusal(to), Failure_Kind::Refused);
  if (Message refused = Configuration_Refusal(st, from); !refused.Empty())
    return Result<>::Failure(std::move(refused), Failure_Kind::Refused);
  if (!Configuration_Exists(st, from)) return Result<>::Failure(No_Configuration(st, from), Failure_Kind::Refused);
  File_Lock lock;
  if (Result<> locked = Lock_Program_Folder(st, lock, wait_ms); !locked.Ok()) return locked;
  // A name that differs only in case from another configuration's is taken; from its own, it is a rename.
  if (const std::string other = Name_In_Other_Case(st.Dir_Projects, to); !other.empty() && other != from) return Taken(to, other);
  return Rename_Configuration(st, from, to);
}

std::string Configuration_Holder(const Comon_State& st, const std::string& name) {
  return File_Lock::Current_Holder(Join_Path(Join_Path(st.Dir_Projects, name), Lock_File_Name));
}

std::string Writer_Of(const Comon_State& st, const std::string& name, const std::string& file) {
  std::time_t changed = 0;
  if (!File_Changed_At(To_Path(file), changed)) return {};
  // A file system keeps its times to two seconds at the coarsest (FAT), and a
  // lock's holder gives its own to the second.
  constexpr std::time_t Slack = 2;
  for (const std::string& lock : {Join_Path(Join_Path(st.Dir_Projects, name), Lock_File_Name),
                                  Join_Path(st.Dir_Projects, Lock_File_Name)}) {
    const File_Lock::Released was = File_Lock::Last_Holder(lock);
    if (!was.Words.empty() && was.Since >= 0 && was.Since - Slack <= changed && changed <= was.Until + Slack)
      return was.Words;
  }
  return {};
}

namespace {

// Whether Name's bin in PROJECTS is a link, looked at without following it
// (on POSIX from PROJECTS's descriptor, not by a whole path).
#ifdef _WIN32
bool Bin_Is_Link(const std::filesystem::path& projects, const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_symlink(projects / To_Path(name) / "bin", ec);
}
#else
bool Bin_Is_Link(int projects_fd, const std::string& name) {
  struct stat st {};
  return ::fstatat(projects_fd, (name + "/bin").c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}
#endif

void Sort_Names(std::vector<std::string>& listed) { Natural_Sort(listed); }

}  // namespace

Refused_Configuration Refused_In_Listing(const std::string& dir_projects, std::string name) {
  const std::string dir = Join_Path(dir_projects, name);
  std::error_code link_ec;
  const std::string folder = std::filesystem::is_symlink(To_Path(dir), link_ec) ? dir : Join_Path(dir, "bin");
  return {std::move(name), Message(Msg_Folder_Refused, {folder, Message(Msg_Is_Symlink)})};
}

Result<std::vector<std::string>> List_Configurations(const std::string& dir_projects,
                                                     std::vector<Refused_Configuration>* refused, Bin_Look look) {
  std::vector<std::string> names, refused_names;
  const bool bins = look == Bin_Look::Now;
#ifdef _WIN32
  std::error_code ec;
  std::filesystem::directory_iterator it(To_Path(dir_projects), ec);
  if (ec)
    return Result<std::vector<std::string>>::Failure(Message(Msg_Cannot_Read, {dir_projects, ec.message()}),
                                                     Failure_Kind::Read_Error, ec.value());
  const std::filesystem::path projects = To_Path(dir_projects);
  for (std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    // A link is no configuration, whatever it leads to: it is refused, never followed.
    const bool link = it->is_symlink(type_ec);
    if (!link && !it->is_directory(type_ec)) continue;
    std::string name = Path_Text(it->path().filename());
    if (!Is_Existing_Segment(name) || Is_Hidden(*it, name)) continue;
    (link || (bins && Bin_Is_Link(projects, name)) ? refused_names : names).push_back(std::move(name));
  }
#else
  // Read through the folder's descriptor: each entry's type from the listing
  // where it says one, and "bin" looked at from the folder, not by a whole path
  // (a PROJECTS of 20,000 is listed while the Open window opens).
  DIR* listing = ::opendir(dir_projects.c_str());
  if (!listing) {
    const int error = errno;
    return Result<std::vector<std::string>>::Failure(
        Message(Msg_Cannot_Read, {dir_projects, std::generic_category().message(error)}), Failure_Kind::Read_Error, error);
  }
  const int fd = ::dirfd(listing);
  while (const dirent* e = ::readdir(listing)) {
    std::string name = e->d_name;
    if (!Is_Existing_Segment(name) || name[0] == '.') continue;
    bool link = e->d_type == DT_LNK, folder = e->d_type == DT_DIR;
    struct stat st {};
    if (e->d_type == DT_UNKNOWN && ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      link = S_ISLNK(st.st_mode);
      folder = S_ISDIR(st.st_mode);
    }
    // A link is no configuration, whatever it leads to: it is refused, never followed; so is a folder whose bin is one.
    if (!link && !folder) continue;
    (link || (bins && Bin_Is_Link(fd, name)) ? refused_names : names).push_back(std::move(name));
  }
  ::closedir(listing);
#endif
  Sort_Names(names);
  if (refused) {
    Sort_Names(refused_names);
    refused->clear();
    for (std::string& name : refused_names) refused->push_back(Refused_In_Listing(dir_projects, std::move(name)));
  }
  return names;
}

bool Look_At_Bins(const std::string& dir_projects, const std::vector<std::string>& names,
                  const std::function<bool(size_t, bool)>& each) {
#ifdef _WIN32
  const std::filesystem::path projects = To_Path(dir_projects);
#else
  const int projects = ::open(dir_projects.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (projects < 0) return false;
  struct Closer {
    int Fd;
    ~Closer() { ::close(Fd); }
  } closer{projects};
#endif
  for (size_t i = 0; i < names.size(); ++i)
    if (!each(i, Bin_Is_Link(projects, names[i]))) return false;
  return true;
}

Message Configuration_Refusal(const Comon_State& st, const std::string& name) {
  if (!Is_Existing_Segment(name)) return {};
  // What is used later is opened walking from PROJECTS without following a
  // name (Checked_Folder.h): a configuration refused here is refused there too.
  const std::string dir = Join_Path(st.Dir_Projects, name);
  for (const std::string& folder : {dir, Join_Path(dir, "bin")}) {
    std::error_code ec;
    if (std::filesystem::is_symlink(To_Path(folder), ec)) return Message(Msg_Folder_Refused, {folder, Message(Msg_Is_Symlink)});
  }
  return {};
}

int Search_Open_Conf(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  for (size_t i = 0; i < names.size(); ++i)
    if (Same_Text_Ascii_Ci(names[i], name)) return static_cast<int>(i);
  return -1;
}

std::string Active_Configuration_Name(const Comon_State& st) {
  if (st.Dir_Project.empty()) return {};
  const std::string prefix = Join_Path(st.Dir_Projects, "");
  if (st.Dir_Project.compare(0, prefix.size(), prefix) == 0) return st.Dir_Project.substr(prefix.size());
  return {};
}

Message Name_Taken(const std::string& name, const std::string& existing) {
  if (name == existing) return Message(Msg_Name_Exists);
  return Message::Joined("%1\n%2", {Message(Msg_Name_Exists), Message(Msg_Name_Differs_In_Case, {name, existing})});
}

Message No_Configuration(const Comon_State& st, const std::string& name) {
  if (Message refused = Configuration_Refusal(st, name); !refused.Empty())
    return Message::Joined("%1\n%2", {Message(Msg_Project_Not_Valid), std::move(refused)});
  return Message::Joined("%1\n%2", {Message(Msg_Project_Not_Valid), Message(Msg_No_Such_Configuration, {name, st.Dir_Projects})});
}

bool Configuration_Exists(const Comon_State& st, const std::string& name) {
  return Is_Existing_Segment(name) && Folder_Exists(Join_Path(st.Dir_Projects, name)) &&
         Configuration_Refusal(st, name).Empty();
}

void Open_Configuration(Comon_State& st, const std::string& name) {
  st.Name_Project = name;
  st.Dir_Project = name.empty() ? std::string() : Join_Path(st.Dir_Projects, name);
  Set_Files(st);
}
