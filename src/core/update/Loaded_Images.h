#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/image/Image_Import.h"
#include "core/text/Result.h"

// Every configuration image handed to the update tool is kept beside the
// record, named by the SHA-256 of its bytes (loaded/<sha256>.bin in the
// configuration's folder), once however often it is loaded: a line of the
// record can be checked, and restored, long after bank.bin was rebuilt. A kept
// image travels with its configuration's folder (a rename, a removal); a copy
// of the configuration, an import or a plan's new row takes none.

// The folder of the kept images inside a configuration's folder.
constexpr const char* Loaded_Folder_Name = "loaded";

// "loaded/<sha256>.bin", with the platform's separator: how the record names it.
std::string Loaded_Image_Relative(const std::string& sha256);
std::string Loaded_Image_Path(const std::string& dir_project, const std::string& sha256);

// Whether Text is a SHA-256 as the kept images are named: 64 lower-case hexadecimal digits.
bool Is_Sha256_Name(const std::string& text);

// Keeps Bytes as loaded/<sha256>.bin (the folder made where missing, neither
// followed), written atomically and flushed, readable by all and writable by
// this user alone; an image kept already with these very bytes is left as it
// is (one whose bytes do not match its name is written again; a link or a
// file others may write in its place is refused). The SHA-256 in lower-case
// hexadecimal, or why it could not be kept, naming the file.
Result<std::string> Keep_Loaded_Image(const std::string& dir_project, const std::vector<uint8_t>& bytes);

// The bytes of the image kept under Sha256, checked against its name: a name
// that is no SHA-256 is Refused, a missing image Is_Missing, one whose bytes
// hash otherwise is a Read_Error, a link or one that others may write is
// refused; each names the file and the reason.
Result<std::vector<uint8_t>> Read_Loaded_Image(const std::string& dir_project, const std::string& sha256);

// The configuration the image kept under Sha256 holds, read as import reads an
// image: Read_Loaded_Image's failures, or one that does not decode, naming the file.
Result<Image_Configuration> Read_Loaded_Configuration(const std::string& dir_project, const std::string& sha256);
