#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

constexpr int Par_Block_Size = 2048;
constexpr int DALI_Words = 81;
constexpr int DALI_Table_Size = 4 + 2 * DALI_Words;
constexpr int Image_Size = Par_Block_Size + DALI_Table_Size;  // 2214
constexpr uint32_t DALI_Table_Address_Value = 0x00068800;
constexpr uint32_t DALI_Option_DALI_2 = 0x00020000;

// One row of the block's layout: Count unsigned little-endian values of
// Width bytes from Offset. Defaults holds one value for all of them, or one each.
struct Par_Field {
  int Offset;
  int Width;
  int Count;
  std::vector<uint32_t> Defaults;
  const char* Name;  // nullptr for the reserved fields the configuration does not set

  uint32_t Default_Of(int element) const;
  int Size() const { return Width * Count; }
};

// Every field of the block, in ascending offset. Only the padding bytes at
// 1333 and 1337 to 1339 lie outside them.
const std::vector<Par_Field>& Par_Block_Fields();
const Par_Field& Par_Block_Field(const char* name);

// The parameter block, byte for byte as the converter reads it.
struct Par_Block {
  std::array<uint8_t, Par_Block_Size> Bytes{};

  void Put(int offset, int width, uint32_t value);
  uint32_t Get(int offset, int width) const;
  void Set_Field(const char* name, uint32_t value, int element = 0);
  uint32_t Field(const char* name, int element = 0) const;
  // Sum of bytes 0 to 2043.
  uint32_t Sum() const;
};

constexpr uint16_t DALI_Selected_Bit = 0x8000;
constexpr uint16_t DALI_Start_Break_Bit = 0x0001;
constexpr uint16_t DALI_Min_Max_Bit = 0x0004;
constexpr uint16_t DALI_Recall_Min_Max_Bit = 0x0008;
constexpr uint16_t DALI_Recall_Old_Value_Bit = 0x0010;

struct DALI_Table {
  uint32_t DALI_Head = 0;
  std::array<uint16_t, DALI_Words> DALI_Word{};
};

// What an image file holds, for checking one by eye.
struct Image_Report {
  bool Size_Ok = false;
  bool Checksum_Ok = false;
  std::vector<std::string> Lines;
};
Image_Report Describe_Image(const std::vector<uint8_t>& bytes);
