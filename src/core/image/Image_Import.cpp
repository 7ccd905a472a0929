/*
 * Takes an image apart into parameter texts and device settings, following the same
 * Parameter_Table rules by which Image_Builder put it together. A wrong size or checksum ends the
 * reading; other oddities become notes and the reading goes on. The block comes first, with the
 * gateway settled in a pass of its own, then the DALI table, whose count of selected devices gives
 * the output size. Configuration_As_Built runs the builder and this reader back to back, which
 * brings a pair of files into the same form as an image.
 */
#include "core/image/Image_Import.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/image/Image_Builder.h"
#include "core/params/Check_Parameters.h"
#include "core/image/Par_Block.h"

Result<Image_Configuration> Configuration_From_Image(const std::vector<uint8_t>& bytes) {
  Image_Configuration c;
  // Gives a text to the values that are not read from the image, such as the octets of a gateway
  // that is off.
  c.Values = Par_Gen_Window_Defaults();
  const Image_Report report = Describe_Image(bytes);
  // Every fixed offset below relies on this exact size: the last table word, number 80, takes
  // bytes 2212 and 2213. Tested before the checksum, which stays not Ok for an image too short to
  // hold the block.
  if (!report.Size_Ok)
    return Result<Image_Configuration>::Failure(
        Message(Msg_Image_Size_Wrong, {std::to_string(bytes.size()), std::to_string(Image_Size)}));
  if (!report.Checksum_Ok) return Result<Image_Configuration>::Failure(Message(Msg_Image_Checksum_Wrong));

  Par_Block block;
  std::copy(bytes.begin(), bytes.begin() + Par_Block_Size, block.Bytes.begin());
  // Each parameter from its field by its row's rule (Parameter_Table's Image). A
  // gateway that is off leaves its octets the editor's defaults.
  std::vector<const Par_Field*> off;
  // A separate pass, because the Integer rows below must know which fields are off wherever the
  // Gateway row stands in the table.
  for (const Parameter& p : Parameter_Table) {
    const Par_Field& f = *Image_Field_Of(p.Field);
    if (p.Image.Rule != Image_Rule::Gateway) continue;
    bool is_off = true;
    for (int i = 0; i < f.Count; ++i) is_off = is_off && block.Get(f.Offset + i * f.Width, f.Width) == No_Gateway_Octet;
    c.Values[p.Field] = Flag_Text(!is_off);
    if (is_off) {
      off.push_back(&f);
      c.Notes.push_back(Message(Msg_Note_Gateway_Off));
    }
  }
  for (const Parameter& p : Parameter_Table) {
    const Par_Field& f = *Image_Field_Of(p.Field);
    const uint32_t value = block.Get(f.Offset + p.Image.Element * f.Width, f.Width);
    switch (p.Image.Rule) {
      case Image_Rule::Integer:
        // Leaves the switch, not the loop, so the octets keep their defaults instead of showing
        // 255. Fields are matched by pointer, which works because Image_Field_Of returns the same
        // row for the same field. Otherwise four bytes of 0xFF read as -1, while two such bytes
        // read as 65535.
        if (std::find(off.begin(), off.end(), &f) != off.end()) break;
        // A field of four bytes is signed, as the text it came from.
        c.Values[p.Field] = f.Width == 4 ? std::to_string(static_cast<int32_t>(value)) : std::to_string(value);
        break;
      case Image_Rule::Bit_Rate: {
        // The rate's place in the list is the value: 250000 gives 1. An unknown rate is noted and
        // takes the last item, the same choice the builder makes for a text outside the list.
        int position = -1;
        for (int k = 0; k < p.Item_Count; ++k)
          if (Baud_Rates[k] == value) position = k;
        if (position < 0) {
          c.Notes.push_back(Message(Msg_Note_Bit_Rate, {std::to_string(value)}));
          position = p.Item_Count - 1;
        }
        c.Values[p.Field] = std::to_string(position);
        break;
      }
      case Image_Rule::Option_Bit:
        c.Values[p.Field] = Flag_Text((value & p.Image.Bit) != 0);
        break;
      case Image_Rule::Input_Size:
        c.Values[p.Field] = std::to_string(value);
        // The builder writes DNet_NB_In whenever it has read a ParGen.xml, so 0 is the mark of an
        // image made without one.
        c.Has_Par_Gen = value != 0;
        if (!c.Has_Par_Gen) c.Notes.push_back(Message(Msg_Note_Image_Without_Par_Gen));
        break;
      case Image_Rule::Gateway:      // above
      case Image_Rule::Output_Size:  // from the selection, below
        break;
    }
  }
  const uint32_t options = block.Field(Block_Field::DALI_Options);
  if ((options & ~DALI_Option_DALI_2) != 0) c.Notes.push_back(Message(Msg_Note_DALI_Options));
  // What the builder always writes the same way once there is a ParGen.xml.
  const uint32_t input = block.Field(Block_Field::DNetS_NB_In);
  // 0 is left out here, as it has had its own note above.
  if (input != 0 && input != static_cast<uint32_t>(DNet_NB_In))
    c.Notes.push_back(Message(Msg_Note_Input_Size, {std::to_string(input), std::to_string(DNet_NB_In)}));
  if (block.Field(Block_Field::DALI_Table_Address) != DALI_Table_Address_Value)
    c.Notes.push_back(Message(Msg_Note_Table_Address, {std::to_string(block.Field(Block_Field::DALI_Table_Address))}));
  // Padding counts in the checksum, so a stray byte there can pass the test above and is noted by
  // its position.
  for (int at = 0; at < Par_Block_Size; ++at)
    if (Par_Block_Field_At(at) == nullptr && block.Bytes[static_cast<size_t>(at)] != 0)
      c.Notes.push_back(Message(Msg_Note_Padding, {std::to_string(at)}));

  // Reserved fields keep their defaults in every image the files can give.
  for (const Par_Field& f : Par_Block_Fields()) {
    // Count as the handle marks a reserved row. The first differing element ends the search, so a
    // row gets one note, with the row's offset and not the element's.
    if (f.Handle != Block_Field::Count) continue;
    for (int i = 0; i < f.Count; ++i)
      if (block.Get(f.Offset + i * f.Width, f.Width) != f.Default_Of(i)) {
        c.Notes.push_back(Message(Msg_Note_Reserved, {std::to_string(f.Offset)}));
        break;
      }
  }

  const size_t table = static_cast<size_t>(Par_Block_Size);
  // Skips the four head bytes and joins two bytes, low one first: word 3 lies at 2048 + 4 + 6 =
  // 2058.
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
    // Settings hold one level, so with both bits set Min_Max_Level wins, and a rebuild would drop
    // the other bit; hence the note.
    d.Recall = min_max ? Recall_Level::Min_Max_Level : old_value ? Recall_Level::Old_Value_Level : Recall_Level::None;
    if (min_max && old_value)
      c.Notes.push_back(Message(Msg_Note_Both_Levels, {std::to_string(n)}));
    const uint16_t known = DALI_Selected_Bit | DALI_Start_Break_Bit | DALI_Min_Max_Bit | DALI_Recall_Min_Max_Bit |
                           DALI_Recall_Old_Value_Bit;
    // The known bits add up to 0x801D, so a word of 0x8025 leaves 0x0020 and is noted, since the
    // settings have no place for it.
    if ((w & ~known) != 0) c.Notes.push_back(Message(Msg_Note_Device_Bits, {std::to_string(n)}));
    selected += d.Selected ? 1 : 0;
  }
  // The builder fills words for devices only, so the words behind them are 0 in an image it made.
  for (int n = DALI_Devices; n < DALI_Words; ++n)
    if (word(n) != 0) c.Notes.push_back(Message(Msg_Note_Table_Word, {std::to_string(n)}));
  if (bytes[table] | bytes[table + 1] | bytes[table + 2] | bytes[table + 3])
    c.Notes.push_back(Message(Msg_Note_Table_Head));
  // Has to wait for the full count. The text follows the selection and not the stored size; a
  // stored size that disagrees is noted below.
  Set_Output_Size(c.Values, selected);
  c.Image = bytes;
  if (block.Field(Block_Field::DNetS_NB_Out) != static_cast<uint32_t>(DALI_Output_Size(selected)))
    c.Notes.push_back(Message(Msg_Note_Output_Size,
                              {std::to_string(block.Field(Block_Field::DNetS_NB_Out)), std::to_string(selected)}));
  return c;
}

Result<Image_Configuration> Configuration_As_Built(const std::string& file_par_gen,
                                                   const std::string& file_dali_access) {
  Image_Builder builder;
  // Build_Bin and not Build_Checked: values the editor would refuse are still read back, as cut to
  // their fields. A missing ParGen.xml is no failure and shows in Has_Par_Gen.
  const Result<> built = builder.Build_Bin(file_par_gen, file_dali_access);
  if (!built.Ok()) return Result<Image_Configuration>::Failure_Of(built);
  return Configuration_From_Image(builder.Image());
}
