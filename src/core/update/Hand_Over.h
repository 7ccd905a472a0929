#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/text/Result.h"
#include "core/update/Ethernet_Update.h"

// What the update tool is given: not the configuration's bank.bin or the
// firmware in MASTER, which other users of a shared site folder may replace
// at any moment, but copies of the bytes this program read and hashed, in a
// folder only this user can write. The record names the hash of those very bytes.

// The name of the copies' folder inside a private program folder.
constexpr const char* Hand_Over_Folder_Name = "HANDOVER";

// The folder the copies go into: HANDOVER in Dir_Exe where that is a private
// folder (an installed copy's data folder always is), else, for a portable copy
// in a folder others may write, this user's runtime folder (Data_Folder.h).
// Made where missing (0700) and judged private; or why there is none.
Result<std::string> Hand_Over_Folder(const std::string& dir_exe);

// A file written under the SHA-256 of its bytes.
struct Handed_Copy {
  std::string Path;
  std::string Sha256;
  uint64_t Size = 0;
  std::filesystem::file_time_type Written{};  // tells this copy from a later one of the same name
};

// Writes Bytes, hashed from memory, to Folder/<sha256><Ext> as this user's
// alone (0600), replacing any file of that name. Copies older than the longest
// wait for the tool are removed first, so that copies left by a tool that
// overran, or by a program that was killed, do not pile up.
Result<Handed_Copy> Hand_Over_Copy(const std::string& folder, std::string_view bytes, std::string_view ext);

// Removes a copy once its tool has ended, unless a later hand-over wrote it again since.
void Remove_Hand_Over_Copy(const Handed_Copy& copy);
