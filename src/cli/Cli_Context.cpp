#include "cli/Cli_Context.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/Exit_Status.h"
#include "core/system/Atomic_File.h"
#include "core/system/File_Read.h"
#include "core/system/Paths.h"
#include "core/text/Str_Util.h"
#include "core/fleet/Plan.h"
#include "core/image/Image_Builder.h"
#include "core/lang/Message_Text.h"
#include "core/params/Check_Parameters.h"
#include "core/program/Data_Folder.h"
#include "core/program/Settings.h"
#include "core/program/Startup.h"

Cli_Context::~Cli_Context() {
  if (Folder_Open_) Use_Message_Catalogue(nullptr);
}

void Cli_Context::Open_Folder(const std::string& root, const std::string& dir_program, bool installed, bool writes) {
  St.Installed = installed;
  std::vector<Folder_Problem> folders;
  if (writes) folders = Init_Folders(St, root, dir_program);
  else Set_Folder_Paths(St, root, dir_program);
  // The tool never writes the settings, so nothing of them is lost: say so and go on.
  const std::vector<Message> files = Read_Settings_And_Language(St, false);
  Use_Message_Catalogue(&St.SL_Lang);
  Folder_Open_ = true;
  for (const Folder_Problem& p : folders) std::cerr << Text_Of(Message(Msg_Warning_Line, {Folder_Problem_Message(p)})) << "\n";
  for (const Message& problem : files) std::cerr << Text_Of(Message(Msg_Warning_Line, {problem})) << "\n";
}

void Cli_Context::Use_Language(const std::string& root, const std::string& dir_program, bool installed) {
  St.Installed = installed;
  Set_Folder_Paths(St, root, dir_program);
  (void)Read_Settings_And_Language(St, false);
  Use_Message_Catalogue(&St.SL_Lang);
  Folder_Open_ = true;
}

int Cli_Context::Refuse(int entry) const {
  std::cerr << Message_Text(entry) << "\n";
  return Exit_Refused;
}

bool Cli_Context::Open(const std::string& name) {
  if (!Configuration_Exists(St, name)) return false;
  Open_Configuration(St, name);
  return true;
}

int Cli_Context::Lock(const std::string& name) {
  const Result<> locked = Lock_Configuration(St, name, Held, Lock_Wait);
  return locked.Ok() ? Exit_Done : Failure_Exit(locked);
}

Progress_Line::Progress_Line(bool forced, int entry) : Entry_(entry) {
#ifdef _WIN32
  Terminal_ = _isatty(_fileno(stderr)) != 0;
#else
  Terminal_ = ::isatty(2) != 0;
#endif
  On_ = Terminal_ || forced;
}

Progress_Line::~Progress_Line() { Clear(); }

void Progress_Line::Clear() {
  if (Terminal_ && Shown_) std::cerr << "\r\033[K" << std::flush;
  Shown_ = false;
}

void Progress_Line::operator()(size_t done, size_t total) {
  if (!On_) return;
  const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
  if (now - Last_Ms_ < 250 && done < total) return;  // a few times a second, and the end
  Last_Ms_ = now;
  const std::string text = Message_Text(Entry_, {std::to_string(done), std::to_string(total)});
  if (Terminal_)
    std::cerr << "\r" << text << "\033[K" << std::flush;
  else
    std::cerr << text << "\n" << std::flush;
  Shown_ = true;
}

std::string Printable_Value(const std::string& value) {
  std::string doubled;
  for (const char c : value) {
    if (c == '\\') doubled += '\\';
    doubled += c;
  }
  return Printable(doubled);
}

int Usage_Error(const std::string& message) {
  std::cerr << message << "\n";
  return Exit_Usage;
}

Result<std::string> Read_Named(const std::string& file, size_t limit) {
  Result<std::string> read = Read_Bounded_File(To_Path(file), limit);
  if (read.Is_Missing())
    return Result<std::string>::Failure(Message(Msg_Cannot_Read, {file, Message(Msg_File_Does_Not_Exist)}),
                                        Failure_Kind::Read_Error);
  return read;
}

int Read_Named_File(const std::string& file, size_t limit, std::string& bytes) {
  Result<std::string> read = Read_Named(file, limit);
  if (!read.Ok()) return Failure_Exit(read);
  bytes = std::move(read.Value());
  return Exit_Done;
}

Result<Image_Configuration> Read_Image_File(const std::string& file) {
  const Result<std::string> read = Read_Named(file, Image_File_Limit);
  if (!read.Ok()) return Result<Image_Configuration>::Failure_Of(read);
  const std::string& bytes = read.Value();
  Result<Image_Configuration> decoded = Configuration_From_Image(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (!decoded.Ok())
    return Result<Image_Configuration>::Failure(Message::Joined("%1: %2", {file, decoded.Why()}), Failure_Kind::Refused);
  return decoded;
}

int Create_Or_Refuse(Cli_Context& c, const std::string& name) {
  const Result<> created = Create_Project(c.St, name);
  return created.Ok() ? Exit_Done : Failure_Exit(created);
}

int Open_Stated(Cli_Context& c, const std::string& name, Stated_Par_Gen& stated) {
  if (!c.Open(name)) {
    const std::string said = name + ": " + Text_Of(No_Configuration(c.St, name));
    if (c.Json) Print_Json({{"error", said}});
    std::cerr << said << "\n";
    return Exit_Refused;
  }
  stated = Read_Stated_Par_Gen(c.St.File_ParGen, c.St.File_DALI_Access);
  if (stated.Status.Failed()) return Failure_Exit(stated.Status);
  return Exit_Done;
}

int Failure_Exit(const Outcome& failed) {
  std::cerr << Text_Of(failed) << "\n";
  return Exit_Status_Of(failed);
}

void Say_Warnings(const std::vector<Parameter_Warning>& warnings) {
  for (const Parameter_Warning& w : warnings) std::cerr << Message_Text(Msg_Warning_Line, {Text_Of(w.Text)}) << "\n";
}

Json_Value Json_Warnings(const std::vector<Parameter_Warning>& warnings) {
  Json_Value list = Json_Value::array();
  for (const Parameter_Warning& w : warnings) list.push_back({{"field", Par_Gen_Name(w.Field)}, {"text", Text_Of(w.Text)}});
  return list;
}

int Write_Output(const std::string& out_file, const std::string& text) {
  if (out_file.empty()) {
    std::cout << text;
    return Exit_Done;
  }
  const Result<> saved = Atomic_Write(To_Path(out_file), text);
  if (!saved.Ok()) return Failure_Exit(saved);
  std::cout << out_file << "\n";
  return Exit_Done;
}

Json_Value Json_Parameters(const Par_Gen_Texts& values) {
  Json_Value out = Json_Value::object();
  for (int i = 0; i < Pg::Count; ++i) out[Par_Gen_Name(i)] = values[i];
  return out;
}

Json_Value Json_Devices(const DALI_Selection& selection) {
  Json_Value out = Json_Value::array();
  for (int n = 0; n < DALI_Devices; ++n)
    if (selection[static_cast<size_t>(n)]) out.push_back(n);
  return out;
}

void Print_Json(const Json_Value& doc) {
  std::cout << doc.dump(-1, ' ', false, Json_Value::error_handler_t::replace) << "\n";
}

namespace {

// The DeviceNet sizes follow from the device and the DALI selection.
bool Settable(int field) { return Parameter_Of(field).Settable; }

// The element a mistyped name most probably means, or -1: the one element of a
// sheet column named so ("Baudrate", "Node"), the one element that holds the
// name ("IP4", "baud"), or the nearest by letters, a few letters off at most.
int Probably_Meant_Element(const std::string& typed) {
  int in_column = -1, in_columns = 0, meant = -1, holding = -1, holders = 0;
  size_t best = 0;
  const std::string lower = Lower_Ascii(typed);
  for (int field = 0; field < Pg::Count; ++field) {
    const std::string name = Par_Gen_Name(field);
    if (Settable(field) && Same_Text_Ascii_Ci(typed, Plan_Column_Name(Plan_Column_Of_Field(field)))) {
      in_column = field;
      ++in_columns;
    }
    if (lower.size() >= 3 && Lower_Ascii(name).find(lower) != std::string::npos) {
      holding = field;
      ++holders;
    }
    const size_t d = Edit_Distance_Ci(typed, name);
    if (d <= std::max<size_t>(1, name.size() / 3) && (meant < 0 || d < best)) {
      meant = field;
      best = d;
    }
  }
  if (in_columns == 1) return in_column;
  return holders == 1 ? holding : meant;
}

}  // namespace

std::string Settable_Elements_Help() {
  // By the sheet's column each element belongs to, in file order.
  std::string help = "ELEMENT is one of these elements of ParGen.xml (by the site sheet's column):";
  Plan_Column last = Plan_Column::Count;
  std::vector<std::string> derived;
  for (const Parameter& p : Parameter_Table) {
    if (!p.Settable) {
      derived.emplace_back(p.Name);
      continue;
    }
    const Plan_Column column = Plan_Column_Of_Field(p.Field);
    if (column != last) {
      const std::string name = Plan_Column_Name(column);
      help += "\n  " + name + std::string(name.size() < 14 ? 14 - name.size() : 1, ' ');
      last = column;
    } else {
      help += " ";
    }
    help += p.Name;
    for (int k = 0; k < p.Item_Count; ++k)
      help += std::string(k == 0 ? " (" : k + 1 < p.Item_Count ? ", " : " or ") + p.Items[k] + (k + 1 == p.Item_Count ? ")" : "");
  }
  for (size_t k = 0; k < derived.size(); ++k) help += (k == 0 ? "\n" : k + 1 < derived.size() ? ", " : " and ") + derived[k];
  return help + " follow from the device and the DALI selection.";
}

int Parse_Changes(const std::vector<std::string>& assignments, Par_Gen_Changes& changes) {
  for (const std::string& a : assignments) {
    const size_t eq = a.find('=');
    const int field = eq == std::string::npos ? -1 : Find_Par_Gen_Field(a.substr(0, eq));
    if (field < 0) {
      const int meant = eq == std::string::npos ? -1 : Probably_Meant_Element(a.substr(0, eq));
      return Usage_Error(Text_Of(meant < 0 ? Message(Msg_Element_Unknown, {a})
                                           : Message(Msg_Element_Did_You_Mean, {a, Par_Gen_Name(meant)})));
    }
    if (!Settable(field)) return Usage_Error(Text_Of(Message(Msg_Element_Not_Settable, {Par_Gen_Name(field)})));
    changes.emplace_back(field, Stored_Value(field, a.substr(eq + 1)));
  }
  return Exit_Done;
}
