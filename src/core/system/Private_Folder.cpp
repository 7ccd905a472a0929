#include "core/system/Private_Folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/system/File_Read.h"
#endif

#ifdef _WIN32

Result<> Check_Private_Folder(const std::string&) { return Result<>::Success(); }

#else

namespace {

Result<> Not_Private(const std::string& folder, Message why) {
  return Result<>::Failure(Message(Msg_Update_Folder_Not_Private, {folder, std::move(why)}), Failure_Kind::Refused);
}

bool Trusted_Owner(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

Message Owner_Why(uid_t owner) { return Message(Msg_Owned_By_Other, {std::to_string(owner)}); }

// Each folder from "/" down to Path (absolute), by lstat: links are judged
// by their owner, folders by their owner and their write bits.
Result<> Check_Chain(const std::string& path) {
  std::string prefix;
  size_t pos = 0;
  while (pos < path.size()) {
    const size_t next = path.find('/', pos + 1);
    prefix = path.substr(0, next == std::string::npos ? path.size() : next);
    pos = next == std::string::npos ? path.size() : next;
    if (prefix.empty()) prefix = "/";
    struct stat st{};
    if (::lstat(prefix.c_str(), &st) != 0) return Not_Private(prefix, System_Reason(errno));
    if (!Trusted_Owner(st.st_uid)) return Not_Private(prefix, Owner_Why(st.st_uid));
    if (S_ISLNK(st.st_mode)) continue;  // what it leads to is judged in the resolved chain
    if (!S_ISDIR(st.st_mode)) return Not_Private(prefix, System_Reason(ENOTDIR));
    const bool last = pos >= path.size();
    if ((st.st_mode & 022) && (last || !(st.st_mode & S_ISVTX)))
      return Not_Private(prefix, Message(Msg_Writable_By_Others));
  }
  return Result<>::Success();
}

}  // namespace

Result<> Check_Private_Folder(const std::string& dir) {
  if (dir.empty() || dir[0] != '/') return Not_Private(dir, System_Reason(EINVAL));
  if (Result<> literal = Check_Chain(dir); !literal.Ok()) return literal;
  char resolved[PATH_MAX];
  if (!::realpath(dir.c_str(), resolved)) return Not_Private(dir, System_Reason(errno));
  if (Result<> real = Check_Chain(resolved); !real.Ok()) return real;
  struct stat st{};
  if (::stat(resolved, &st) != 0) return Not_Private(dir, System_Reason(errno));
  if (st.st_uid != ::geteuid()) return Not_Private(resolved, Owner_Why(st.st_uid));
  return Result<>::Success();
}

Message Not_Private_File(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return System_Reason(errno);
  if (!S_ISREG(st.st_mode)) return Not_Regular_Why(st.st_mode);
  if (st.st_uid != ::geteuid()) return Owner_Why(st.st_uid);
  if (st.st_nlink != 1) return Message(Msg_Has_Links, {std::to_string(st.st_nlink)});
  if (st.st_mode & 022) return Message(Msg_Writable_By_Others);
  return {};
}

#endif
