#include "core/program/Settings.h"

#include "core/system/Atomic_File.h"
#include "core/system/Xml_File.h"
#include "core/text/Str_Util.h"

namespace {

// The settings file's values: each in its group element, one level below the
// root, in the order the file lists them. The reader and the writer both go by
// this table.
struct Text_Setting {
  const char* Group;
  const char* Name;
  std::string Comon_State::*Value;
  const char* If_Missing;
};
const Text_Setting Text_Settings[] = {
    {"lastproj", "projectname", &Comon_State::Name_Project, ""},
    {"lastipadd", "ipaddress", &Comon_State::Last_IP_Address, Default_IP_Address},
    {"lastlang", "language", &Comon_State::Language, Default_Language},
    {"lastsite", "columns", &Comon_State::Site_Columns, ""},
    {"lastsite", "size", &Comon_State::Site_Size, ""},
    {"lastsite", "site", &Comon_State::Report_Site, ""},
    {"lastsite", "engineer", &Comon_State::Report_Engineer, ""},
};

// Flags, "1" for on and "0" for off; off where missing.
struct Flag_Setting {
  const char* Group;
  const char* Name;
  bool Comon_State::*Value;
};
const Flag_Setting Flag_Settings[] = {
    {"lastinternet", "enable_internet", &Comon_State::En_Internet},
    {"lastinternet", "enable_update", &Comon_State::En_Update},
    {"lastinternet", "enable_jump_field_tables", &Comon_State::En_Jump_Field},
    {"lastinternet", "Double_Click_Auto_Size", &Comon_State::En_Auto_Size},
};

// Value inside its group element.
std::string Group_Value(pugi::xml_node root, const char* group, const char* name, const std::string& def) {
  if (root.type() != pugi::node_element) return def;
  return Xml_Child_Text_Or(root.child(group), name, def);
}

// The group element of the file being written, made where it is not yet there.
pugi::xml_node Group_Of(pugi::xml_node root, const char* group) {
  const pugi::xml_node there = root.child(group);
  return there ? there : root.append_child(group);
}

}  // namespace

std::string Settings_File(const Comon_State& st) { return Join_Path(st.Dir_Exe, Settings_File_Name); }

Result<> Read_Settings(Comon_State& st, const std::string& file) {
  pugi::xml_document doc;
  // Missing and unreadable files both leave the root empty, so every value takes its default.
  const Result<> read = Xml_Load_File(doc, To_Path(file));
  st.Keep_Settings_Backup = read.Failed();
  const pugi::xml_node root = Xml_Root(doc);
  for (const Text_Setting& s : Text_Settings) st.*s.Value = Group_Value(root, s.Group, s.Name, s.If_Missing);
  for (const Flag_Setting& s : Flag_Settings) st.*s.Value = Flag_On(Group_Value(root, s.Group, s.Name, "0"));
  return read;
}

std::string Settings_Backup_File(const std::string& file) { return file + ".bak"; }

std::string Settings_Xml(const Comon_State& st) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Conf_Settings");
  for (const Text_Setting& s : Text_Settings) Xml_Add_Text(Group_Of(root, s.Group), s.Name, st.*s.Value);
  for (const Flag_Setting& s : Flag_Settings) Xml_Add_Text(Group_Of(root, s.Group), s.Name, Flag_Text(st.*s.Value));
  return Xml_Serialize(doc);
}

Result<> Write_Settings(Comon_State& st, const std::string& file) {
  if (st.Keep_Settings_Backup) {
    // What the user had is not ours to destroy: it moves aside first.
    std::error_code ec;
    const std::string backup = Settings_Backup_File(file);
    std::filesystem::remove(To_Path(backup), ec);
    std::filesystem::rename(To_Path(file), To_Path(backup), ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
      return Result<>::Failure(Message(Msg_Cannot_Write, {backup, ec.message()}));
    st.Keep_Settings_Backup = false;
  }
  return Atomic_Write(To_Path(file), Settings_Xml(st));
}
