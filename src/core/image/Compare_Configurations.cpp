/*
 * Lists what differs between two configurations, in two stages. The parameters and device settings
 * are compared first and listed under their elements' names. Then, if both images have the full
 * size, they are walked from start to end for bytes those values do not show. The second stage
 * looks into the first one's list, so that a difference already named there is not told again as
 * bytes.
 */
#include "core/image/Compare_Configurations.h"

#include <algorithm>
#include <cstdio>

#include "core/image/Par_Block.h"

namespace {

std::string Recall_Text(Recall_Level r) {
  return r == Recall_Level::Min_Max_Level ? DALI_Recall_Min_Max_Text
         : r == Recall_Level::Old_Value_Level ? DALI_Recall_Old_Value_Text : "";
}

}  // namespace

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
  // Named is the length of the list before the walk over the images, which appends to the same
  // list; the lookups stop there and so see only the first stage's entries.
  auto value_differs = [&out, named](const char* element_prefix) {
    for (size_t i = 0; i < named; ++i)
      if (out[i].Name.rfind(element_prefix, 0) == 0) return true;
    return false;
  };
  // A field the values above already name as different: the field of a parameter
  // that differs (Parameter_Table's Image), and the checksum, which follows from the rest.
  std::vector<const Par_Field*> differing;
  for (size_t i = 0; i < named; ++i)
    if (const int field = Find_Par_Gen_Field(out[i].Name); field >= 0) differing.push_back(Image_Field_Of(field));
  // F is null for a byte that belongs to no field; tested first, it makes such a byte count as not
  // shown, so it is compared.
  auto shown = [&differing](const Par_Field* f) {
    return f && (f->Handle == Block_Field::Checksum || std::find(differing.begin(), differing.end(), f) != differing.end());
  };
  // At moves on by the size of what was just looked at: a whole field, one byte of padding, or a
  // two-byte word past the parameter block. A size of 0 would never end the loop.
  for (int at = 0; at < Image_Size;) {
    const Par_Field* f = at < Par_Block_Size ? Par_Block_Field_At(at) : nullptr;
    const int size = f ? f->Size() : at < Par_Block_Size ? 1 : 2;
    // The four bytes in front of the device words are not part of this range, so they are compared
    // as two words of their own whatever the devices say.
    const bool table_device = at >= Par_Block_Size + 4 && at < Par_Block_Size + 4 + 2 * DALI_Devices;
    if (!shown(f) && !(table_device && value_differs("DALI_ID_DEVICE_")) &&
        !std::equal(a.Image.begin() + at, a.Image.begin() + at + size, b.Image.begin() + at)) {
      const std::string name = f ? (f->Name ? f->Name : "reserved") + std::string(" (byte ") + std::to_string(at) + ")"
                                 : "byte " + std::to_string(at);
      auto hex = [at, size](const std::vector<uint8_t>& image) {
        std::string text = "0x";
        char digits[3];
        // The last byte goes first, so a field stored as 34 12 reads 0x1234.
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
