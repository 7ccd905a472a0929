#pragma once

#include <memory>
#include <string>

#include "core/system/Paths.h"
#include "core/text/Result.h"

// A folder that other users may write in (a team's PROJECTS) is guarded: every
// folder below it is reached one name at a time from the guarded folder's own
// descriptor, and none of those names is followed (a symbolic link, on Windows
// any reparse point, is refused), so no path below it can lead outside it, and
// a folder swapped for a link between a check and its use changes nothing:
// the files are opened, made and renamed relative to the descriptor checked.
// The guarded folder itself is the user's choice and is taken as it is.
void Guard_Folder(const std::string& root);

// Whether Path lies below a guarded folder (itself not included): then its
// own last name is never followed either.
bool Is_Guarded(const Std_Path& path);

#ifndef _WIN32
// A folder held open for the *at calls; closed with the object (one lent by a
// Held_Folder, with the last of it and what it lent).
class Folder_Fd {
 public:
  explicit Folder_Fd(int fd = -1) : Fd_(fd) {}
  Folder_Fd(int fd, std::shared_ptr<void> lent) : Fd_(fd), Lent_(std::move(lent)) {}
  ~Folder_Fd();
  Folder_Fd(Folder_Fd&& other) noexcept : Fd_(other.Fd_), Lent_(std::move(other.Lent_)) { other.Fd_ = -1; }
  Folder_Fd& operator=(Folder_Fd&& other) noexcept;
  Folder_Fd(const Folder_Fd&) = delete;
  Folder_Fd& operator=(const Folder_Fd&) = delete;
  int Get() const { return Fd_; }
  // The descriptor, the caller's to close from now on (a lent one duplicated); -1 when none.
  int Release();

 private:
  int Fd_;
  std::shared_ptr<void> Lent_;  // what closes a lent descriptor
};
#endif

// A folder opened once (as Open_Folder opens it) for many files in it: while
// the object lives, Open_Folder of that folder on this thread lends its
// descriptor, and of a folder just below it opens that one from it, instead of
// walking from the guarded folder again (a plan's row: its folder and bin, a
// dozen files). The descriptor leads where the folder was when it was held,
// as every file opened through Open_Folder's does. Nothing is held (and
// Open_Folder works as ever) when it cannot be opened, and on Windows.
class Held_Folder {
 public:
  explicit Held_Folder(const Std_Path& folder);
  ~Held_Folder();
  Held_Folder(const Held_Folder&) = delete;
  Held_Folder& operator=(const Held_Folder&) = delete;

 private:
  [[maybe_unused]] bool Holding_ = false;
};

#ifndef _WIN32

// Folder open as a descriptor: below a guarded folder walked without following
// a name, elsewhere opened as the system finds it. A refusal (Refused) names
// the folder refused and why (838: "it is a symbolic link"); any other failure
// is the system's reason alone, for the caller to name its file with; a folder
// that is not there is Is_Missing (the system's code ENOENT).
Result<Folder_Fd> Open_Folder(const Std_Path& folder);

// The flag a file's own name is opened with in Folder: O_NOFOLLOW below a
// guarded folder, none elsewhere.
int No_Follow_Flag(const Std_Path& file);
#endif

// Why the folder Path (a configuration's, its bin) is no folder of its own
// below a guarded one: a link or reparse point, a file, or a real path that
// leads elsewhere. Empty when it is one, or is not there.
Message Folder_Refusal(const Std_Path& path);

// Makes the folder Folder (its parent must be there) unless it is there as a
// folder; never follows it: a link in its place is refused, named (838).
Result<> Make_Checked_Folder(const Std_Path& folder);

// Renames the folder From (a name in From_Folder) to To (a name in To_Folder),
// each folder opened as checked, and makes it durable. Neither name is
// followed: a From that is a link is refused (838), a To that is there in any
// form (a link that leads nowhere too) is Refused with Msg_Name_Exists, or 838
// for a link. Other failures name From_Folder and the system's reason.
Result<> Move_Folder(const Std_Path& from_folder, const std::string& from, const Std_Path& to_folder,
                     const std::string& to);
