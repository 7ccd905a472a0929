#include "core/image/Image_Import.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/image/Image_Builder.h"
#include "core/params/Controllo_Dati.h"
#include "core/image/Par_Block.h"

namespace {

std::string Octet_Text(const Par_Block& block, Block_Field field, int i) {
  return std::to_string(block.Field(field, i));
}

// The field that holds byte At of the block, or nullptr for a padding byte.
const Par_Field* Field_At(int at) {
  static const std::array<const Par_Field*, Par_Block_Size> by_byte = [] {
    std::array<const Par_Field*, Par_Block_Size> table{};
    for (const Par_Field& f : Par_Block_Fields())
      for (int i = f.Offset; i < f.Offset + f.Size(); ++i) table[static_cast<size_t>(i)] = &f;
    return table;
  }();
  return by_byte[static_cast<size_t>(at)];
}

std::string Recall_Text(Recall_Level r) {
  return r == Recall_Level::Min_Max_Level ? DALI_Recall_Min_Max_Text
         : r == Recall_Level::Old_Value_Level ? DALI_Recall_Old_Value_Text : "";
}

}  // namespace

Result<Image_Configuration> Configuration_From_Image(const std::vector<uint8_t>& bytes) {
  Image_Configuration c;
  c.Values = Par_Gen_Window_Defaults();
  const Image_Report report = Describe_Image(bytes);
  if (!report.Size_Ok)
    return Result<Image_Configuration>::Failure(
        Message(Msg_Image_Size_Wrong, {std::to_string(bytes.size()), std::to_string(Image_Size)}));
  if (!report.Checksum_Ok) return Result<Image_Configuration>::Failure(Message(Msg_Image_Checksum_Wrong));

  Par_Block block;
  std::copy(bytes.begin(), bytes.begin() + Par_Block_Size, block.Bytes.begin());
  for (int i = 0; i < 4; ++i) {
    c.Values[Pg::MTCPs_IP1 + i] = Octet_Text(block, Block_Field::MTCPs_IP, i);
    c.Values[Pg::MTCPs_SUB1 + i] = Octet_Text(block, Block_Field::MTCPs_SUB, i);
  }
  bool gateway_off = true;
  for (int i = 0; i < 4; ++i) gateway_off = gateway_off && block.Field(Block_Field::MTCPs_GAT, i) == No_Gateway_Octet;
  c.Values[Pg::MTCPs_EN_GAT] = gateway_off ? "0" : "1";
  if (gateway_off) {
    c.Notes.push_back(Message(Msg_Note_Gateway_Off));
  } else {
    for (int i = 0; i < 4; ++i) c.Values[Pg::MTCPs_GAT1 + i] = Octet_Text(block, Block_Field::MTCPs_GAT, i);
  }
  c.Values[Pg::DNETS_ID_DEV] = std::to_string(static_cast<int32_t>(block.Field(Block_Field::DNetS_ID_Dev)));
  const uint32_t rate = block.Field(Block_Field::DNetS_Baud_Rate);
  int rate_index = -1;
  for (int k = 0; k < 3; ++k)
    if (Baud_Rates[k] == rate) rate_index = k;
  if (rate_index < 0) {
    c.Notes.push_back(Message(Msg_Note_Bit_Rate, {std::to_string(rate)}));
    rate_index = 2;
  }
  c.Values[Pg::DNETS_BAUDRATE] = std::to_string(rate_index);
  c.Values[Pg::DNETS_NB_IN] = std::to_string(block.Field(Block_Field::DNetS_NB_In));
  c.Has_Par_Gen = block.Field(Block_Field::DNetS_NB_In) != 0;
  if (!c.Has_Par_Gen)
    c.Notes.push_back(Message(Msg_Note_Image_Without_Par_Gen));
  c.Values[Pg::DALI_CONSOLE_PORT] = std::to_string(block.Field(Block_Field::DALI_Console_Port));
  const uint32_t options = block.Field(Block_Field::DALI_Options);
  c.Values[Pg::DALI_ENABLE_DALI_2] = (options & DALI_Option_DALI_2) ? "1" : "0";
  if ((options & ~DALI_Option_DALI_2) != 0) c.Notes.push_back(Message(Msg_Note_DALI_Options));
  // What the builder always writes the same way once there is a ParGen.xml.
  const uint32_t input = block.Field(Block_Field::DNetS_NB_In);
  if (input != 0 && input != static_cast<uint32_t>(DNet_NB_In))
    c.Notes.push_back(Message(Msg_Note_Input_Size, {std::to_string(input), std::to_string(DNet_NB_In)}));
  if (block.Field(Block_Field::DALI_Table_Address) != DALI_Table_Address_Value)
    c.Notes.push_back(Message(Msg_Note_Table_Address, {std::to_string(block.Field(Block_Field::DALI_Table_Address))}));
  for (int at = 0; at < Par_Block_Size; ++at)
    if (Field_At(at) == nullptr && block.Bytes[static_cast<size_t>(at)] != 0)
      c.Notes.push_back(Message(Msg_Note_Padding, {std::to_string(at)}));

  // Reserved fields keep their defaults in every image the files can give.
  for (const Par_Field& f : Par_Block_Fields()) {
    if (f.Handle != Block_Field::Count) continue;
    for (int i = 0; i < f.Count; ++i)
      if (block.Get(f.Offset + i * f.Width, f.Width) != f.Default_Of(i)) {
        c.Notes.push_back(Message(Msg_Note_Reserved, {std::to_string(f.Offset)}));
        break;
      }
  }

  const size_t table = static_cast<size_t>(Par_Block_Size);
  auto word = [&bytes, table](int n) {
    const size_t at = table + 4 + 2 * static_cast<size_t>(n);
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
  };
  int selected = 0;
  for (int n = 0; n < DALI_Devices; ++n) {
    const uint16_t w = word(n);
    DALI_Device_Settings& d = c.Devices[static_cast<size_t>(n)];
    d.Selected = (w & DALI_Selected_Bit) != 0;
    d.Start_Break = (w & DALI_Start_Break_Bit) != 0;
    d.Min_Max = (w & DALI_Min_Max_Bit) != 0;
    const bool min_max = (w & DALI_Recall_Min_Max_Bit) != 0, old_value = (w & DALI_Recall_Old_Value_Bit) != 0;
    d.Recall = min_max ? Recall_Level::Min_Max_Level : old_value ? Recall_Level::Old_Value_Level : Recall_Level::None;
    if (min_max && old_value)
      c.Notes.push_back(Message(Msg_Note_Both_Levels, {std::to_string(n)}));
    const uint16_t known = DALI_Selected_Bit | DALI_Start_Break_Bit | DALI_Min_Max_Bit | DALI_Recall_Min_Max_Bit |
                           DALI_Recall_Old_Value_Bit;
    if ((w & ~known) != 0) c.Notes.push_back(Message(Msg_Note_Device_Bits, {std::to_string(n)}));
    selected += d.Selected ? 1 : 0;
  }
  for (int n = DALI_Devices; n < DALI_Words; ++n)
    if (word(n) != 0) c.Notes.push_back(Message(Msg_Note_Table_Word, {std::to_string(n)}));
  if (bytes[table] | bytes[table + 1] | bytes[table + 2] | bytes[table + 3])
    c.Notes.push_back(Message(Msg_Note_Table_Head));
  c.Values[Pg::DNETS_NB_OUT] = std::to_string(DALI_Output_Size(selected));
  c.Image = bytes;
  if (block.Field(Block_Field::DNetS_NB_Out) != static_cast<uint32_t>(DALI_Output_Size(selected)))
    c.Notes.push_back(Message(Msg_Note_Output_Size,
                              {std::to_string(block.Field(Block_Field::DNetS_NB_Out)), std::to_string(selected)}));
  return c;
}

Result<Image_Configuration> Configuration_As_Built(const std::string& file_par_gen,
                                                   const std::string& file_dali_access) {
  Image_Builder builder;
  const Result<> built = builder.Build_Bin(file_par_gen, file_dali_access);
  if (!built.Ok()) return Result<Image_Configuration>::Failure_Of(built);
  return Configuration_From_Image(builder.Image());
}

Stated_Par_Gen Read_Stated_Par_Gen(const std::string& file_par_gen, const std::string& file_dali_access) {
  Result<Image_Configuration> as_built = Configuration_As_Built(file_par_gen, file_dali_access);
  if (as_built.Failed()) return {Par_Gen_Window_Defaults(), false, Result<>::Failure_Of(as_built)};
  Image_Configuration& built = as_built.Value();
  auto [read, par_gen] = Read_Par_Gen(file_par_gen, built.Values);
  if (par_gen.Failed()) return {built.Values, false, std::move(par_gen)};
  const DALI_Selection selection = Selection_Of(built.Devices);
  Par_Gen_Texts values = Par_Gen_As_Edited(read, Count_Selected(selection));
  values[Pg::DNETS_NB_IN] = built.Values[Pg::DNETS_NB_IN];  // the builder's own, whatever the file says
  Result<> status = Result<>::Success();
  if (!par_gen.Is_Missing())
    if (const Result<> checked = Check_Parameters(read); !checked.Ok()) status = Refused_In_File(file_par_gen, checked);
  return {values, !par_gen.Is_Missing(), std::move(status), selection, std::move(built.Image), read};
}

Par_Gen_Texts Par_Gen_As_Written(Par_Gen_Texts values) {
  values[Pg::DNETS_NB_IN] = std::to_string(DNet_NB_In);
  return values;
}

std::vector<Configuration_Difference> Compare_Configurations(const Image_Configuration& a, const Image_Configuration& b) {
  std::vector<Configuration_Difference> out;
  for (int i = 0; i < Pg::Count; ++i)
    if (a.Values[i] != b.Values[i]) out.push_back({Par_Gen_Name(i), a.Values[i], b.Values[i]});
  for (int n = 0; n < DALI_Devices; ++n) {
    const DALI_Device_Settings& x = a.Devices[static_cast<size_t>(n)];
    const DALI_Device_Settings& y = b.Devices[static_cast<size_t>(n)];
    const std::string base = DALI_Element_Name(n);
    if (x.Selected != y.Selected) out.push_back({base, x.Selected ? "1" : "0", y.Selected ? "1" : "0"});
    if (x.Start_Break != y.Start_Break)
      out.push_back({base + "_DIMMING_MODE", x.Start_Break ? DALI_Start_Break_Text : "", y.Start_Break ? DALI_Start_Break_Text : ""});
    if (x.Min_Max != y.Min_Max) out.push_back({base + "_MIN_MAN_VALUE", x.Min_Max ? "1" : "", y.Min_Max ? "1" : ""});
    if (x.Recall != y.Recall) out.push_back({base + "_RECALL_LEVEL", Recall_Text(x.Recall), Recall_Text(y.Recall)});
  }
  if (a.Image.size() != static_cast<size_t>(Image_Size) || b.Image.size() != static_cast<size_t>(Image_Size)) return out;
  // Every other byte the device gets: the fields the values above do not show
  // (the checksum follows from the rest), the padding, the DALI table's own words.
  const size_t named = out.size();
  auto value_differs = [&out, named](const char* element_prefix) {
    for (size_t i = 0; i < named; ++i)
      if (out[i].Name.rfind(element_prefix, 0) == 0) return true;
    return false;
  };
  // A field the values above already name as different.
  auto shown = [&](const Par_Field* f) {
    if (!f) return false;
    switch (f->Handle) {
      case Block_Field::Checksum: return true;  // follows from the rest
      case Block_Field::DNetS_Baud_Rate: return value_differs("DNETS_BAUDRATE");
      case Block_Field::DNetS_ID_Dev: return value_differs("DNETS_ID_DEV");
      case Block_Field::MTCPs_IP: return value_differs("MTCPs_IP");
      case Block_Field::MTCPs_SUB: return value_differs("MTCPs_SUB");
      case Block_Field::MTCPs_GAT: return value_differs("MTCPs_GAT") || value_differs("MTCPs_EN_GAT");
      case Block_Field::DALI_Console_Port: return value_differs("DALI_CONSOLE_PORT");
      case Block_Field::DNetS_NB_In: return value_differs("DNETS_NB_IN");
      case Block_Field::DNetS_NB_Out: return value_differs("DNETS_NB_OUT");
      case Block_Field::DALI_Options: return value_differs("DALI_ENABLE_DALI_2");
      default: return false;  // reserved fields, the table's address
    }
  };
  for (int at = 0; at < Image_Size;) {
    const Par_Field* f = at < Par_Block_Size ? Field_At(at) : nullptr;
    const int size = f ? f->Size() : at < Par_Block_Size ? 1 : 2;
    const bool table_device = at >= Par_Block_Size + 4 && at < Par_Block_Size + 4 + 2 * DALI_Devices;
    if (!shown(f) && !(table_device && value_differs("DALI_ID_DEVICE_")) &&
        !std::equal(a.Image.begin() + at, a.Image.begin() + at + size, b.Image.begin() + at)) {
      const std::string name = f ? (f->Name ? f->Name : "reserved") + std::string(" (byte ") + std::to_string(at) + ")"
                                 : "byte " + std::to_string(at);
      auto hex = [at, size](const std::vector<uint8_t>& image) {
        std::string text = "0x";
        char digits[3];
        for (int i = size - 1; i >= 0; --i) {
          std::snprintf(digits, sizeof digits, "%02X", image[static_cast<size_t>(at + i)]);
          text += digits;
        }
        return text;
      };
      out.push_back({name, hex(a.Image), hex(b.Image)});
    }
    at += size;
  }
  return out;
}
