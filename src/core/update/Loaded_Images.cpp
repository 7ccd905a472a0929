/*
 * Stores configuration images under the hash of their bytes and reads them back only if the bytes
 * still give that hash. Keep_Loaded_Image hashes the image, asks Read_Loaded_Image whether a good
 * copy is there, and writes one if not. Read_Loaded_Configuration goes through the same checked
 * read and then decodes the bytes. The file name is the only record of the expected hash, so a
 * file must not be renamed or edited in place.
 */
#include "core/update/Loaded_Images.h"

#include <string_view>

#include "core/system/Atomic_File.h"
#include "core/system/Checked_Folder.h"
#include "core/system/File_Read.h"
#include "core/system/Paths.h"
#include "core/text/Sha256.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// Borrows the bytes without copying: the view is good only while the vector lives and keeps its
// size.
std::string_view View(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A kept image refused because its bytes are not those its name says.
bool Altered(const Outcome& read) {
  // Matches the nested message Read_Loaded_Image builds when the hash differs. Change the two
  // together, or an altered image would no longer be written again.
  const std::vector<Message>& args = read.Why().Args();
  return read.Why().Entry() == Msg_Cannot_Read && args.size() == 2 && args[1].Entry() == Msg_Loaded_Image_Altered;
}

}  // namespace

std::string Loaded_Image_Relative(const std::string& sha256) { return Join_Path(Loaded_Folder_Name, sha256 + ".bin"); }

std::string Loaded_Image_Path(const std::string& dir_project, const std::string& sha256) {
  return Join_Path(dir_project, Loaded_Image_Relative(sha256));
}

bool Is_Sha256_Name(const std::string& text) {
  // The fixed length and alphabet also rule out separators and dots, so a name that passes cannot
  // lead out of the folder.
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

Result<std::string> Keep_Loaded_Image(const std::string& dir_project, const std::vector<uint8_t>& bytes) {
  using Kept = Result<std::string>;
  // The name follows from the bytes alone, so keeping the same image twice arrives at the same
  // file.
  const std::string sha256 = Sha256_Hex(View(bytes));
  const std::string file = Loaded_Image_Path(dir_project, sha256);
  if (const Result<> made = Make_Checked_Folder(To_Path(Join_Path(dir_project, Loaded_Folder_Name))); !made.Ok())
    return Kept::Failure(Message(Msg_Cannot_Write, {file, made.Why()}), made.Kind(), made.System_Code());
  // The full read, hash included, decides whether the image is kept already; a file that merely
  // exists under the name is not enough.
  const Result<std::vector<uint8_t>> there = Read_Loaded_Image(dir_project, sha256);
  if (there.Ok()) return sha256;
  // Written again where it is missing or its bytes changed; anything else in
  // its place (a link, a file others may write) is refused, never replaced.
  if (!there.Is_Missing() && !Altered(there)) return Kept::Failure_Of(there);
  // 0644 has no write bit for group or others, which Read_Loaded_Image demands when the image is
  // read again.
  if (const Result<> written = Atomic_Write_Private(To_Path(file), View(bytes), 0644); !written.Ok())
    return Kept::Failure_Of(written);
  return sha256;
}

Result<std::vector<uint8_t>> Read_Loaded_Image(const std::string& dir_project, const std::string& sha256) {
  using Read = Result<std::vector<uint8_t>>;
  // Comes before the path is built, so that text which is no hash never becomes part of a file
  // name.
  if (!Is_Sha256_Name(sha256))
    return Read::Failure(Message(Msg_Not_A_Sha256, {sha256}), Failure_Kind::Refused);
  const std::string file = Loaded_Image_Path(dir_project, sha256);
#ifndef _WIN32
  // It speaks for the update that loaded it: a link in its place, or a file
  // that others may write (another user's, put there), is refused.
  struct stat st{};
  // lstat looks at the name itself, where stat would report on a link's target and hide the link.
  const bool there = ::lstat(file.c_str(), &st) == 0;
  if (there && S_ISLNK(st.st_mode))
    return Read::Failure(Message(Msg_Cannot_Read, {file, Message(Msg_Is_Symlink)}), Failure_Kind::Refused);
#endif
  const Result<std::string> read = Read_Bounded_File(To_Path(file), Image_File_Limit);
  if (read.Is_Missing())
    return Read::Failure(Message(Msg_Cannot_Read, {file, Message(Msg_File_Does_Not_Exist)}), Failure_Kind::Missing);
  if (!read.Ok()) return Read::Failure_Of(read);
  const std::string actual = Sha256_Hex(read.Value());
  if (actual != sha256)
    return Read::Failure(Message(Msg_Cannot_Read, {file, Message(Msg_Loaded_Image_Altered, {actual})}),
                         Failure_Kind::Read_Error);
#ifndef _WIN32
  // 022 picks the write bits of group and others: 0644 gives 0 and passes, 0664 gives 020 and is
  // refused. A file whose status could not be read is refused too.
  if (!there || (st.st_mode & 022))
    return Read::Failure(Message(Msg_Cannot_Read, {file, Message(Msg_Writable_By_Others)}), Failure_Kind::Refused);
#endif
  return std::vector<uint8_t>(read.Value().begin(), read.Value().end());
}

Result<Image_Configuration> Read_Loaded_Configuration(const std::string& dir_project, const std::string& sha256) {
  using Read = Result<Image_Configuration>;
  const Result<std::vector<uint8_t>> bytes = Read_Loaded_Image(dir_project, sha256);
  if (!bytes.Ok()) return Read::Failure_Of(bytes);
  Read decoded = Configuration_From_Image(bytes.Value());
  // The bytes matched their hash by now, so this failure means that the image as it was kept does
  // not decode.
  if (!decoded.Ok())
    return Read::Failure(Message::Joined("%1: %2", {Loaded_Image_Path(dir_project, sha256), decoded.Why()}),
                         Failure_Kind::Read_Error);
  return decoded;
}
