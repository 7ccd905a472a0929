/*
 * Holds the layout of the parameter block as one table of rows and finds a row by handle, name,
 * parameter or byte position. The lookup tables are filled on first use and point into that one
 * static vector, so its rows must stay where they are. Put and Get move little-endian values at
 * plain offsets, and Set_Field and Field find the offset through the handle's row. Describe_Image
 * applies the same layout and checksum to raw bytes and reports what it finds without refusing
 * anything.
 */
#include "core/image/Par_Block.h"

#include <array>

// A single default serves all elements: {8} gives 8 for each of the eight at offset 436. Otherwise
// the element picks its own, 205 for element 3 of MTCPs_IP, and at() throws if the list is too
// short.
uint32_t Par_Field::Default_Of(int element) const {
  return Defaults.size() == 1 ? Defaults[0] : Defaults.at(static_cast<size_t>(element));
}

// Made on first use: a command that never reads an image does not pay for it at start.
const std::vector<Par_Field>& Par_Block_Fields() {
// clang-format off
  static const std::vector<Par_Field> fields = {
      {0, 4, 1, {125000}, "DNetS_Baud_Rate", Block_Field::DNetS_Baud_Rate},
      {4, 4, 1, {125000}, nullptr},
      {8, 4, 1, {0}, nullptr},
      {12, 4, 1, {9600}, nullptr},
      {16, 2, 1, {8}, nullptr},
      {18, 2, 1, {0}, nullptr},
      {20, 4, 2, {0}, nullptr},
      {28, 4, 1, {0}, "DNetS_ID_Dev", Block_Field::DNetS_ID_Dev},
      {32, 4, 2, {0}, nullptr},
      {40, 1, 4, {192, 168, 2, 205}, "MTCPs_IP", Block_Field::MTCPs_IP},
      {44, 1, 4, {255, 255, 255, 0}, "MTCPs_SUB", Block_Field::MTCPs_SUB},
      {48, 1, 4, {255, 255, 255, 255}, "MTCPs_GAT", Block_Field::MTCPs_GAT},
      {52, 2, 1, {10000}, nullptr},
      {54, 2, 1, {10001}, nullptr},
      {56, 2, 1, {10001}, "DALI_Console_Port", Block_Field::DALI_Console_Port},
      {58, 2, 1, {0}, nullptr},
      {60, 1, 4, {0}, nullptr},
      {64, 4, 4, {0}, nullptr},
      {80, 1, 24, {0}, nullptr},
      {104, 2, 2, {0}, nullptr},
      {108, 4, 2, {0}, nullptr},
      {116, 4, 1, {0}, "DNetS_NB_In", Block_Field::DNetS_NB_In},
      {120, 4, 1, {0}, "DNetS_NB_Out", Block_Field::DNetS_NB_Out},
      {124, 4, 1, {0}, nullptr},
      {128, 1, 4, {0}, nullptr},
      {132, 4, 31, {0}, nullptr},
      {256, 1, 4, {0}, nullptr},
      {260, 4, 2, {0}, nullptr},
      {268, 2, 2, {0}, nullptr},
      {272, 4, 29, {0}, nullptr},
      {388, 1, 12, {0}, nullptr},
      {400, 4, 1, {0}, nullptr},
      {404, 4, 1, {38400}, nullptr},
      {408, 4, 4, {0}, nullptr},
      {424, 1, 7, {0}, nullptr},
      {431, 1, 1, {1}, nullptr},
      {432, 1, 4, {0}, nullptr},
      {436, 1, 8, {8}, nullptr},
      {444, 4, 4, {0}, nullptr},
      {460, 2, 1, {3671}, nullptr},
      {462, 2, 3, {0}, nullptr},
      {468, 2, 1, {50000}, nullptr},
      {470, 2, 1, {50001}, nullptr},
      {472, 2, 1, {50002}, nullptr},
      {474, 2, 2, {0}, nullptr},
      {478, 2, 1, {512}, nullptr},
      {480, 4, 3, {0}, nullptr},
      {492, 1, 32, {0}, nullptr},
      {524, 4, 2, {0}, nullptr},
      {532, 1, 512, {0}, nullptr},
      {1044, 4, 10, {0}, nullptr},
      {1084, 1, 12, {0}, nullptr},
      {1096, 4, 12, {0}, nullptr},
      {1144, 2, 2, {0}, nullptr},
      {1148, 1, 96, {0}, nullptr},
      {1244, 4, 3, {0}, nullptr},
      {1256, 2, 1, {0}, nullptr},
      {1258, 1, 2, {0}, nullptr},
      {1260, 4, 3, {0}, nullptr},
      {1272, 1, 4, {0}, nullptr},
      {1276, 4, 4, {0}, nullptr},
      {1292, 1, 41, {0}, nullptr},
    // 1333: one padding byte
      {1334, 2, 1, {0}, nullptr},
      {1336, 1, 1, {0}, nullptr},
    // 1337 to 1339: padding
      {1340, 4, 20, {0}, nullptr},
      {1420, 1, 4, {0}, nullptr},
      {1424, 4, 1, {0}, nullptr},
      {1428, 2, 4, {0}, nullptr},
      {1436, 4, 5, {0}, nullptr},
      {1456, 1, 52, {0}, nullptr},
      {1508, 4, 6, {0}, nullptr},
      {1532, 4, 1, {0}, "DALI_Table_Address", Block_Field::DALI_Table_Address},
      {1536, 4, 68, {0}, nullptr},
      {1808, 1, 36, {0}, nullptr},
      {1844, 4, 3, {0}, nullptr},
      {1856, 1, 32, {0}, nullptr},
      {1888, 4, 1, {0}, nullptr},
      {1892, 4, 1, {0}, "DALI_Options", Block_Field::DALI_Options},
      {1896, 4, 1, {6000}, nullptr},
      {1900, 4, 1, {100}, nullptr},
      {1904, 4, 2, {0}, nullptr},
      {1912, 1, 128, {0}, nullptr},
      {2040, 4, 1, {0}, nullptr},
      {2044, 4, 1, {0}, "Checksum", Block_Field::Checksum},
  };
// clang-format on
  return fields;
}

// Reserved rows have no name and must be passed over before the comparison, which cannot take a
// null pointer.
const Par_Field* Par_Block_Field_Named(std::string_view name) {
  for (const Par_Field& f : Par_Block_Fields())
    if (f.Name && name == f.Name) return &f;
  return nullptr;
}

// The names are resolved once for the whole Parameter_Table, after which a lookup is one index.
// Parameter must be from 0 to Pg::Count - 1, as nothing checks it. Parameters that name the same
// field get the same pointer, and Configuration_From_Image relies on that to recognise a gateway's
// octets.
const Par_Field* Image_Field_Of(int parameter) {
  static const std::array<const Par_Field*, Pg::Count> fields = [] {
    std::array<const Par_Field*, Pg::Count> r{};
    for (const Parameter& p : Parameter_Table) r[static_cast<size_t>(p.Field)] = Par_Block_Field_Named(p.Image.Field);
    return r;
  }();
  return fields[static_cast<size_t>(parameter)];
}

// At must be from 0 to 2047; it is not checked. Each row enters itself for all its bytes, so 40 to
// 43 lead to MTCPs_IP, while a byte that no row covers keeps the null pointer it started with.
const Par_Field* Par_Block_Field_At(int at) {
  static const std::array<const Par_Field*, Par_Block_Size> by_byte = [] {
    std::array<const Par_Field*, Par_Block_Size> table{};
    for (const Par_Field& f : Par_Block_Fields())
      for (int i = f.Offset; i < f.Offset + f.Size(); ++i) table[static_cast<size_t>(i)] = &f;
    return table;
  }();
  return by_byte[static_cast<size_t>(at)];
}

const Par_Field& Par_Block_Field(Block_Field handle) {
  // Built once: the row of each handle. Every handle has exactly one row.
  static const std::array<const Par_Field*, static_cast<size_t>(Block_Field::Count)> rows = [] {
    std::array<const Par_Field*, static_cast<size_t>(Block_Field::Count)> r{};
    // Reserved rows carry Count, which is one past the last slot, so without this test they would
    // write outside the array. For the same reason Count is no valid argument to this function.
    for (const Par_Field& f : Par_Block_Fields())
      if (f.Handle != Block_Field::Count) r[static_cast<size_t>(f.Handle)] = &f;
    return r;
  }();
  return *rows[static_cast<size_t>(handle)];
}

// Low byte first: 500000 is 0x0007A120 and is stored as 20 A1 07 00. Bits above Width bytes are
// dropped without a sign. Width may be at most 4, as a longer shift of a 32-bit value is
// undefined, and the caller must keep the range inside the block.
void Par_Block::Put(int offset, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) Bytes[static_cast<size_t>(offset + i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Goes from the highest byte down, so that each shift makes room for the next lower one: 20 A1 07
// 00 gives 500000 again. The result is unsigned; a caller that stored a negative number has to
// cast it back.
uint32_t Par_Block::Get(int offset, int width) const {
  uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | Bytes[static_cast<size_t>(offset + i)];
  return v;
}

// Element counts in steps of the field's width, so element 2 of MTCPs_IP is byte 42. It is not
// held against the row's Count: a larger one would land in the next field.
void Par_Block::Set_Field(Block_Field field, uint32_t value, int element) {
  const Par_Field& f = Par_Block_Field(field);
  Put(f.Offset + element * f.Width, f.Width, value);
}

uint32_t Par_Block::Field(Block_Field field, int element) const {
  const Par_Field& f = Par_Block_Field(field);
  return Get(f.Offset + element * f.Width, f.Width);
}

// Stops short of the last four bytes, where the checksum itself lies, so storing the result does
// not change it. The largest sum is 2044 * 255 = 521220, far from overflowing.
uint32_t Par_Block::Sum() const {
  uint32_t sum = 0;
  for (int i = 0; i < Par_Block_Size - 4; ++i) sum += Bytes[static_cast<size_t>(i)];
  return sum;
}

// Takes bytes of any length. A wrong size with at least 2048 bytes still gets its fields and
// checksum reported, so a caller that needs a whole image must look at Size_Ok as well as
// Checksum_Ok.
Image_Report Describe_Image(const std::vector<uint8_t>& bytes) {
  Image_Report r;
  r.Size = bytes.size();
  r.Size_Ok = bytes.size() == static_cast<size_t>(Image_Size);
  // The copy below would read past the end of a shorter input. Returning here leaves Has_Block and
  // Checksum_Ok false and the lists empty.
  if (bytes.size() < static_cast<size_t>(Par_Block_Size)) return r;
  r.Has_Block = true;

  Par_Block block;
  std::copy(bytes.begin(), bytes.begin() + Par_Block_Size, block.Bytes.begin());
  r.Stored_Checksum = block.Field(Block_Field::Checksum);
  r.Computed_Checksum = block.Sum();
  r.Checksum_Ok = r.Stored_Checksum == r.Computed_Checksum;
  for (const Par_Field& f : Par_Block_Fields()) {
    if (!f.Name) continue;
    // Four one-byte elements are taken as an address and fetched as one value, with a width of 0
    // to mark it: 192, 168, 2, 205 become 0xCD02A8C0.
    const bool address = f.Width == 1 && f.Count == 4;
    r.Fields.push_back({f.Name, f.Offset, address ? 0 : f.Width, block.Get(f.Offset, address ? 4 : f.Width)});
  }
  for (int i = 0; i < DALI_Words; ++i) {
    const int at = Par_Block_Size + 4 + 2 * i;
    // Both bytes of a word must be there. With 2055 bytes, word 0 at 2052 is read, but word 1
    // would need byte 2055, so the loop ends.
    if (static_cast<size_t>(at) + 1 >= bytes.size()) break;
    const auto word = static_cast<uint16_t>(bytes[static_cast<size_t>(at)] | (bytes[static_cast<size_t>(at) + 1] << 8));
    if (word != 0) r.Words.push_back({i, at, word});
  }
  return r;
}
