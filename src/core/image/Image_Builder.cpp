/*
 * Turns a configuration's two XML files into the device image: the 2048-byte parameter block, then
 * the DALI table directly behind it. Both public builds end in Build_From, which resets Block and
 * Table, loads the DALI selection and the parameters into them, and then serialises them into
 * Bin_Buffer. The loaders write over defaults that must already be in place, and the checksum is
 * taken as the block is copied out, so the order of reset, load and write matters. The
 * Build_And_Save functions put the result in bin/bank.bin once Build_Checked has accepted the
 * values.
 */
#include "core/image/Image_Builder.h"

#include "core/system/Atomic_File.h"
#include "core/text/Str_Util.h"
#include "core/system/Xml_File.h"
#include "core/dali/DALI_Access.h"
#include "core/params/Check_Parameters.h"
#include "core/params/Par_Gen.h"

namespace {

// Meant for a result that is not Ok: one that is not Failed either, as for a missing file, becomes
// success, so the defaults already in the block stand.
Result<> From_Load(const Result<>& r) {
  return r.Failed() ? r : Result<>::Success();
}

}  // namespace

std::string Bank_Bin_Path(const std::string& dir_project) { return Join_Path(Join_Path(dir_project, "bin"), "bank.bin"); }

// Elements lie Width bytes apart, so the four defaults of MTCPs_IP go to bytes 40 to 43. The
// zeroing reaches the bytes no row covers; a builder used twice could otherwise carry old values
// there into the checksum.
void Image_Builder::Set_Default_Par() {
  Block.Bytes.fill(0);  // padding included
  for (const Par_Field& f : Par_Block_Fields())
    for (int i = 0; i < f.Count; ++i) Block.Put(f.Offset + i * f.Width, f.Width, f.Default_Of(i));
}

void Image_Builder::Clear_DALI_Table() { Table = DALI_Table{}; }

// The device bits are only ORed into the table, so Clear_DALI_Table must run first, or bits from
// an earlier load would stay set.
Result<> Image_Builder::Load_DALI_Access(const std::string& file_dali_access, const std::string* written) {
  // Cleared before the reading, so that a missing file leaves an output size of 0 and not that of
  // an earlier load.
  Block.Set_Field(Block_Field::DNetS_NB_Out, 0);
  const auto [settings, r] = Read_DALI_Settings(file_dali_access, written);
  if (!r.Ok()) return From_Load(r);
  int selected = 0;
  for (int n = 0; n < DALI_Devices; ++n) {
    const DALI_Device_Settings& d = settings[static_cast<size_t>(n)];
    uint16_t& w = Table.DALI_Word[static_cast<size_t>(n)];
    if (d.Selected) {
      w |= DALI_Selected_Bit;
      ++selected;
    }
    if (d.Start_Break) w |= DALI_Start_Break_Bit;
    if (d.Min_Max) w |= DALI_Min_Max_Bit;
    // A device has one recall level, so at most one of these two bits is set, and neither for
    // None. A selected device with Start_Break and Min_Max but no recall gets 0x8000 | 0x0001 |
    // 0x0004 = 0x8005.
    if (d.Recall == Recall_Level::Min_Max_Level) w |= DALI_Recall_Min_Max_Bit;
    if (d.Recall == Recall_Level::Old_Value_Level) w |= DALI_Recall_Old_Value_Bit;
  }
  Block.Set_Field(Block_Field::DNetS_NB_Out, static_cast<uint32_t>(DALI_Output_Size(selected)));
  return Result<>::Success();
}

Result<> Image_Builder::Load_Par_Gen(const std::string& file_par_gen) {
  pugi::xml_document doc;
  const Result<> read = Load_Par_Gen_Xml(doc, file_par_gen);
  return Load_Par_Gen(doc, read);
}

Result<> Image_Builder::Load_Par_Gen(const pugi::xml_document& doc, const Result<>& r) {
  // Set ahead of the early return: an image without ParGen.xml still carries the table's address,
  // while its other parameter fields keep the block's defaults.
  Block.Set_Field(Block_Field::DALI_Table_Address, DALI_Table_Address_Value);
  if (!r.Ok()) return From_Load(r);
  const pugi::xml_node root = Xml_Root(doc);
  // Each parameter into its field by its row's rule (Parameter_Table's Image).
  const Par_Field* gateway_off = nullptr;
  for (const Parameter& p : Parameter_Table) {
    const Par_Field& f = *Image_Field_Of(p.Field);
    const int at = f.Offset + p.Image.Element * f.Width;
    const auto text = Xml_Child_Text(root, p.Name);
    switch (p.Image.Rule) {
      case Image_Rule::Integer:
        // Put keeps the low Width bytes: 70000 in a two-byte field would be stored as 4464, and -1
        // in a four-byte field as four bytes of 0xFF. Build_Checked tests the values beforehand;
        // Build_Bin does not.
        Block.Put(at, f.Width, static_cast<uint32_t>(text ? Str_To_Int_Def(*text, p.Image.If_Missing) : p.Image.If_Missing));
        break;
      case Image_Rule::Gateway:
        // Only remembered here, because an Integer row later in the table could still write the
        // octets of the same field. A missing element counts as off.
        if (!text || *text == "0") gateway_off = &f;
        break;
      case Image_Rule::Bit_Rate: {
        // A negative position, for a text outside the list, takes the last item: with three items
        // that is Baud_Rates[2], 500000.
        const int position = text ? List_Position(*text, p.Item_Count) : p.Image.If_Missing;
        Block.Put(at, f.Width, Baud_Rates[position < 0 ? p.Item_Count - 1 : position]);
        break;
      }
      case Image_Rule::Option_Bit: {
        // Reads the field back first, so that options sharing it keep their bits. A missing
        // element clears the bit just as an off one does.
        const uint32_t others = Block.Get(at, f.Width) & ~p.Image.Bit;
        Block.Put(at, f.Width, text && Flag_On(*text) ? others | p.Image.Bit : others);
        break;
      }
      case Image_Rule::Input_Size:
        // The size is fixed whatever the file says. As this line is not reached without a
        // ParGen.xml, a size of 0 later tells Configuration_From_Image that there was none.
        Block.Put(at, f.Width, DNet_NB_In);
        break;
      case Image_Rule::Output_Size:  // from DALI_Access.xml (Load_DALI_Access)
        break;
    }
  }
  // After the loop, so that 255 in each octet replaces whatever address the rows have stored.
  if (gateway_off)
    for (int i = 0; i < gateway_off->Count; ++i) Block.Put(gateway_off->Offset + i * gateway_off->Width, gateway_off->Width, No_Gateway_Octet);
  return Result<>::Success();
}

size_t Image_Builder::Write_Par_Block(size_t pos, std::vector<uint8_t>& buffer) {
  // Must come after the last change to Block. The sum leaves out the checksum's own bytes, so
  // writing the same block twice gives the same value.
  Block.Set_Field(Block_Field::Checksum, Block.Sum());
  if (buffer.size() < pos + Par_Block_Size) buffer.resize(pos + Par_Block_Size);
  std::copy(Block.Bytes.begin(), Block.Bytes.end(), buffer.begin() + static_cast<long>(pos));
  return pos + Par_Block_Size;
}

// Low byte first throughout: four head bytes, then 81 words, 166 bytes in all. A word of 0x8005
// goes out as 05 80; from position 2048 the returned end is 2214.
size_t Image_Builder::Write_DALI_Table(size_t pos, std::vector<uint8_t>& buffer) {
  if (buffer.size() < pos + DALI_Table_Size) buffer.resize(pos + DALI_Table_Size);
  for (int i = 0; i < 4; ++i) buffer[pos++] = static_cast<uint8_t>(Table.DALI_Head >> (8 * i));
  for (uint16_t w : Table.DALI_Word) {
    buffer[pos++] = static_cast<uint8_t>(w & 0xFF);
    buffer[pos++] = static_cast<uint8_t>(w >> 8);
  }
  return pos;
}

// Builds without checking the values, so a number too large for its field is cut to fit.
Result<> Image_Builder::Build_Bin(const std::string& file_par_gen, const std::string& file_dali_access) {
  pugi::xml_document doc;
  const Result<> read = Load_Par_Gen_Xml(doc, file_par_gen);
  return Build_From(doc, read, file_dali_access);
}

// The document that is checked is the one that is built, so the file cannot change between the
// two. A refusal returns before Build_From and leaves the builder's earlier state alone.
Result<> Image_Builder::Build_Checked(const std::string& file_par_gen, const std::string& file_dali_access,
                                      Written_Files written) {
  pugi::xml_document doc;
  const Result<> read = Load_Par_Gen_Xml(doc, file_par_gen, written.Par_Gen);
  if (read.Failed()) return read;
  if (!read.Is_Missing())  // a missing file: every value its default
    if (const Result<> checked = Check_Parameters(Par_Gen_From(Xml_Root(doc), Par_Gen_Window_Defaults())); !checked.Ok())
      return Refused_In_File(file_par_gen, checked);
  return Build_From(doc, read, file_dali_access, written.DALI_Access);
}

Result<> Image_Builder::Build_From(const pugi::xml_document& par_gen, const Result<>& read,
                                   const std::string& file_dali_access, const std::string* dali_written) {
  Set_Default_Par();
  Clear_DALI_Table();
  // Stays 0 if either load fails, which makes Save_Bin refuse to write a half-built image.
  Bin_Length = 0;
  if (Result<> r = Load_DALI_Access(file_dali_access, dali_written); !r.Ok()) return r;
  if (Result<> r = Load_Par_Gen(par_gen, read); !r.Ok()) return r;
  Bin_Buffer.assign(Image_Size, 0);
  Bin_Length = Write_Par_Block(0, Bin_Buffer);
  Bin_Length = Write_DALI_Table(Bin_Length, Bin_Buffer);
  return Result<>::Success();
}

Result<> Image_Builder::Save_Bin(const std::string& dir_project) const {
  const std::string path = Bank_Bin_Path(dir_project);
  // Build_From leaves 2214 here on success and 0 on failure, so a builder that has built nothing
  // ends in a message instead of an empty file.
  if (Bin_Length != static_cast<size_t>(Image_Size))
    return Result<>::Failure(Message(Msg_Cannot_Write, {path, Message(Msg_No_Image_Built)}));
  return Atomic_Write(To_Path(path),
                      std::string_view(reinterpret_cast<const char*>(Bin_Buffer.data()), Bin_Length));
}

Result<> Check_For_Image(const std::string& file_par_gen) {
  const auto [values, read] = Read_Par_Gen(file_par_gen);
  if (read.Failed()) return read;
  if (read.Is_Missing()) return Result<>::Success();  // every value its default
  if (const Result<> checked = Check_Parameters(values); !checked.Ok()) return Refused_In_File(file_par_gen, checked);
  return Result<>::Success();
}

Result<uint32_t> Build_And_Save_Image(const std::string& file_par_gen, const std::string& file_dali_access,
                                       const std::string& dir_project, Written_Files written) {
  // The builder keeps what fits a field: a value the editor refuses must not reach the device.
  Image_Builder builder;
  if (const Result<> built = builder.Build_Checked(file_par_gen, file_dali_access, written); !built.Ok())
    return Result<uint32_t>::Failure_Of(built);
  if (const Result<> saved = builder.Save_Bin(dir_project); !saved.Ok()) return Result<uint32_t>::Failure_Of(saved);
  // Read from the block, where Write_Par_Block stored it during the build.
  return builder.Block.Field(Block_Field::Checksum);
}

Result<Saved_Image> Build_And_Save_Changed_Image(const std::string& file_par_gen, const std::string& file_dali_access,
                                                 const std::string& dir_project, Written_Files written) {
  Image_Builder builder;
  if (const Result<> built = builder.Build_Checked(file_par_gen, file_dali_access, written); !built.Ok())
    return Result<Saved_Image>::Failure_Of(built);
  // Needs no length test as in Save_Bin, since a successful build has filled the whole image. The
  // value tells whether the file was written, and goes into Saved_Image with the checksum.
  const Result<bool> changed = Atomic_Write_If_Changed(
      To_Path(Bank_Bin_Path(dir_project)),
      std::string_view(reinterpret_cast<const char*>(builder.Bin_Buffer.data()), builder.Bin_Length));
  if (!changed.Ok()) return Result<Saved_Image>::Failure_Of(changed);
  return Saved_Image{builder.Block.Field(Block_Field::Checksum), changed.Value()};
}
