#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/text/Result.h"
#include "core/system/Atomic_File.h"
#include "core/system/Xml_File.h"

// The communication parameter set, one text per element of ParGen.xml, in file order.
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

struct Par_Gen_Texts {
  std::array<std::string, Pg::Count> Text;
  std::string& operator[](int field) { return Text[static_cast<size_t>(field)]; }
  const std::string& operator[](int field) const { return Text[static_cast<size_t>(field)]; }
};

const char* Par_Gen_Name(int field);
// Index of the element called Name, or -1.
int Find_Par_Gen_Field(std::string_view name);

// The editor's value for a missing file or element.
Par_Gen_Texts Par_Gen_Window_Defaults();

// Reads ParGen.xml: each element's text, or its value in If_Missing (the
// editor's defaults unless given). A missing file gives every If_Missing value;
// a malformed one too, with the parser's message in the result.
Read_Of<Par_Gen_Texts> Read_Par_Gen(const std::string& file);
Read_Of<Par_Gen_Texts> Read_Par_Gen(const std::string& file, const Par_Gen_Texts& if_missing);
// The same values from a file read already (Root its root element, or none).
Par_Gen_Texts Par_Gen_From(pugi::xml_node root, const Par_Gen_Texts& if_missing);

// The file's bytes: root Par_Gen with the nineteen elements, then the version comment.
std::string Par_Gen_Xml(const Par_Gen_Texts& values);
Result<> Write_Par_Gen(const std::string& file, const Par_Gen_Texts& values, Folder_Sync sync = Folder_Sync::Now);

// The bit-rate list of the editor, by position.
constexpr const char* Baud_Rate_Items[3] = {"125K", "250K", "500K"};
// How the editor, the checks, show, set, the plans, the report and the image
// builder alike read a stored value:
// a flag (MTCPs_EN_GAT, DALI_ENABLE_DALI_2) is on for "1", off for any other text;
bool Flag_On(const std::string& text);
// the bit rate selects a list position, 0 to 2, or -1 for none;
int Baud_Rate_Index(const std::string& text);
// and it is named as the list names it ("250K"), or as it stands where it selects none.
std::string Baud_Rate_Name(const std::string& text);

// "A.B.C.D" of the four fields from First (MTCPs_IP1, MTCPs_SUB1 or MTCPs_GAT1).
std::string Dotted_Address(const Par_Gen_Texts& values, int first);

// The values as the editor shows them and its OK stores them: flags "1" or "0",
// the bit rate as the list position it selects, the output size from the DALI selection.
Par_Gen_Texts Par_Gen_As_Edited(const Par_Gen_Texts& read, int selected_dali_devices);

// What the editor shows for a configuration: ParGen.xml as edited, with the
// output size from DALI_Access.xml. Each file's reading is reported on its own.
struct Edited_Par_Gen {
  Par_Gen_Texts Values;
  Result<> Par_Gen;
  Result<> DALI_Access;
};
Edited_Par_Gen Read_Par_Gen_As_Edited(const std::string& file_par_gen, const std::string& file_dali_access);
