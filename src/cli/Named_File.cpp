/*
 * Reads files the user named and words their failures so that the file is named. Read_Image_File
 * goes through Read_Named and then decodes the bytes.
 */
#include "cli/Named_File.h"

#include <cstdint>
#include <vector>

#include "core/system/File_Read.h"
#include "core/system/Paths.h"

Result<std::string> Read_Named(const std::string& file, size_t limit) {
  Result<std::string> read = Read_Bounded_File(To_Path(file), limit);
  // Becomes a Read_Error, which Ending::Of turns into File, status 3.
  if (read.Is_Missing())
    return Result<std::string>::Failure(Message(Msg_Cannot_Read, {file, Message(Msg_File_Does_Not_Exist)}),
                                        Failure_Kind::Read_Error);
  return read;
}

Result<Image_Configuration> Read_Image_File(const std::string& file) {
  const Result<std::string> read = Read_Named(file, Image_File_Limit);
  if (!read.Ok()) return Result<Image_Configuration>::Failure_Of(read);
  const std::string& bytes = read.Value();
  Result<Image_Configuration> decoded = Configuration_From_Image(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  // A reading failure above keeps its own kind; only bytes that do not decode become Refused.
  if (!decoded.Ok())
    return Result<Image_Configuration>::Failure(Message::Joined("%1: %2", {file, decoded.Why()}), Failure_Kind::Refused);
  return decoded;
}
