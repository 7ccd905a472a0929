#pragma once

#include <array>
#include <string>

#include "core/text/Result.h"
#include "core/system/Atomic_File.h"
#include "core/system/Xml_File.h"
#include "core/text/Entries.h"

constexpr int DALI_Devices = 64;
constexpr int Max_Selected_Devices = 56;
constexpr int DNet_NB_In = 132;
constexpr int DALI_Record_Size = 8;

// Selected flag per short address 0 to 63.
using DALI_Selection = std::array<bool, DALI_Devices>;

enum class Recall_Level { None, Min_Max_Level, Old_Value_Level };

struct DALI_Device_Settings {
  bool Selected = false;
  bool Start_Break = false;  // dimming mode
  bool Min_Max = false;
  Recall_Level Recall = Recall_Level::None;
};
using DALI_Settings = std::array<DALI_Device_Settings, DALI_Devices>;

// The selection element of device N ("DALI_ID_DEVICE_" + N).
std::string DALI_Element_Name(int n);

// Reads which devices are selected (exactly "1"). A missing file selects none;
// a malformed one too, with the parser's message in the result.
Read_Of<DALI_Selection> Read_DALI_Selection(const std::string& file);

// DALI_ID_DEVICE_n_DIMMING_MODE, _MIN_MAN_VALUE or _RECALL_LEVEL for n in 0..63.
bool Is_DALI_Option_Element(const std::string& name);

// The file's bytes: root DALI_Access with 64 "1"/"0" elements, then copies of the
// device option elements among Options_From's children (in their order), then
// the version comment.
std::string DALI_Access_Xml(const DALI_Selection& selection, pugi::xml_node options_from = {});
// Writes the selection and keeps the device options the file held (a file that
// cannot be read keeps none); Written, where given, receives the bytes the file
// now holds. Fresh: the file is known not to be there (its folder was just made).
Result<> Write_DALI_Selection(const std::string& file, const DALI_Selection& selection,
                              Folder_Sync sync = Folder_Sync::Now, std::string* written = nullptr, bool fresh = false);

// The texts of the device options in DALI_Access.xml.
extern const char* const DALI_Start_Break_Text;
extern const char* const DALI_Recall_Min_Max_Text;
extern const char* const DALI_Recall_Old_Value_Text;

// The file's bytes for a selection with every device's options: the 64
// selection elements, then each device's option elements that are set.
std::string DALI_Settings_Xml(const DALI_Settings& settings);
Result<> Write_DALI_Settings(const std::string& file, const DALI_Settings& settings);

// Which devices the settings select.
DALI_Selection Selection_Of(const DALI_Settings& settings);

// Reads the selection and the three optional properties of every device.
// Written, where given, holds the file's bytes as this process has just written them.
Read_Of<DALI_Settings> Read_DALI_Settings(const std::string& file, const std::string* written = nullptr);

// Counts the selected devices (DALI_ID_DEVICE_0 to 63 reading exactly "1").
Read_Of<int> Count_DALI_Selected(const std::string& file);

// "0-3,10,63": the selected short addresses with runs joined ("" when none),
// the items parted by Separator (a blank where spreadsheets must keep the text).
std::string Format_Selection(const DALI_Selection& selection, char separator = ',');
// Reads "all", "none" or a list such as "0-3,10,63" or "0-3 10 63" (items
// parted by commas or blanks); false for anything else.
bool Parse_Selection(const std::string& list_text, DALI_Selection& out);

int Count_Selected(const DALI_Selection& selection);
// Bytes of DeviceNet output data: 8 per selected device.
int DALI_Output_Size(int selected);

