#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/params/Parameter_Table.h"

constexpr int Par_Block_Size = 2048;
constexpr int DALI_Words = 81;
constexpr int DALI_Table_Size = 4 + 2 * DALI_Words;
constexpr int Image_Size = Par_Block_Size + DALI_Table_Size;  // 2214
constexpr uint32_t DALI_Table_Address_Value = 0x00068800;
constexpr uint32_t DALI_Option_DALI_2 = Parameter_Table[Pg::DALI_ENABLE_DALI_2].Image.Bit;
// The DeviceNet bit rates by the editor's list position.
constexpr uint32_t Baud_Rates[3] = {125000, 250000, 500000};
static_assert(std::size(Baud_Rates) == std::size(Baud_Rate_Items), "a rate for each item of the list");
// The gateway's octets when no gateway is used.
constexpr uint32_t No_Gateway_Octet = 255;

// The fields the configuration sets, by compile-time handle; every other field
// of the layout is reserved and keeps its default.
enum class Block_Field {
  DNetS_Baud_Rate, DNetS_ID_Dev, MTCPs_IP, MTCPs_SUB, MTCPs_GAT, DALI_Console_Port,
  DNetS_NB_In, DNetS_NB_Out, DALI_Table_Address, DALI_Options, Checksum,
  Count
};

// One row of the block's layout: Count unsigned little-endian values of
// Width bytes from Offset. Defaults holds one value for all of them, or one
// each: the device's own, kept where the image has no ParGen.xml. What the
// builder takes for a missing element is the parameter's (Parameter_Table).
struct Par_Field {
  int Offset;
  int Width;
  int Count;
  std::vector<uint32_t> Defaults;
  const char* Name;  // nullptr for the reserved fields the configuration does not set
  Block_Field Handle = Block_Field::Count;

  uint32_t Default_Of(int element) const;
  int Size() const { return Width * Count; }
};

// Every field of the block, in ascending offset. Only the padding bytes at
// 1333 and 1337 to 1339 lie outside them.
const std::vector<Par_Field>& Par_Block_Fields();
const Par_Field& Par_Block_Field(Block_Field handle);
// The field that holds byte At of the block, or nullptr for a padding byte.
const Par_Field* Par_Block_Field_At(int at);
// The field of that name, or nullptr.
const Par_Field* Par_Block_Field_Named(std::string_view name);
// The field a parameter goes to (its row's Image.Field), or nullptr where the
// row names none of the layout (Parameter_Table's test stops that).
const Par_Field* Image_Field_Of(int parameter);

// The parameter block, byte for byte as the converter reads it.
struct Par_Block {
  std::array<uint8_t, Par_Block_Size> Bytes{};

  void Put(int offset, int width, uint32_t value);
  uint32_t Get(int offset, int width) const;
  void Set_Field(Block_Field field, uint32_t value, int element = 0);
  uint32_t Field(Block_Field field, int element = 0) const;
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

// What an image file holds, for checking one by eye: values only, which the
// one who shows them words.
struct Image_Field_Value {
  const char* Name;
  int Offset;
  int Width;       // bytes; 0 for four bytes read as an address
  uint32_t Value;  // an address: its first byte lowest
};
struct Image_Word {
  int Index;
  int Offset;
  uint16_t Word;
};
struct Image_Report {
  size_t Size = 0;
  bool Size_Ok = false;
  bool Has_Block = false;  // long enough for the parameter block: the rest is known
  uint32_t Stored_Checksum = 0;
  uint32_t Computed_Checksum = 0;
  bool Checksum_Ok = false;
  std::vector<Image_Field_Value> Fields;  // the named fields of the block, in its order
  std::vector<Image_Word> Words;          // the DALI words that are not 0
};
Image_Report Describe_Image(const std::vector<uint8_t>& bytes);
