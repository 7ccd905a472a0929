#pragma once

#include <string>

#include "core/text/Result.h"

// Where a program is started from, no other user may be able to put a file of
// their own, or swap one. A folder is private when it and every folder above it
// belong to this user or to the system's administrator (root), none of them is
// writable by other users unless it has the sticky bit (as /tmp has), and the
// folder itself is writable by nobody else; a symbolic link on the way must
// belong to this user or to root, and the folder it leads to is judged likewise.
// On Windows every folder passes: the per-user data folder keeps other users
// out by its own permissions.

// Success for a private folder; else a failure naming the folder at fault and why.
Result<> Check_Private_Folder(const std::string& dir);

#ifndef _WIN32
// Why the file open as Fd is no private program file (a regular file of this
// user's, with one name, writable by nobody else); empty when it is one.
Message Not_Private_File(int fd);
#endif
