/*
 * Moves the parameter set between ParGen.xml and Par_Gen_Texts, with Parameter_Table giving the
 * element names, their order and the defaults. Reading keeps each text as the file has it and
 * fills gaps from a fallback set; Par_Gen_As_Edited then normalises flags and choices and derives
 * the output size. Read_Par_Gen_As_Edited joins both steps with the count of selected DALI
 * devices.
 */
#include "core/params/Par_Gen.h"

#include "core/system/Atomic_File.h"
#include "core/text/IPv4.h"
#include "core/text/Str_Util.h"
#include "core/dali/DALI_Access.h"
#include "core/program/Identity.h"

namespace {

constexpr const char* Par_Gen_Root = "Par_Gen";

}  // namespace

// The index is not checked, so a -1 from Find_Par_Gen_Field must be caught before it gets here.
const char* Par_Gen_Name(int field) { return Parameter_Of(field).Name; }

int Find_Par_Gen_Field(std::string_view name) {
  for (int i = 0; i < Pg::Count; ++i)
    if (name == Parameter_Table[i].Name) return i;
  return -1;
}

Par_Gen_Texts Par_Gen_Window_Defaults() {
  Par_Gen_Texts t;
  for (int i = 0; i < Pg::Count; ++i) t[i] = Parameter_Table[i].Editor_Default;
  return t;
}

Result<> Load_Par_Gen_Xml(pugi::xml_document& doc, const std::string& file, const std::string* written) {
  Result<> read = written ? Xml_Load_Buffer(doc, *written, Path_Text(To_Path(file))) : Xml_Load_File(doc, To_Path(file));
  if (!read.Ok()) return read;
  const pugi::xml_node root = Xml_Root(doc);
  if (std::string_view(root.name()) == Par_Gen_Root) return read;
  // One known element is enough to accept a root of another name. A root called Par_Gen is
  // accepted even when empty, and then every value is the fallback.
  for (const Parameter& p : Parameter_Table)
    if (root.child(p.Name)) return read;
  // Copied before the reset, which frees the text that root.name() points to. The emptied document
  // leaves Read_Par_Gen nothing to take values from, so it returns the fallback set along with the
  // failure.
  const std::string name = root.name();
  doc.reset();
  return Result<>::Failure(Message(Msg_Not_Par_Gen, {file, name}), Failure_Kind::Malformed);
}

Read_Of<Par_Gen_Texts> Read_Par_Gen(const std::string& file) { return Read_Par_Gen(file, Par_Gen_Window_Defaults()); }

Read_Of<Par_Gen_Texts> Read_Par_Gen(const std::string& file, const Par_Gen_Texts& if_missing) {
  pugi::xml_document doc;
  Read_Of<Par_Gen_Texts> read{if_missing, Load_Par_Gen_Xml(doc, file)};
  // Runs after a failed load too, so the caller has a full set of values whatever the result says.
  read.Value = Par_Gen_From(Xml_Root(doc), if_missing);
  return read;
}

Par_Gen_Texts Par_Gen_From(pugi::xml_node root, const Par_Gen_Texts& if_missing) {
  Par_Gen_Texts values = if_missing;
  for (int i = 0; i < Pg::Count; ++i) values[i] = Xml_Child_Text_Or(root, Parameter_Table[i].Name, values[i]);
  return values;
}

std::string Par_Gen_Xml(const Par_Gen_Texts& values) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child(Par_Gen_Root);
  for (int i = 0; i < Pg::Count; ++i) Xml_Add_Text(root, Parameter_Table[i].Name, values[i]);
  // Appended to the document and not to the root, so the comment follows the closing tag of
  // Par_Gen.
  doc.append_child(pugi::node_comment).set_value((std::string("SW_VERSION = ") + Version_SW).c_str());
  return Xml_Serialize(doc);
}

Result<> Write_Par_Gen(const std::string& file, const Par_Gen_Texts& values, Folder_Sync sync, std::string* written) {
  std::string bytes = Par_Gen_Xml(values);
  Result<> saved = Atomic_Write(To_Path(file), bytes, sync);
  // Filled only once the file is saved; after a failure the caller's string keeps its former
  // content.
  if (written && saved.Ok()) *written = std::move(bytes);
  return saved;
}

int Baud_Rate_Index(const std::string& text) {
  return List_Position(text, static_cast<int>(std::size(Baud_Rate_Items)));
}

void Set_Output_Size(Par_Gen_Texts& values, int selected_dali_devices) {
  for (const Parameter& p : Parameter_Table)
    if (p.Image.Rule == Image_Rule::Output_Size) values[p.Field] = std::to_string(DALI_Output_Size(selected_dali_devices));
}

Par_Gen_Texts Par_Gen_As_Edited(const Par_Gen_Texts& read, int selected_dali_devices) {
  Par_Gen_Texts t = read;
  for (const Parameter& p : Parameter_Table) {
    // Each value is taken from read, never from the copy being changed. A choice text that selects
    // no item becomes "-1", which Check_Parameters refuses.
    if (p.Shape == Par_Shape::Flag) t[p.Field] = Flag_Text(Flag_On(read[p.Field]));
    if (p.Shape == Par_Shape::Choice) t[p.Field] = std::to_string(List_Position(read[p.Field], p.Item_Count));
  }
  // Replaces whatever output size the file held, so the stored size cannot disagree with the
  // selection.
  Set_Output_Size(t, selected_dali_devices);
  return t;
}

Edited_Par_Gen Read_Par_Gen_As_Edited(const std::string& file_par_gen, const std::string& file_dali_access) {
  auto [read, par_gen] = Read_Par_Gen(file_par_gen);
  // Read whether or not ParGen.xml could be; the values are built either way, and the two results
  // stay separate.
  auto [count, dali] = Count_DALI_Selected(file_dali_access);
  return {Par_Gen_As_Edited(read, count), std::move(par_gen), std::move(dali)};
}
