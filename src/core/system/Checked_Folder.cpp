/*
 * Keeps a process-wide list of guarded folders and checks, opens, makes and renames folders so
 * that no link below a guarded one is followed. On POSIX, Open_Folder is the centre: it borrows a
 * descriptor this thread already holds, or opens from a held parent, or walks down from the
 * guarded folder, and the make and move functions then work relative to what it returns. On
 * Windows there are no descriptors to hold, so Folder_Refusal checks each path's attributes before
 * the path is used. A failure of kind Refused already names its folder; Open_Folder's other
 * failures carry only the system's reason, which callers wrap.
 */
#include "core/system/Checked_Folder.h"

#include <cerrno>
#include <mutex>
#include <shared_mutex>
#include <system_error>
#include <vector>

#include "core/text/Entries.h"
#include "core/text/Str_Util.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::shared_mutex Guard_Lock;  // read by every file opened, on every worker; written once at start
// Entries are added and not removed. The first that matches a path is the one its walk starts
// from, so with nested guarded folders the order of registration decides.
std::vector<Std_Path> Guarded;  // absolute and normal, no trailing separator

// Entries of Guarded and the paths compared with them both pass through here, so the two can be
// compared name by name.
Std_Path Normal(const Std_Path& path) { return To_Path(Absolute_Folder(Path_Text(path))); }

// The guarded folder that Path lies in or below, and Path relative to it; false when none.
bool Guarded_Part(const Std_Path& path, Std_Path& root, Std_Path& below) {
  const Std_Path abs = Normal(path);
  const std::shared_lock<std::shared_mutex> guard(Guard_Lock);
  for (const Std_Path& r : Guarded) {
    // Compared by whole names, not by characters: with /srv/team guarded, /srv/team2/x differs at
    // its third component and is outside.
    auto a = abs.begin();
    bool inside = true;
    for (auto g = r.begin(); g != r.end(); ++g, ++a)
      if (a == abs.end() || *a != *g) {
        inside = false;
        break;
      }
    if (!inside) continue;
    root = r;
    below.clear();
    // The iterator a now stands at the first name past the guarded folder. A trailing separator
    // yields an empty name, which is dropped; for the guarded folder itself Below stays empty and
    // the result is still true.
    for (; a != abs.end(); ++a)
      if (!a->empty()) below /= *a;
    return true;
  }
  return false;
}

Message Refused(const Std_Path& folder, Message why) {
  return Message(Msg_Folder_Refused, {Path_Text(folder), std::move(why)});
}

}  // namespace

void Guard_Folder(const std::string& root) {
  const Std_Path r = Normal(To_Path(root));
  const std::lock_guard<std::shared_mutex> guard(Guard_Lock);
  for (const Std_Path& g : Guarded)
    if (g == r) return;
  Guarded.push_back(r);
}

bool Is_Guarded(const Std_Path& path) {
  Std_Path root, below;
  return Guarded_Part(path, root, below) && !below.empty();
}

#ifdef _WIN32

Held_Folder::Held_Folder(const Std_Path&) {}
Held_Folder::~Held_Folder() {}

Message Folder_Refusal(const Std_Path& path) {
  // Each name below the guarded folder, checked in turn: none may be a reparse point.
  Std_Path root, below;
  // With C:\team guarded, C:\team\a\b is checked as C:\team\a and then C:\team\a\b. The guarded
  // folder itself yields no names and so no check; a path outside gets one empty name, so that the
  // loop looks at the path itself once.
  Std_Path at = Normal(path);
  std::vector<Std_Path> names;
  if (Guarded_Part(path, root, below)) {
    at = root;
    for (const Std_Path& name : below) names.push_back(name);
  } else {
    names.push_back({});
  }
  for (const Std_Path& name : names) {
    if (!name.empty()) at /= name;
    const DWORD attrs = GetFileAttributesW(at.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return {};
    // Tested before the directory attribute, so that a link to a file is reported as a link and
    // not as a file.
    if (attrs & FILE_ATTRIBUTE_REPARSE_POINT) return Refused(at, Message(Msg_Is_Symlink));
    if (!(attrs & FILE_ATTRIBUTE_DIRECTORY)) return Refused(at, Message(Msg_Not_A_Folder));
  }
  return {};
}

#else

Folder_Fd::~Folder_Fd() {
  if (Fd_ >= 0 && !Lent_) ::close(Fd_);
}

// The old descriptor is judged by the old Lent_, so it must be closed before Lent_ is replaced; a
// lent one is merely given back. Other is left with -1 and closes nothing.
Folder_Fd& Folder_Fd::operator=(Folder_Fd&& other) noexcept {
  if (this != &other) {
    if (Fd_ >= 0 && !Lent_) ::close(Fd_);
    Fd_ = other.Fd_;
    Lent_ = std::move(other.Lent_);
    other.Fd_ = -1;
  }
  return *this;
}

int Folder_Fd::Release() {
  // Duplicated before Lent_ is reset, since that reset may be the one that closes the lent
  // descriptor. A failed dup gives -1.
  const int fd = Lent_ && Fd_ >= 0 ? ::dup(Fd_) : Fd_;
  Fd_ = -1;
  Lent_.reset();
  return fd;
}

namespace {

// O_DIRECTORY makes opening a file fail with ENOTDIR, which Folder_Refusal relies on. O_NOFOLLOW
// is left to Open_Below, as the guarded folder and paths outside it may be links.
constexpr int Folder_Flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

// Only a refusal names the folder: a caller names its file, with the system's reason.
Result<Folder_Fd> Open_Failure(int err) {
  return Result<Folder_Fd>::Failure(System_Reason(err), err == ENOENT ? Failure_Kind::Missing : Failure_Kind::Failed, err);
}

// The folder Name in the folder From (At its path), not followed: why not, named, for a link or a file.
Result<Folder_Fd> Open_Below(int from, const Std_Path& name, const Std_Path& at) {
  // This name would climb out of From, so it is refused as a link would be.
  if (name == "..") return Result<Folder_Fd>::Failure(Refused(at, Message(Msg_Is_Symlink)), Failure_Kind::Refused);
  const int fd = ::openat(from, name.c_str(), Folder_Flags | O_NOFOLLOW);
  if (fd >= 0) return Folder_Fd(fd);
  // Saved because fstatat may change errno. The open's own code need not tell a link from a file,
  // so the type is looked up; if it is a folder after all (one without read permission, say), the
  // open's error stands.
  const int err = errno;
  struct stat st{};
  if (::fstatat(from, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) return Result<Folder_Fd>::Failure(Refused(at, Message(Msg_Is_Symlink)), Failure_Kind::Refused);
    if (!S_ISDIR(st.st_mode)) return Result<Folder_Fd>::Failure(Refused(at, Message(Msg_Not_A_Folder)), Failure_Kind::Refused);
  }
  return Open_Failure(err);
}

// The folders this thread holds (Held_Folder), by their path as given, normal.
struct Held_Entry {
  // Normal but not made absolute: a folder held by a relative path is not found by its absolute
  // one, and is then opened by the walk.
  Std_Path Path;
  int Fd;
  std::shared_ptr<void> Closer;
  // False for the guarded folder itself, which is why Open_Folder also asks about the child's
  // path.
  bool Guarded;
};
// One list per thread, so it needs no lock, and a hold does not serve other workers.
thread_local std::vector<Held_Entry> Held;

const Held_Entry* Held_Entry_Of(const Std_Path& normal) {
  for (const Held_Entry& h : Held)
    if (h.Path == normal) return &h;
  return nullptr;
}

Result<Folder_Fd> Open_Walked(const Std_Path& folder);

}  // namespace

Held_Folder::Held_Folder(const Std_Path& folder) {
  // For a folder already held this borrows the descriptor and Release duplicates it, so each hold
  // owns one of its own.
  Result<Folder_Fd> open = Open_Folder(folder);
  if (!open.Ok()) return;
  // Closed by the last of the hold and what it lent.
  const int fd = open.Value().Release();
  if (fd < 0) return;
  Held.push_back({folder.lexically_normal(), fd, std::shared_ptr<void>(new int(fd), [](int* held) {
                    ::close(*held);
                    delete held;
                  }),
                  Is_Guarded(folder)});
  // Set only once the entry is in Held, so the destructor removes nothing for a hold that failed.
  Holding_ = true;
}

// Holds end in the reverse order of their making (each is a scope's).
Held_Folder::~Held_Folder() {
  if (Holding_) Held.pop_back();
}

Result<Folder_Fd> Open_Folder(const Std_Path& folder) {
  if (Held.empty()) return Open_Walked(folder);
  const Std_Path normal = folder.lexically_normal();
  if (const Held_Entry* h = Held_Entry_Of(normal)) return Folder_Fd(h->Fd, h->Closer);
  // A path ending in a separator, such as a/b/, has a/b as its parent and an empty file name;
  // without the has_filename test it would be taken for a nameless child of a held a/b.
  if (const Held_Entry* h = Held_Entry_Of(normal.parent_path()); h && normal.has_filename()) {
    // Below a guarded folder not followed, as the walk takes each name; elsewhere as the system finds it.
    if (h->Guarded || Is_Guarded(normal)) return Open_Below(h->Fd, normal.filename(), folder);
    const int fd = ::openat(h->Fd, normal.filename().c_str(), Folder_Flags);
    if (fd < 0) return Open_Failure(errno);
    return Folder_Fd(fd);
  }
  return Open_Walked(folder);
}

namespace {

Result<Folder_Fd> Open_Walked(const Std_Path& folder) {
  Std_Path root, below;
  if (!Guarded_Part(folder, root, below)) {
    // A bare name has an empty parent path, which open would reject; the current folder is meant.
    const Std_Path at = folder.empty() ? Std_Path(".") : folder;
    const int fd = ::open(at.c_str(), Folder_Flags);
    if (fd < 0) return Open_Failure(errno);
    return Folder_Fd(fd);
  }
  Folder_Fd held(::open(root.c_str(), Folder_Flags));
  if (held.Get() < 0) return Open_Failure(errno);
  // Serves the messages only; each open starts from the descriptor before it. For /srv/team/a/b
  // under /srv/team, a is opened from the root and b from a.
  Std_Path at = root;
  for (const Std_Path& name : below) {
    at /= name;
    Result<Folder_Fd> next = Open_Below(held.Get(), name, at);
    if (!next.Ok()) return next;
    // Closes the folder above, which is needed no longer once its child is open.
    held = std::move(next.Value());
  }
  return held;
}

}  // namespace

int No_Follow_Flag(const Std_Path& file) { return Is_Guarded(file) ? O_NOFOLLOW : 0; }

Message Folder_Refusal(const Std_Path& path) {
  const Result<Folder_Fd> open = Open_Folder(path);
  if (open.Ok() || open.Is_Missing()) return {};
  if (open.Kind() == Failure_Kind::Refused) return open.Why();
  // Outside any guarded folder: a link is the user's own affair, a file is no folder.
  return open.System_Code() == ENOTDIR ? Refused(path, Message(Msg_Not_A_Folder)) : Message();
}

#endif

namespace {

Result<> Link_Refused(const Std_Path& path) {
  return Result<>::Failure(Refused(path, Message(Msg_Is_Symlink)), Failure_Kind::Refused);
}

Result<> Folder_Failure(const Std_Path& folder, const Message& reason, int code) {
  return Result<>::Failure(Message(Msg_Cannot_Write_Folder, {Path_Text(folder), reason}), Failure_Kind::Failed, code);
}

#ifndef _WIN32
// A folder that Open_Folder did not open, named.
Result<> Not_Opened(const Std_Path& folder, const Outcome& failed) {
  // A refusal already names the folder at fault, perhaps one higher up, so it is passed on
  // unwrapped.
  if (failed.Kind() == Failure_Kind::Refused) return Result<>::Failure_Of(failed);
  return Folder_Failure(folder, failed.Why(), failed.System_Code());
}
#endif

}  // namespace

#ifdef _WIN32

Result<> Make_Checked_Folder(const Std_Path& folder) {
  std::error_code ec;
  // The result is not looked at, since a folder already there is fine; what stands at the path
  // afterwards decides.
  std::filesystem::create_directory(folder, ec);
  // Must come before is_directory, which follows links and would accept one that leads to a
  // folder.
  if (const Message refused = Folder_Refusal(folder); !refused.Empty()) return Result<>::Failure(refused, Failure_Kind::Refused);
  if (!std::filesystem::is_directory(folder, ec))
    return Folder_Failure(folder, ec ? Message::Verbatim(ec.message()) : Message(Msg_Not_A_Folder), ec.value());
  return Result<>::Success();
}

Result<> Move_Folder(const Std_Path& from_folder, const std::string& from, const Std_Path& to_folder,
                     const std::string& to) {
  for (const Std_Path& folder : {from_folder, to_folder})
    if (const Message refused = Folder_Refusal(folder); !refused.Empty()) return Result<>::Failure(refused, Failure_Kind::Refused);
  const Std_Path source = from_folder / To_Path(from), target = to_folder / To_Path(to);
  std::error_code ec;
  if (std::filesystem::is_symlink(source, ec)) return Link_Refused(source);
  // Looks at the name itself, so a link that leads nowhere is still seen as being there.
  const auto there = std::filesystem::symlink_status(target, ec);
  if (there.type() == std::filesystem::file_type::symlink) return Link_Refused(target);
  // Renaming Plan to PLAN in one folder finds the source itself as the target, which must not
  // count as a name taken.
  if (std::filesystem::exists(there) && !(from_folder == to_folder && Same_Name_Ignoring_Case(from, to)))
    return Result<>::Failure(Message(Msg_Name_Exists), Failure_Kind::Refused);
  std::filesystem::rename(source, target, ec);
  if (ec) return Folder_Failure(from_folder, Message::Verbatim(ec.message()), ec.value());
  return Result<>::Success();
}

#else

Result<> Make_Checked_Folder(const Std_Path& folder) {
  Result<Folder_Fd> parent = Open_Folder(folder.parent_path());
  if (!parent.Ok()) return Not_Opened(folder.parent_path(), parent);
  const int pfd = parent.Value().Get();
  const std::string name = folder.filename().string();
  // EEXIST is no failure yet: a link or file in the way gives it too, and the stat below tells
  // them from a folder, perhaps one another process has just made.
  if (::mkdirat(pfd, name.c_str(), 0777) != 0 && errno != EEXIST) return Folder_Failure(folder, System_Reason(errno), errno);
  struct stat st{};
  if (::fstatat(pfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Folder_Failure(folder, System_Reason(errno), errno);
  if (S_ISLNK(st.st_mode)) return Link_Refused(folder);
  if (!S_ISDIR(st.st_mode)) return Result<>::Failure(Refused(folder, Message(Msg_Not_A_Folder)), Failure_Kind::Refused);
  return Result<>::Success();
}

Result<> Move_Folder(const Std_Path& from_folder, const std::string& from, const Std_Path& to_folder,
                     const std::string& to) {
  Result<Folder_Fd> source_folder = Open_Folder(from_folder);
  if (!source_folder.Ok()) return Not_Opened(from_folder, source_folder);
  Result<Folder_Fd> target_folder = Open_Folder(to_folder);
  if (!target_folder.Ok()) return Not_Opened(to_folder, target_folder);
  // Both folders stay open to the end, so the checks, the rename and the flushes all concern the
  // same two, even if a path is changed meanwhile.
  const int sfd = source_folder.Value().Get(), tfd = target_folder.Value().Get();
  struct stat st{};
  if (::fstatat(sfd, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Folder_Failure(from_folder, System_Reason(errno), errno);
  if (S_ISLNK(st.st_mode)) return Link_Refused(from_folder / To_Path(from));
  struct stat there{};
  // Needed because renameat would silently replace an empty folder of that name.
  if (::fstatat(tfd, to.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(there.st_mode)) return Link_Refused(to_folder / To_Path(to));
    // Its own name in other letters, on a folder that ignores case, is no other folder.
    if (there.st_ino != st.st_ino || there.st_dev != st.st_dev)
      return Result<>::Failure(Message(Msg_Name_Exists), Failure_Kind::Refused);
  }
  if (::renameat(sfd, from.c_str(), tfd, to.c_str()) != 0) return Folder_Failure(from_folder, System_Reason(errno), errno);
  ::fsync(tfd);
  // A rename changes both folders, so both are flushed. The numbers are equal when one held folder
  // was lent for both, and one flush is then enough.
  if (tfd != sfd) ::fsync(sfd);
  return Result<>::Success();
}

#endif
