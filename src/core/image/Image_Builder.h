#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/Result.h"
#include "core/system/Xml_File.h"
#include "core/image/Par_Block.h"

// The bytes of a configuration's files as this process has just written them,
// taken in place of reading the files back (null: the file is read).
struct Written_Files {
  const std::string* Par_Gen = nullptr;
  const std::string* DALI_Access = nullptr;
};

// Builds the configuration image from a configuration's two files.
class Image_Builder {
 public:
  Par_Block Block;
  DALI_Table Table;
  std::vector<uint8_t> Bin_Buffer;
  size_t Bin_Length = 0;

  // Every field its default value.
  void Set_Default_Par();
  void Clear_DALI_Table();
  // Device words and DNetS_NB_Out from DALI_Access.xml (a missing file selects none).
  Result<> Load_DALI_Access(const std::string& file_dali_access, const std::string* written = nullptr);
  // DALI_Table_Address, then the communication fields from ParGen.xml, or from
  // Doc, that file as Read (its reading's result) left it.
  Result<> Load_Par_Gen(const std::string& file_par_gen);
  Result<> Load_Par_Gen(const pugi::xml_document& doc, const Result<>& read);
  // Stores the checksum and copies the block to Buffer at Pos; returns the position after it.
  size_t Write_Par_Block(size_t pos, std::vector<uint8_t>& buffer);
  size_t Write_DALI_Table(size_t pos, std::vector<uint8_t>& buffer);

  // The whole image in Bin_Buffer. A malformed file stops the build with a
  // message naming the file and the parser's reason.
  Result<> Build_Bin(const std::string& file_par_gen, const std::string& file_dali_access);
  // The same, ParGen.xml read once and its values checked as Check_For_Image
  // checks them, before anything is built.
  Result<> Build_Checked(const std::string& file_par_gen, const std::string& file_dali_access, Written_Files written = {});
  // From ParGen.xml as Read left Par_Gen, and DALI_Access.xml.
  Result<> Build_From(const pugi::xml_document& par_gen, const Result<>& read, const std::string& file_dali_access,
                      const std::string* dali_written = nullptr);
  // Writes the built image to Dir_Project/bin/bank.bin as a whole.
  Result<> Save_Bin(const std::string& dir_project) const;

  std::vector<uint8_t> Image() const { return {Bin_Buffer.begin(), Bin_Buffer.begin() + static_cast<long>(Bin_Length)}; }
};

std::string Bank_Bin_Path(const std::string& dir_project);

// A ParGen.xml holding a value the parameters window would refuse, refused with
// that window's message (a missing file or element takes its default and passes).
Result<> Check_For_Image(const std::string& file_par_gen);

// Builds the image from a configuration's two files and writes it to
// Dir_Project/bin/bank.bin, as "Update Device" and the command-line tool do;
// the value is the image's checksum. Nothing is built or written for a
// ParGen.xml that Check_For_Image refuses.
Result<uint32_t> Build_And_Save_Image(const std::string& file_par_gen, const std::string& file_dali_access,
                                      const std::string& dir_project, Written_Files written = {});

// The same, writing bank.bin only where it does not hold that image already.
struct Saved_Image {
  uint32_t Checksum = 0;
  bool Written = false;
};
Result<Saved_Image> Build_And_Save_Changed_Image(const std::string& file_par_gen, const std::string& file_dali_access,
                                                 const std::string& dir_project, Written_Files written = {});
