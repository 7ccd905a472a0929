#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/dali/DALI_Access.h"
#include "core/program/Identity.h"
#include "core/text/Entries.h"

// The communication parameter set, one element of ParGen.xml each, in file order.
namespace Pg {
enum Field : int {
  MTCPs_IP1, MTCPs_IP2, MTCPs_IP3, MTCPs_IP4,
  MTCPs_SUB1, MTCPs_SUB2, MTCPs_SUB3, MTCPs_SUB4,
  MTCPs_EN_GAT,
  MTCPs_GAT1, MTCPs_GAT2, MTCPs_GAT3, MTCPs_GAT4,
  DNETS_ID_DEV, DNETS_BAUDRATE, DNETS_NB_IN, DNETS_NB_OUT,
  DALI_CONSOLE_PORT, DALI_ENABLE_DALI_2,
  Count
};
}  // namespace Pg

// What a field holds, and so how a person gives and reads it.
enum class Par_Shape {
  Octet,   // one of the four numbers of a dotted address (Part 0 to 3); the column shows them joined
  Number,  // an integer text, stored as typed
  Flag,    // "1" or "0" (Flag_On, Is_Stored_Flag)
  Choice,  // a position of the list Items, stored as its number; typed and shown by its item's name
};

// How the image builder takes a field from ParGen.xml, and the import gives it back.
enum class Image_Rule {
  Integer,      // the text as an integer, kept to the width of the image's field; If_Missing for
                // a missing element or a text that is no integer
  Gateway,      // the image's own rule for the gateway flag: only a missing element or "0" is off,
                // and off puts No_Gateway_Octet in the gateway's four octets (Image_Field). An
                // image for the device passes the checks first, which take "0" and "1" alone, so
                // for such an image this reads as Flag_On does; an image of a file the checks
                // refuse (diff, inspect) keeps what the device would make of it.
  Bit_Rate,     // a position of the list (If_Missing for a missing element) gives its rate; a
                // text that selects none gives the last
  Option_Bit,   // on (Flag_On) sets Bit in the image's field
  Input_Size,   // not read: the device's fixed input size, DNet_NB_In
  Output_Size,  // not read: from the DALI selection, DALI_Output_Size
};

// The columns of a site's sheet that hold parameters, in the sheet's order. The
// sheet's other columns (Name, DALI, Rename_To) are the plan's own.
enum class Sheet_Column { None, IP, Mask, Gateway, Node, Baudrate, Console_Port, DALI2, Count };
constexpr int Sheet_Parameter_Columns = static_cast<int>(Sheet_Column::Count) - 1;

struct Sheet_Column_Info {
  const char* Name;         // as the header names it
  int Not_Address_Entry;    // for a column of octets: the refusal of a cell that is no dotted address
};
inline constexpr Sheet_Column_Info Sheet_Column_Table[static_cast<int>(Sheet_Column::Count)] = {
    {"", 0},
    {"IP", Msg_Plan_Not_Address},
    {"Mask", Msg_Plan_Not_Mask},
    {"Gateway", Msg_Plan_Not_Gateway},
    {"Node", 0},
    {"Baudrate", 0},
    {"Console_Port", 0},
    {"DALI2", 0},
};
constexpr const char* Sheet_Column_Name(Sheet_Column c) { return Sheet_Column_Table[static_cast<int>(c)].Name; }

// The bit-rate list of the editor, by position.
inline constexpr const char* Baud_Rate_Items[3] = {"125K", "250K", "500K"};

// One row per field of ParGen.xml: everything the program does with it.
struct Parameter {
  Pg::Field Field;
  const char* Name;            // the element of ParGen.xml, and ELEMENT in show, set, copy and --json
  const char* Editor_Default;  // the editor's value for a missing file or element
  Par_Shape Shape;
  int Part = 0;                // an octet's place in its address (0 to 3)
  const char* const* Items = nullptr;  // a choice's list
  int Item_Count = 0;
  struct Image_Place {
    const char* Field;         // the image's field, by its name in the block's layout (Par_Block_Fields)
    int Element;               // which of its values
    Image_Rule Rule;
    int32_t If_Missing;        // Integer and Bit_Rate: the value for a missing element
    uint32_t Bit;              // Option_Bit: the bit it sets
  } Image;
  // The check every value passes before it is stored or built (Check_Parameters).
  // Flags and choices are checked by their shape, with entries Msg_Flag_Takes_0_Or_1
  // and Msg_Baud_Rate_Names; a range, where Has_Range, runs at its Step in the
  // editor's order and is refused with Range_Entry.
  struct Range_Check {
    bool Has_Range;
    int Low, High;
    int Except;                // a value inside the range that is refused all the same, or -1
    int Range_Entry;
    int Step;                  // ranges are checked in ascending step
    int Only_When_On;          // a flag field that must be on for the range to be checked, or -1
  } Check;
  bool Settable;               // set, copy and the sheet may give it (not the sizes that follow from the device and the selection)
  Sheet_Column Column;         // the sheet's column that shows it, or None
  int Record_Label;            // the catalogue entry of its row in the commissioning record
};

namespace Par_Rows {
constexpr Parameter::Range_Check No_Range{false, 0, 0, -1, 0, 0, -1};
constexpr Parameter::Range_Check Byte(int entry, int step, int only_when_on = -1) {
  return {true, 0, 255, -1, entry, step, only_when_on};
}
constexpr Parameter Octet(Pg::Field f, const char* name, const char* editor_default, int part, const char* image_field,
                          int32_t if_missing, Parameter::Range_Check check, Sheet_Column column, int label) {
  return {f, name, editor_default, Par_Shape::Octet, part, nullptr, 0,
          {image_field, part, Image_Rule::Integer, if_missing, 0}, check, true, column, label};
}
}  // namespace Par_Rows

// clang-format off
inline constexpr Parameter Parameter_Table[Pg::Count] = {
    Par_Rows::Octet(Pg::MTCPs_IP1, "MTCPs_IP1", "192", 0, "MTCPs_IP", 192, Par_Rows::Byte(Msg_IP_Byte_Range + 0, 1), Sheet_Column::IP, Msg_Report_IP),
    Par_Rows::Octet(Pg::MTCPs_IP2, "MTCPs_IP2", "168", 1, "MTCPs_IP", 168, Par_Rows::Byte(Msg_IP_Byte_Range + 1, 2), Sheet_Column::IP, Msg_Report_IP),
    Par_Rows::Octet(Pg::MTCPs_IP3, "MTCPs_IP3", "0", 2, "MTCPs_IP", 0, Par_Rows::Byte(Msg_IP_Byte_Range + 2, 3), Sheet_Column::IP, Msg_Report_IP),
    Par_Rows::Octet(Pg::MTCPs_IP4, "MTCPs_IP4", "10", 3, "MTCPs_IP", 5, Par_Rows::Byte(Msg_IP_Byte_Range + 3, 4), Sheet_Column::IP, Msg_Report_IP),
    Par_Rows::Octet(Pg::MTCPs_SUB1, "MTCPs_SUB1", "255", 0, "MTCPs_SUB", 255, Par_Rows::Byte(Msg_Mask_Byte_Range + 0, 5), Sheet_Column::Mask, Msg_Report_Mask),
    Par_Rows::Octet(Pg::MTCPs_SUB2, "MTCPs_SUB2", "255", 1, "MTCPs_SUB", 255, Par_Rows::Byte(Msg_Mask_Byte_Range + 1, 6), Sheet_Column::Mask, Msg_Report_Mask),
    Par_Rows::Octet(Pg::MTCPs_SUB3, "MTCPs_SUB3", "255", 2, "MTCPs_SUB", 255, Par_Rows::Byte(Msg_Mask_Byte_Range + 2, 7), Sheet_Column::Mask, Msg_Report_Mask),
    Par_Rows::Octet(Pg::MTCPs_SUB4, "MTCPs_SUB4", "0", 3, "MTCPs_SUB", 0, Par_Rows::Byte(Msg_Mask_Byte_Range + 3, 8), Sheet_Column::Mask, Msg_Report_Mask),
    {Pg::MTCPs_EN_GAT, "MTCPs_EN_GAT", "0", Par_Shape::Flag, 0, nullptr, 0,
     {"MTCPs_GAT", 0, Image_Rule::Gateway, 0, 0}, Par_Rows::No_Range, true, Sheet_Column::Gateway, Msg_Report_Gateway},
    Par_Rows::Octet(Pg::MTCPs_GAT1, "MTCPs_GAT1", "192", 0, "MTCPs_GAT", 192, Par_Rows::Byte(Msg_Gateway_Byte_Range + 0, 9, Pg::MTCPs_EN_GAT), Sheet_Column::Gateway, Msg_Report_Gateway),
    Par_Rows::Octet(Pg::MTCPs_GAT2, "MTCPs_GAT2", "168", 1, "MTCPs_GAT", 168, Par_Rows::Byte(Msg_Gateway_Byte_Range + 1, 10, Pg::MTCPs_EN_GAT), Sheet_Column::Gateway, Msg_Report_Gateway),
    Par_Rows::Octet(Pg::MTCPs_GAT3, "MTCPs_GAT3", "0", 2, "MTCPs_GAT", 0, Par_Rows::Byte(Msg_Gateway_Byte_Range + 2, 11, Pg::MTCPs_EN_GAT), Sheet_Column::Gateway, Msg_Report_Gateway),
    Par_Rows::Octet(Pg::MTCPs_GAT4, "MTCPs_GAT4", "1", 3, "MTCPs_GAT", 1, Par_Rows::Byte(Msg_Gateway_Byte_Range + 3, 12, Pg::MTCPs_EN_GAT), Sheet_Column::Gateway, Msg_Report_Gateway),
    {Pg::DNETS_ID_DEV, "DNETS_ID_DEV", "10", Par_Shape::Number, 0, nullptr, 0,
     {"DNetS_ID_Dev", 0, Image_Rule::Integer, 10, 0}, {true, 0, 63, -1, Msg_DeviceNet_ID_Range, 14, -1}, true, Sheet_Column::Node, Msg_Report_Node},
    {Pg::DNETS_BAUDRATE, "DNETS_BAUDRATE", "2", Par_Shape::Choice, 0, Baud_Rate_Items, 3,
     {"DNetS_Baud_Rate", 0, Image_Rule::Bit_Rate, 2, 0}, Par_Rows::No_Range, true, Sheet_Column::Baudrate, Msg_Report_Baud},
    {Pg::DNETS_NB_IN, "DNETS_NB_IN", "132", Par_Shape::Number, 0, nullptr, 0,
     {"DNetS_NB_In", 0, Image_Rule::Input_Size, DNet_NB_In, 0}, Par_Rows::No_Range, false, Sheet_Column::None, Msg_Report_In},
    {Pg::DNETS_NB_OUT, "DNETS_NB_OUT", "0", Par_Shape::Number, 0, nullptr, 0,
     {"DNetS_NB_Out", 0, Image_Rule::Output_Size, 0, 0}, Par_Rows::No_Range, false, Sheet_Column::None, Msg_Report_Out},
    {Pg::DALI_CONSOLE_PORT, "DALI_CONSOLE_PORT", "10001", Par_Shape::Number, 0, nullptr, 0,
     {"DALI_Console_Port", 0, Image_Rule::Integer, 10001, 0},
     {true, 0, 65535, Device_Application_Port, Msg_Console_Port_Range, 13, -1}, true, Sheet_Column::Console_Port, Msg_Report_Port},
    {Pg::DALI_ENABLE_DALI_2, "DALI_ENABLE_DALI_2", "0", Par_Shape::Flag, 0, nullptr, 0,
     {"DALI_Options", 0, Image_Rule::Option_Bit, 0, 0x00020000}, Par_Rows::No_Range, true, Sheet_Column::DALI2, Msg_Report_DALI2},
};
// clang-format on

// Every field has its row, at its own place: a field added to Pg::Field without
// a row stops the build here.
constexpr bool Parameter_Rows_In_Order() {
  for (int i = 0; i < Pg::Count; ++i)
    if (Parameter_Table[i].Field != i || Parameter_Table[i].Name == nullptr) return false;
  return true;
}
static_assert(sizeof Parameter_Table / sizeof Parameter_Table[0] == Pg::Count, "one row per field");
static_assert(Parameter_Rows_In_Order(), "each field's row at its own place, with a name");

inline const Parameter& Parameter_Of(int field) { return Parameter_Table[field]; }
