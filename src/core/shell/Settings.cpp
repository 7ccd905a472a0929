/*
 * Moves the remembered values between Comon_State and an XML file with one level of group
 * elements. Read_Settings and Settings_Xml each spell out the group and element names, so a new or
 * renamed value must change in both. Keep_Settings_Backup ties reading to writing: a failed read
 * sets it, and the next Write_Settings then moves the old file aside before it saves.
 */
#include "core/shell/Settings.h"

#include "core/common/Atomic_File.h"
#include "core/common/Xml_File.h"

namespace {

// Value inside its group element, one level below the root.
std::string Group_Value(pugi::xml_node root, const char* group, const char* name, const std::string& def) {
  if (root.type() != pugi::node_element) return def;
  return Xml_Child_Text_Or(root.child(group), name, def);
}

// Only the exact text "1" is on; a missing element or a text such as "true" is off.
bool Group_Flag(pugi::xml_node root, const char* group, const char* name) {
  return Group_Value(root, group, name, "0") == "1";
}

const char* Flag_Text(bool on) { return on ? "1" : "0"; }

}  // namespace

std::string Settings_File(const Comon_State& st) { return Join_Path(st.Dir_Exe, Settings_File_Name); }

Result<> Read_Settings(Comon_State& st, const std::string& file) {
  pugi::xml_document doc;
  // Missing and unreadable files both leave the root empty, so every value takes its default.
  const Result<> read = Xml_Load_File(doc, To_Path(file));
  // Assigned on each read, so a later good read also clears a mark left by a failed one.
  st.Keep_Settings_Backup = read.Failed();
  const pugi::xml_node root = Xml_Root(doc);
  st.Name_Project = Group_Value(root, "lastproj", "projectname", "");
  st.Last_IP_Address = Group_Value(root, "lastipadd", "ipaddress", Default_IP_Address);
  st.Language = Group_Value(root, "lastlang", "language", "English");
  st.En_Internet = Group_Flag(root, "lastinternet", "enable_internet");
  st.En_Update = Group_Flag(root, "lastinternet", "enable_update");
  st.En_Jump_Field = Group_Flag(root, "lastinternet", "enable_jump_field_tables");
  st.En_Auto_Size = Group_Flag(root, "lastinternet", "Double_Click_Auto_Size");
  return read;
}

std::string Settings_Backup_File(const std::string& file) { return file + ".bak"; }

std::string Settings_Xml(const Comon_State& st) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("Conf_Settings");
  Xml_Add_Text(root.append_child("lastproj"), "projectname", st.Name_Project);
  Xml_Add_Text(root.append_child("lastipadd"), "ipaddress", st.Last_IP_Address);
  Xml_Add_Text(root.append_child("lastlang"), "language", st.Language);
  // The four options share this one node. Appending the group once per option would make several
  // lastinternet elements, and the reader's root.child finds only the first.
  pugi::xml_node options = root.append_child("lastinternet");
  Xml_Add_Text(options, "enable_internet", Flag_Text(st.En_Internet));
  Xml_Add_Text(options, "enable_update", Flag_Text(st.En_Update));
  Xml_Add_Text(options, "enable_jump_field_tables", Flag_Text(st.En_Jump_Field));
  Xml_Add_Text(options, "Double_Click_Auto_Size", Flag_Text(st.En_Auto_Size));
  return Xml_Serialize(doc);
}

Result<> Write_Settings(Comon_State& st, const std::string& file) {
  if (st.Keep_Settings_Backup) {
    // What the user had is not ours to destroy: it moves aside first.
    std::error_code ec;
    const std::string backup = Settings_Backup_File(file);
    // The rename below sets ec anew, so a missing older backup does not count as an error.
    std::filesystem::remove(To_Path(backup), ec);
    std::filesystem::rename(To_Path(file), To_Path(backup), ec);
    // A settings file that is not there leaves nothing to keep, and the save goes on. Another
    // error stops before the write with the flag still set, so the next save tries the move again.
    if (ec && ec != std::errc::no_such_file_or_directory)
      return Result<>::Failure(Message(Msg_Cannot_Write, {backup, ec.message()}));
    // Left set, the flag would make the next save replace the backup with the file written now.
    st.Keep_Settings_Backup = false;
  }
  return Atomic_Write(To_Path(file), Settings_Xml(st));
}
