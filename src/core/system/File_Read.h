#pragma once

#include <cstddef>
#include <ctime>
#include <string>

#include "core/system/Paths.h"
#include "core/text/Result.h"

// Every file the program reads goes through Read_Bounded_File: regular files
// only, within a size that fits the file's kind, and a clear line between a
// file that is not there (its values take their defaults) and one that is
// there but cannot be read (an error the user sees).

// Size limits by kind of file.
constexpr size_t Config_File_Limit = 4u << 20;     // settings, parameters, selection
constexpr size_t Language_File_Limit = 32u << 20;  // language files
constexpr size_t Plan_File_Limit = 64u << 20;      // site plans (tens of thousands of rows)
constexpr size_t Image_File_Limit = 1u << 20;      // configuration images
constexpr size_t Picture_File_Limit = 16u << 20;   // flag pictures

// File's bytes, whole; or Is_Missing, or a Read_Error naming the file and the
// reason. Never throws, never waits on a FIFO or a device: anything but a
// regular file is refused at once.
Result<std::string> Read_Bounded_File(const Std_Path& file, size_t limit);

// Why Path is no regular file ("it is a folder", "it is a FIFO", ...), an empty message for a
// regular file, the system's reason when it cannot be examined; Exists tells
// whether anything is there at all.
Message Not_A_Regular_File(const Std_Path& path, bool* exists = nullptr);

// When File's bytes last changed, by the computer's clock, in seconds; false
// when that cannot be told (no such file, say).
bool File_Changed_At(const Std_Path& file, std::time_t& at);

// What a file held when a window read it: that it was missing, or the SHA-256
// of its bytes (a file that cannot be read is stamped with its failure), so
// that a writer can tell whether it changed since.
struct File_Stamp {
  bool Exists = false;
  std::string Hash;
  bool operator==(const File_Stamp& other) const { return Exists == other.Exists && Hash == other.Hash; }
  bool operator!=(const File_Stamp& other) const { return !(*this == other); }
};
File_Stamp Stamp_File(const std::string& file);

// Why File is no regular file that this user may read ("the file does not
// exist", "it is a folder", the system's reason); empty when it is one.
Message Why_Unreadable(const std::string& file);

#ifndef _WIN32
// The bytes of the regular file open as Fd (named File in a failure), read
// from its start, within Limit.
Result<std::string> Read_Bounded_Fd(int fd, const Std_Path& file, size_t limit);

// Why a file of this mode (st_mode) is no regular file; empty for a regular one.
Message Not_Regular_Why(unsigned mode);
#endif
