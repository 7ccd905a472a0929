#include "core/params/Par_Gen.h"

#include "core/system/Atomic_File.h"
#include "core/text/IPv4.h"
#include "core/text/Str_Util.h"
#include "core/dali/DALI_Access.h"
#include "core/program/Identity.h"

namespace {

struct Element {
  const char* Name;
  const char* Window_Default;
};

const Element Elements[Pg::Count] = {
    {"MTCPs_IP1", "192"},       {"MTCPs_IP2", "168"},        {"MTCPs_IP3", "0"},          {"MTCPs_IP4", "10"},
    {"MTCPs_SUB1", "255"},      {"MTCPs_SUB2", "255"},       {"MTCPs_SUB3", "255"},       {"MTCPs_SUB4", "0"},
    {"MTCPs_EN_GAT", "0"},      {"MTCPs_GAT1", "192"},       {"MTCPs_GAT2", "168"},       {"MTCPs_GAT3", "0"},
    {"MTCPs_GAT4", "1"},        {"DNETS_ID_DEV", "10"},      {"DNETS_BAUDRATE", "2"},     {"DNETS_NB_IN", "132"},
    {"DNETS_NB_OUT", "0"},      {"DALI_CONSOLE_PORT", "10001"}, {"DALI_ENABLE_DALI_2", "0"},
};

}  // namespace

const char* Par_Gen_Name(int field) { return Elements[field].Name; }

int Find_Par_Gen_Field(std::string_view name) {
  for (int i = 0; i < Pg::Count; ++i)
    if (name == Elements[i].Name) return i;
  return -1;
}

Par_Gen_Texts Par_Gen_Window_Defaults() {
  Par_Gen_Texts t;
  for (int i = 0; i < Pg::Count; ++i) t[i] = Elements[i].Window_Default;
  return t;
}

Read_Of<Par_Gen_Texts> Read_Par_Gen(const std::string& file) { return Read_Par_Gen(file, Par_Gen_Window_Defaults()); }

Read_Of<Par_Gen_Texts> Read_Par_Gen(const std::string& file, const Par_Gen_Texts& if_missing) {
  pugi::xml_document doc;
  Read_Of<Par_Gen_Texts> read{if_missing, Xml_Load_File(doc, To_Path(file))};
  read.Value = Par_Gen_From(Xml_Root(doc), if_missing);
  return read;
}

Par_Gen_Texts Par_Gen_From(pugi::xml_node root, const Par_Gen_Texts& if_missing) {
  Par_Gen_Texts values = if_missing;
  for (int i = 0; i < Pg::Count; ++i) values[i] = Xml_Child_Text_Or(root, Elements[i].Name, values[i]);
  return values;
}

std::string Par_Gen_Xml(const Par_Gen_Texts& values) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Par_Gen");
  for (int i = 0; i < Pg::Count; ++i) Xml_Add_Text(root, Elements[i].Name, values[i]);
  doc.append_child(pugi::node_comment).set_value((std::string("SW_VERSION = ") + Version_SW).c_str());
  return Xml_Serialize(doc);
}

Result<> Write_Par_Gen(const std::string& file, const Par_Gen_Texts& values, Folder_Sync sync) {
  return Atomic_Write(To_Path(file), Par_Gen_Xml(values), sync);
}

bool Flag_On(const std::string& text) { return text == "1"; }

int Baud_Rate_Index(const std::string& text) {
  const int32_t index = Str_To_Int_Def(text, 2);
  return index >= 0 && index <= 2 ? index : -1;
}

std::string Baud_Rate_Name(const std::string& text) {
  const int index = Baud_Rate_Index(text);
  return index >= 0 ? Baud_Rate_Items[index] : text;
}

Par_Gen_Texts Par_Gen_As_Edited(const Par_Gen_Texts& read, int selected_dali_devices) {
  Par_Gen_Texts t = read;
  t[Pg::MTCPs_EN_GAT] = Flag_On(read[Pg::MTCPs_EN_GAT]) ? "1" : "0";
  t[Pg::DALI_ENABLE_DALI_2] = Flag_On(read[Pg::DALI_ENABLE_DALI_2]) ? "1" : "0";
  t[Pg::DNETS_BAUDRATE] = std::to_string(Baud_Rate_Index(read[Pg::DNETS_BAUDRATE]));
  t[Pg::DNETS_NB_OUT] = std::to_string(DALI_Output_Size(selected_dali_devices));
  return t;
}

std::string Dotted_Address(const Par_Gen_Texts& v, int first) {
  return Join_Dotted(&v[first]);
}

Edited_Par_Gen Read_Par_Gen_As_Edited(const std::string& file_par_gen, const std::string& file_dali_access) {
  auto [read, par_gen] = Read_Par_Gen(file_par_gen);
  auto [count, dali] = Count_DALI_Selected(file_dali_access);
  return {Par_Gen_As_Edited(read, count), std::move(par_gen), std::move(dali)};
}
