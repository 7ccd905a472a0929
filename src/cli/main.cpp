// cx40215-cli: the configurator's jobs for scripts and batch commissioning.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <cstdio>
#include <iostream>
#include <exception>
#include <system_error>
#include <thread>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#endif

#include "cli/Exit_Status.h"
#include "common/Atomic_File.h"
#include "common/File_Read.h"
#include "common/Icmp_Echo.h"
#include "common/Json.h"
#include "common/Paths.h"
#include "common/Str_Util.h"
#include "dali/DALI_Access.h"
#include "dali/DALI_Maps.h"
#include "fleet/Copy.h"
#include "fleet/Plan.h"
#include "fleet/Report.h"
#include "image/Image_Builder.h"
#include "image/Image_Import.h"
#include "lang/Lang.h"
#include "lang/Message_Text.h"
#include "options/Version_Check.h"
#include "params/Controllo_Dati.h"
#include "params/Par_Gen.h"
#include "shell/Data_Folder.h"
#include "shell/Identity.h"
#include "shell/Projects.h"
#include "shell/Settings.h"
#include "shell/Startup.h"
#include "shell/UComon.h"
#include "update/Device_Update.h"
#include "update/Ethernet_Update.h"
#include "update/Send_Ping.h"

namespace {

// 70: a fault of the tool itself (sysexits' EX_SOFTWARE), never a user's.


// The program folder as the configurator sees it: folders, settings (read, never
// written) and the catalogue in the chosen language.
struct Cli_Context {
  Comon_State St;

  // Root: the folder to work in; Dir_Program: the folder of this program.
  // Writes: the command writes a configuration, so it may make the folders;
  // the others read what is there and make nothing.
  Cli_Context(const std::string& root, const std::string& dir_program, bool installed, bool writes) {
    St.Installed = installed;
    std::vector<Folder_Problem> folders;
    if (writes) folders = Init_Folders(St, root, dir_program);
    else Set_Folder_Paths(St, root, dir_program);
    // The tool never writes the settings, so nothing of them is lost: say so and go on.
    const std::vector<std::string> files = Read_Settings_And_Language(St, false);
    Use_Message_Catalogue(&St.SL_Lang);
    for (const Folder_Problem& p : folders) std::cerr << "warning: " << Folder_Problem_Text(p) << "\n";
    for (const std::string& problem : files) std::cerr << "warning: " << problem << "\n";
  }
  ~Cli_Context() { Use_Message_Catalogue(nullptr); }
  Cli_Context(const Cli_Context&) = delete;
  Cli_Context& operator=(const Cli_Context&) = delete;

  int Refuse(int entry) const {
    std::cerr << St.Lang(entry) << "\n";
    return Exit_Refused;
  }

  // Makes Name the active configuration when its folder exists.
  bool Open(const std::string& name) {
    if (!Configuration_Exists(St, name)) return false;
    Open_Configuration(St, name);
    return true;
  }

  // Holds the configuration's lock until the command ends, so two writers never
  // mix their files; Exit_Done, or a file error saying who holds it.
  int Lock(const std::string& name) {
    const Result locked = Lock_Configuration(St, name, Held, Lock_Wait);
    if (locked.Ok()) return Exit_Done;
    std::cerr << locked.Message() << "\n";
    return Exit_File;
  }

  int Lock_Wait = Lock_Wait_Ms;
  Configuration_Lock Held;
  File_Lock Folder_Held;
};

// A value as one line of text: control characters and bytes that are not UTF-8
// are written as escapes, so no value can start a line of its own or steer the terminal.
std::string Printable(const std::string& value) {
  std::string out;
  size_t i = 0;
  while (i < value.size()) {
    const auto b = static_cast<unsigned char>(value[i]);
    const size_t len = Utf8_Sequence_Length(value, i);
    if (len == 0 || b < 32 || b == 127 || b == '\\') {
      char esc[8];
      if (b == '\\')
        std::snprintf(esc, sizeof esc, "\\\\");
      else
        std::snprintf(esc, sizeof esc, "\\x%02X", b);
      out += esc;
      ++i;
      continue;
    }
    // C1 controls (U+0080..U+009F) steer terminals too.
    if (len == 2 && b == 0xC2 && static_cast<unsigned char>(value[i + 1]) < 0xA0) {
      char esc[16];
      std::snprintf(esc, sizeof esc, "\\u%04X", static_cast<unsigned char>(value[i + 1]));
      out += esc;
      i += 2;
      continue;
    }
    out.append(value, i, len);
    i += len;
  }
  return out;
}

int File_Error(const std::string& message) {
  std::cerr << message << "\n";
  return Exit_File;
}

int Usage_Error(const std::string& message) {
  std::cerr << message << "\n";
  return Exit_Usage;
}

// A file the user named, whole: unlike the program's own files, a missing one is an error too.
// A file the user named: one that is not there is a failure too, naming it.
Result Read_Named(const std::string& file, size_t limit, std::string& bytes) {
  const Result read = Read_Bounded_File(To_Path(file), limit, bytes);
  if (read.Is_Missing())
    return Result::Failure(Message_Text(Msg_Cannot_Read, {file, Message_Text(Msg_File_Does_Not_Exist)}),
                           Failure_Kind::Read_Error);
  return read;
}

int Read_Named_File(const std::string& file, size_t limit, std::string& bytes) {
  const Result read = Read_Named(file, limit, bytes);
  return read.Ok() ? Exit_Done : File_Error(read.Message());
}

// --json: one JSON document on stdout instead of lines (list, show, inspect, diff, plan apply --dry-run).
bool Json = false;

std::string Json_Parameters(const Par_Gen_Texts& values) {
  std::string out = "{";
  for (int i = 0; i < Pg::Count; ++i) out += (i ? "," : "") + Json_String(Par_Gen_Name(i)) + ":" + Json_String(values[i]);
  return out + "}";
}

std::string Json_Devices(const DALI_Selection& selection) {
  std::string out = "[";
  for (int n = 0; n < DALI_Devices; ++n)
    if (selection[static_cast<size_t>(n)]) out += (out.size() > 1 ? "," : "") + std::to_string(n);
  return out + "]";
}

int Cmd_List(Cli_Context& c) {
  std::string error;
  const std::vector<std::string> names = List_Configurations(c.St.Dir_Projects, &error);
  if (!error.empty()) return File_Error(error);
  if (Json) {
    std::string out = "{\"configurations\":[";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + Json_String(names[i]);
    std::cout << out << "]}\n";
    return Exit_Done;
  }
  for (const std::string& name : names) std::cout << Printable(name) << "\n";
  return Exit_Done;
}

// Creates the configuration Name and makes it the open one: a name refused is
// input refused, a folder that cannot be made a file error naming it.
int Create_Or_Refuse(Cli_Context& c, const std::string& name) {
  std::string why;
  const int refused = Create_Project(c.St, name, &why);
  if (refused == 0) return Exit_Done;
  std::cerr << Create_Refusal_Text(c.St, refused, why) << "\n";
  return refused == Msg_Cannot_Write ? Exit_File : Exit_Refused;
}

// A new configuration starts with the parameters the editor offers, written,
// so that what show and a plan say of it is what its image gets.
int Cmd_New(Cli_Context& c, const std::string& name) {
  if (const int refused = Create_Or_Refuse(c, name); refused != Exit_Done) return refused;
  if (const int busy = c.Lock(name); busy != Exit_Done) return busy;
  const Result saved = Write_Par_Gen(c.St.File_ParGen, Par_Gen_As_Edited(Par_Gen_Window_Defaults(), 0));
  if (!saved.Ok()) return File_Error(saved.Message());
  std::cout << c.St.Dir_Project << "\n";
  return Exit_Done;
}

int Cmd_Show(Cli_Context& c, const std::string& name) {
  if (!c.Open(name)) return c.Refuse(Msg_Project_Not_Valid);
  const Stated_Par_Gen stated = Read_Stated_Par_Gen(c.St.File_ParGen, c.St.File_DALI_Access);
  if (stated.Status.Failed()) return File_Error(stated.Status.Message());
  const Par_Gen_Texts& values = stated.Values;
  const DALI_Selection& selection = stated.Selection;
  if (!stated.Has_File) std::cerr << "note: " << No_Par_Gen_Note << "\n";
  if (Json) {
    std::cout << "{\"name\":" << Json_String(name) << ",\"has_par_gen\":" << (stated.Has_File ? "true" : "false")
              << ",\"parameters\":" << Json_Parameters(values)
              << ",\"dali\":" << Json_Devices(selection) << "}\n";
    return Exit_Done;
  }
  for (int i = 0; i < Pg::Count; ++i) std::cout << Par_Gen_Name(i) << "=" << Printable(values[i]) << "\n";
  std::cout << "DALI=" << Format_Selection(selection) << "\n";
  return Exit_Done;
}

using Changes = Par_Gen_Changes;

// ELEMENT=TEXT assignments in the form the file keeps; Exit_Done, or the exit
// status of the first that names no element one may set (already said). Their
// values are checked with the rest of the configuration's.
int Parse_Changes(const std::vector<std::string>& assignments, Changes& changes) {
  for (const std::string& a : assignments) {
    const size_t eq = a.find('=');
    const int field = eq == std::string::npos ? -1 : Find_Par_Gen_Field(a.substr(0, eq));
    if (field < 0) return Usage_Error("Unknown element in \"" + a + "\": expected ELEMENT=TEXT with an element of ParGen.xml");
    if (field == Pg::DNETS_NB_IN || field == Pg::DNETS_NB_OUT)
      return Usage_Error(std::string(Par_Gen_Name(field)) + " cannot be set: it follows from the device and the DALI selection");
    changes.emplace_back(field, Stored_Value(field, a.substr(eq + 1)));
  }
  return Exit_Done;
}

// The open configuration's parameters with Changes made and checked; Exit_Done
// or the refusal's status (already said).
int Changed_Par_Gen(Cli_Context& c, const Changes& changes, Par_Gen_Texts& values) {
  const Changed_Parameters changed = Change_Parameters(c.St, changes);
  if (changed.Status.Failed()) return File_Error(changed.Status.Message());
  if (changed.Refused) {
    std::cerr << Parameter_Refusal_Text(changed.Refused) << "\n";
    return Exit_Refused;
  }
  values = changed.Values;
  return Exit_Done;
}

int Cmd_Set(Cli_Context& c, const std::string& name, const std::vector<std::string>& assignments) {
  Changes changes;
  if (const int refused = Parse_Changes(assignments, changes); refused != Exit_Done) return refused;
  if (!c.Open(name)) return c.Refuse(Msg_Project_Not_Valid);
  if (const int busy = c.Lock(name); busy != Exit_Done) return busy;
  Par_Gen_Texts values;
  if (const int refused = Changed_Par_Gen(c, changes, values); refused != Exit_Done) return refused;
  const Result saved = Write_Par_Gen(c.St.File_ParGen, values);
  if (!saved.Ok()) return File_Error(saved.Message());
  return Exit_Done;
}

// A new configuration named as `new` names it, with Src's files as they are
// (not its image), then the changes made as `set` makes them.
int Cmd_Copy(Cli_Context& c, const std::string& src, const std::string& dst, const std::vector<std::string>& assignments) {
  Changes changes;
  if (const int refused = Parse_Changes(assignments, changes); refused != Exit_Done) return refused;
  const Copy_Outcome copied = Copy_Configuration(c.St, src, dst, changes, c.Lock_Wait);
  if (!copied.Done) {
    std::cerr << copied.Message << "\n";
    return copied.Refused ? Exit_Refused : Exit_File;
  }
  std::cout << copied.Dir << "\n";
  return Exit_Done;
}

// An image file read back into a configuration; a damaged image is refused.
// Fails with Failure_Kind::Failed for a damaged image, with the reading's failure otherwise.
Result Read_Image_File(const std::string& file, Image_Configuration& out) {
  std::string bytes;
  if (Result read = Read_Named(file, Image_File_Limit, bytes); !read.Ok()) return read;
  auto [configuration, status] = Configuration_From_Image(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (!status.Ok()) return Result::Failure(file + ": " + status.Message());
  out = std::move(configuration);
  return Result::Success();
}

int Configuration_Of_Image(const std::string& file, Image_Configuration& out) {
  const Result read = Read_Image_File(file, out);
  if (read.Ok()) return Exit_Done;
  std::cerr << read.Message() << "\n";
  return read.Kind() == Failure_Kind::Failed ? Exit_Refused : Exit_File;
}

// A configuration (by name) or an image (by a path: anything holding a path
// separator), as the device would get it; the failure's text when it cannot be had.
std::string Configuration_Of(Cli_Context& c, const std::string& what, Image_Configuration& out) {
  const bool is_path = what.find('/') != std::string::npos
#ifdef _WIN32
                       || what.find('\\') != std::string::npos
#endif
      ;
  if (is_path) return Read_Image_File(what, out).Message();
  if (!c.Open(what)) return what + ": " + c.St.Lang(Msg_Project_Not_Valid);
  auto [configuration, status] = Configuration_As_Built(c.St.File_ParGen, c.St.File_DALI_Access);
  if (!status.Ok()) return status.Message();
  out = std::move(configuration);
  return {};
}

// Exit 0 equal, 1 different, 3 when either side cannot be had (said, also in JSON).
int Cmd_Diff(Cli_Context& c, const std::string& a, const std::string& b) {
  Image_Configuration first{Par_Gen_Window_Defaults(), {}, true, {}, {}}, second = first;
  std::string failed = Configuration_Of(c, a, first);
  if (failed.empty()) failed = Configuration_Of(c, b, second);
  if (!failed.empty()) {
    if (Json) std::cout << "{\"error\":" << Json_String(failed) << "}\n";
    std::cerr << failed << "\n";
    return Exit_File;
  }
  const auto differences = Compare_Configurations(first, second);
  if (Json) {
    std::string out = "{\"equal\":" + std::string(differences.empty() ? "true" : "false") + ",\"differences\":[";
    for (size_t i = 0; i < differences.size(); ++i)
      out += (i ? "," : "") + std::string("{\"name\":") + Json_String(differences[i].Name) +
             ",\"a\":" + Json_String(differences[i].A) + ",\"b\":" + Json_String(differences[i].B) + "}";
    std::cout << out << "]}\n";
    return differences.empty() ? Exit_Done : Exit_Refused;
  }
  for (const Configuration_Difference& d : differences)
    std::cout << d.Name << "\t" << Printable(d.A) << "\t" << Printable(d.B) << "\n";
  return differences.empty() ? Exit_Done : Exit_Refused;
}

int Cmd_Import(Cli_Context& c, const std::string& image, const std::string& name) {
  Image_Configuration configuration{Par_Gen_Window_Defaults(), {}, true, {}};
  if (const int refused = Configuration_Of_Image(image, configuration); refused != Exit_Done) return refused;
  if (const int refused = Create_Or_Refuse(c, name); refused != Exit_Done) return refused;
  if (const int busy = c.Lock(name); busy != Exit_Done) return busy;
  Result saved = configuration.Has_Par_Gen ? Write_Par_Gen(c.St.File_ParGen, configuration.Values) : Result::Success();
  if (saved.Ok()) saved = Write_DALI_Settings(c.St.File_DALI_Access, configuration.Devices);
  if (!saved.Ok()) return File_Error(saved.Message());
  for (const std::string& note : configuration.Notes) std::cerr << "note: " << note << "\n";
  std::cout << c.St.Dir_Project << "\n";
  return Exit_Done;
}

int Cmd_Select(Cli_Context& c, const std::string& name, const std::string& list_text) {
  DALI_Selection selection;
  if (!Parse_Selection(list_text, selection))
    return Usage_Error("Invalid selection \"" + list_text + "\": use all, none or a list such as 0-3,10,63 (addresses 0 to 63)");
  if (!c.Open(name)) return c.Refuse(Msg_Project_Not_Valid);
  if (Count_Selected(selection) > Max_Selected_Devices) return c.Refuse(Msg_Too_Many_Devices);
  if (const int busy = c.Lock(name); busy != Exit_Done) return busy;
  const Result saved = Write_DALI_Selection(c.St.File_DALI_Access, selection);
  if (!saved.Ok()) return File_Error(saved.Message());
  return Exit_Done;
}

int Cmd_Maps(Cli_Context& c, const std::string& name, const std::string& chosen, bool force) {
  if (!c.Open(name)) return c.Refuse(Msg_Project_Not_Valid);
  const auto [selection, dali] = Read_DALI_Selection(c.St.File_DALI_Access);
  if (dali.Failed()) return File_Error(dali.Message());
  const std::string file = DALI_Maps_File_Name(chosen);
  if (!force && File_Exists(file)) {
    std::cerr << file << ": " << c.St.Lang(Msg_Maps_Overwrite) << " (use --force to overwrite)\n";
    return Exit_Refused;
  }
  const Result saved = Write_DALI_Maps(file, selection, c.St.Lang(Msg_Maps_Header));
  if (!saved.Ok()) return File_Error(saved.Message());
  std::cout << file << "\n";
  return Exit_Done;
}

int Cmd_Build(Cli_Context& c, const std::string& name) {
  if (!c.Open(name)) return c.Refuse(Msg_Project_Not_Valid);
  if (const int busy = c.Lock(name); busy != Exit_Done) return busy;
  const Result saved = Build_And_Save_Image(c.St.File_ParGen, c.St.File_DALI_Access, c.St.Dir_Project).Status;
  if (!saved.Ok()) return File_Error(saved.Message());
  std::cout << Bank_Bin_Path(c.St.Dir_Project) << "\n";
  return Exit_Done;
}

int Cmd_Update(Cli_Context& c, const std::string& name, const std::string& ip, int option, bool read_back,
               int limit_s) {
  if (!c.Open(name)) return c.Refuse(Msg_Project_Not_Valid);
  // The address first: a refused one leaves the image as it was.
  Device_Update_Request request;
  if (!Split_IP_Address(ip, request.IP_Parts)) return c.Refuse(Msg_Check_Address);
  if (const int busy = c.Lock(name); busy != Exit_Done) return busy;  // until the tool has read the image
  const Result saved = Build_And_Save_Image(c.St.File_ParGen, c.St.File_DALI_Access, c.St.Dir_Project).Status;
  if (!saved.Ok()) return File_Error(saved.Message());
  std::cout << "image written: " << Bank_Bin_Path(c.St.Dir_Project) << "\n";

  request.Option = option;
  request.Read_Back = read_back;
  request.Dir_Exe = c.St.Dir_Exe;
  request.Dir_Program = c.St.Dir_Program;
  request.Dir_Master = c.St.Dir_Master;
  request.Dir_Project = c.St.Dir_Project;
  request.Tool_Limit_Ms = limit_s * 1000;

  std::cout << "testing " << Request_Address(request) << " with ICMP echo requests..." << std::endl;
  Icmp_Echo_Client echo;
  Device_Update_Environment env;
  env.Ping = Console_Ping_Environment(echo);
  env.Run_Tool = [&c](const std::string& tool, int limit_ms) {
    std::cout << "device answered\nparameter file written: " << Ethernet_Update_File(c.St.Dir_Exe) << "\nstarting "
              << tool << std::endl;
    int last_second = 0;
    return Run_Update_Tool(tool, limit_ms, [&last_second](int elapsed_ms) {
      if (elapsed_ms / 1000 > last_second) {
        last_second = elapsed_ms / 1000;
        std::cout << "update tool running, " << last_second << " s" << std::endl;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
  };
  const Device_Update_Outcome outcome = Run_Device_Update(request, env);
  if (!outcome.Echo_Passed()) {
    std::cerr << c.St.Lang(outcome.Refusal) << (outcome.Reason.empty() ? "" : "\n" + outcome.Reason) << "\n";
    return Exit_Refused;
  }
  if (!outcome.Written.Ok()) return File_Error(outcome.Written.Message());
  if (!outcome.Tool.Started.Ok()) return File_Error(outcome.Tool.Started.Message());
  // Scripts act on the exit status: only a tool that ended with 0 is a done update.
  if (const std::string verdict = Tool_End_Text(outcome.Tool, request.Tool_Limit_Ms); !verdict.empty()) {
    std::cerr << verdict << "\n";
    return Exit_Failed;
  }
  std::cout << "update tool ended\n";
  return Exit_Done;
}

int Cmd_Plan_Apply(Cli_Context& c, const std::string& file, bool dry_run, const std::string& maps_dir) {
  std::string bytes;
  if (const int failed = Read_Named_File(file, Plan_File_Limit, bytes); failed != Exit_Done) return failed;
  const auto [plan, parsed] = Parse_Plan(bytes);
  // Applied, the plan holds the program folder alone from its check to its last row.
  if (!dry_run)
    if (const Result locked = Lock_Program_Folder(c.St, c.Folder_Held, c.Lock_Wait); !locked.Ok()) {
      std::cerr << locked.Message() << "\n";
      return Exit_File;
    }
  if (!parsed.Ok()) {
    std::cerr << file << ": " << parsed.Message() << "\n";
    return Exit_Refused;
  }
  // The whole plan is checked before anything is written.
  const auto [targets, checked] = Check_Plan(plan, c.St);
  if (!checked.Ok()) {
    std::cerr << file << ": " << checked.Message() << "\n";
    return Exit_Refused;
  }
  // And that every file can be written, so a fault found now leaves no half-applied site.
  if (const Result writable = Check_Plan_Writable(targets, c.St, maps_dir); !writable.Ok()) {
    std::cerr << file << ": " << writable.Message() << "\n";
    return Exit_File;
  }
  if (dry_run && Json) {
    std::string out = "{\"rows\":[";
    for (size_t r = 0; r < targets.size(); ++r) {
      const Plan_Target& t = targets[r];
      std::string changes;
      auto change = [&changes](const std::string& what, const std::string& from, const std::string& to) {
        changes += (changes.empty() ? "" : ",") + std::string("{\"name\":") + Json_String(what) + ",\"from\":" +
                   Json_String(from) + ",\"to\":" + Json_String(to) + "}";
      };
      for (int i = 0; i < Pg::Count; ++i)
        if (t.After[i] != t.Before[i]) change(Par_Gen_Name(i), t.Before[i], t.After[i]);
      if (t.Selection_After != t.Selection_Before)
        change("DALI", Format_Selection(t.Selection_Before), Format_Selection(t.Selection_After));
      out += (r ? "," : "") + std::string("{\"name\":") + Json_String(t.Name) + ",\"new\":" +
             (t.Exists ? "false" : "true") + ",\"changes\":[" + changes + "]}";
    }
    std::cout << out << "]}\n";
    return Exit_Done;
  }
  if (dry_run) {
    for (const Plan_Target& t : targets) {
      if (!t.Exists) std::cout << "+ " << Printable(t.Name) << ": new configuration\n";
      for (int i = 0; i < Pg::Count; ++i)
        if (t.After[i] != t.Before[i])
          std::cout << "~ " << Printable(t.Name) << " " << Par_Gen_Name(i) << ": " << Printable(t.Before[i]) << " -> "
                    << Printable(t.After[i]) << "\n";
      if (t.Selection_After != t.Selection_Before)
        std::cout << "~ " << Printable(t.Name) << " DALI: " << Format_Selection(t.Selection_Before) << " -> "
                  << Format_Selection(t.Selection_After) << "\n";
    }
    return Exit_Done;
  }
  const std::vector<Row_Outcome> done = Apply_Plan(targets, c.St, maps_dir);

  std::printf("%-24s %-9s %-15s %-4s %-7s %-4s %s\n", "name", "status", "IP", "node", "devices", "out", "checksum");
  std::vector<std::string> not_done;
  for (size_t i = 0; i < targets.size(); ++i) {
    const Plan_Target& t = targets[i];
    if (!done[i].Ran || !done[i].Error.empty()) {
      if (!done[i].Error.empty()) std::cerr << "row " << t.Row << ": " << done[i].Error << "\n";
      not_done.push_back(t.Name);
      continue;
    }
    const char* status = !t.Exists ? "created" : (t.Changes_Parameters() || t.Changes_Selection) ? "updated" : "unchanged";
    const int devices = Count_Selected(t.Selection_After);
    const std::string ip = Dotted_Address(t.After, Pg::MTCPs_IP1);
    std::printf("%-24s %-9s %-15s %-4s %-7d %-4d 0x%08X\n", Printable(t.Name).c_str(), status, ip.c_str(),
                t.After[Pg::DNETS_ID_DEV].c_str(), devices, DALI_Output_Size(devices), done[i].Checksum);
  }
  if (not_done.empty()) return Exit_Done;
  // Every row writes its files and builds its image again, so applying the plan again finishes the site.
  std::cerr << targets.size() - not_done.size() << " of " << targets.size() << " rows applied (listed above); not applied:";
  for (size_t k = 0; k < not_done.size() && k < 20; ++k) std::cerr << (k ? ", " : " ") << Printable(not_done[k]);
  if (not_done.size() > 20) std::cerr << " and " << not_done.size() - 20 << " more";
  std::cerr << ".\nMend the fault and apply the plan again: it finishes what is left and leaves the rest unchanged.\n";
  return Exit_File;
}

// Opens Name (the message names it when it is no configuration) and reads its
// parameters as its image gets them; Exit_Done or the failure's status.
int Open_Stated(Cli_Context& c, const std::string& name, Stated_Par_Gen& stated) {
  if (!c.Open(name)) {
    std::cerr << name << ": " << c.St.Lang(Msg_Project_Not_Valid) << "\n";
    return Exit_Refused;
  }
  stated = Read_Stated_Par_Gen(c.St.File_ParGen, c.St.File_DALI_Access);
  if (stated.Status.Failed()) return File_Error(stated.Status.Message());
  return Exit_Done;
}

// Text into Out_File (atomically, naming the file on stdout), or onto stdout when none is given.
int Write_Output(const std::string& out_file, const std::string& text) {
  if (out_file.empty()) {
    std::cout << text;
    return Exit_Done;
  }
  const Result saved = Atomic_Write(To_Path(out_file), text);
  if (!saved.Ok()) return File_Error(saved.Message());
  std::cout << out_file << "\n";
  return Exit_Done;
}

int Cmd_Plan_Export(Cli_Context& c, std::vector<std::string> names, const std::string& out_file) {
  if (names.empty()) {
    std::string error;
    names = List_Configurations(c.St.Dir_Projects, &error);
    if (!error.empty()) return File_Error(error);
  }
  std::string text = Plan_Header();
  for (const std::string& name : names) {
    Stated_Par_Gen stated;
    if (const int refused = Open_Stated(c, name, stated); refused != Exit_Done) return refused;
    text += Plan_Line(name, stated.Values, stated.Selection);
  }
  return Write_Output(out_file, text);
}

int Cmd_Report(Cli_Context& c, const std::vector<std::string>& names, const std::string& out_file) {
  auto [entries, read] = Report_Entries(c.St, names);
  if (read.Kind() == Failure_Kind::Failed) {
    std::cerr << read.Message() << "\n";
    return Exit_Refused;
  }
  if (read.Failed()) return File_Error(read.Message());
  return Write_Output(out_file, Report_Html(entries, Local_Time(std::chrono::system_clock::now())));
}

int Cmd_Inspect(const std::string& file) {
  std::string bytes;
  if (const int failed = Read_Named_File(file, Image_File_Limit, bytes); failed != Exit_Done) return failed;
  const std::vector<uint8_t> image(bytes.begin(), bytes.end());
  const Image_Report report = Describe_Image(image);
  if (Json) {
    std::cout << "{\"file\":" << Json_String(file) << ",\"size\":" << image.size()
              << ",\"size_ok\":" << (report.Size_Ok ? "true" : "false")
              << ",\"checksum_ok\":" << (report.Checksum_Ok ? "true" : "false");
    const auto [configuration, status] = Configuration_From_Image(image);
    if (status.Ok()) {
      std::cout << ",\"parameters\":" << Json_Parameters(configuration.Values)
                << ",\"dali\":" << Json_Devices(Selection_Of(configuration.Devices))
                << ",\"notes\":[";
      for (size_t i = 0; i < configuration.Notes.size(); ++i) std::cout << (i ? "," : "") << Json_String(configuration.Notes[i]);
      std::cout << "]";
    }
    std::cout << "}\n";
    return report.Size_Ok && report.Checksum_Ok ? Exit_Done : Exit_Refused;
  }
  for (const std::string& line : report.Lines) std::cout << line << "\n";
  return report.Size_Ok && report.Checksum_Ok ? Exit_Done : Exit_Refused;
}

int Cmd_Lang_Check(const std::string& file) {
  std::string bytes;
  if (const int failed = Read_Named_File(file, Language_File_Limit, bytes); failed != Exit_Done) return failed;
  int set = 0, warnings = 0, line_no = 0;
  for (const std::string& line : Language_File_Lines(bytes)) {
    ++line_no;
    const Language_Line parsed = Parse_Language_Line(line, Default_Num_Lang_Str);
    if (parsed.Sets) {
      ++set;
      std::cout << "line " << line_no << ": entry " << parsed.Entry << " = \"" << Printable(parsed.Text) << "\"\n";
    } else if (!parsed.Ignored_Why.empty()) {
      ++warnings;
      std::cout << "line " << line_no << ": ignored: " << parsed.Ignored_Why << "\n";
    }
    if (parsed.Lost_Digit) {
      ++warnings;
      std::cout << "line " << line_no << ": warning: the digit just before \"=\" is not part of the number;"
                << " write a blank before \"=\"\n";
    }
  }
  std::cout << set << " entries set, " << warnings << (warnings == 1 ? " warning" : " warnings")
            << (warnings == 0 ? ": clean" : "") << "\n";
  return warnings == 0 ? Exit_Done : Exit_Refused;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"cx40215-cli: create, edit and build CX40215 configurations from the command line.\n"
               "Exit status: 0 done, 1 input refused, 2 usage error, 3 file error,\n"
               "4 device update failed or no answer from the version server, 70 internal error."};
  bool version = false;
  app.add_flag("--version", version, "Show the version and the data folder in use");
  app.add_flag("--json", Json, "One JSON document on standard output (list, show, inspect, diff, plan apply --dry-run)");
  std::string root;
  app.add_option("--root", root, "Program folder holding MASTER, PROJECTS, LANGUAGE and Tessel.xml"
                                 " (default: the folder of this program)");
  double lock_wait_s = Lock_Wait_Ms / 1000.0;
  app.add_option("--lock-wait", lock_wait_s,
                 "Seconds a writer waits for another writer of the same configuration or a plan being applied")
      ->check(CLI::Range(0.0, 3600.0));

  std::string name, file, list_text;
  std::vector<std::string> assignments;
  bool force = false;

  auto* list = app.add_subcommand("list", "List the configurations in PROJECTS");
  auto* create = app.add_subcommand("new", "Create a configuration");
  create->add_option("NAME", name, "Name of the new configuration")->required();
  auto* show = app.add_subcommand("show", "Show the communication parameters and the DALI selection");
  show->add_option("NAME", name, "Configuration")->required();
  auto* set = app.add_subcommand("set", "Change communication parameters (checked as the editor checks them)");
  set->add_option("NAME", name, "Configuration")->required();
  set->add_option("ELEMENT=TEXT", assignments, "Values to change, e.g. MTCPs_IP4=20 DNETS_BAUDRATE=250K")
      ->required();
  auto* select = app.add_subcommand("select", "Save the DALI device selection");
  select->add_option("NAME", name, "Configuration")->required();
  select->add_option("SPEC", list_text, "all, none or a list such as 0-3,10,63")->required();
  auto* maps = app.add_subcommand("maps", "Export where each selected DALI device lies in the DeviceNet data");
  maps->add_option("NAME", name, "Configuration")->required();
  maps->add_option("FILE", file, "File to write (.csv is added unless present)")->required();
  maps->add_flag("--force", force, "Overwrite an existing file");
  auto* build = app.add_subcommand("build", "Build bin/bank.bin from the configuration's files");
  build->add_option("NAME", name, "Configuration")->required();
  std::string ip;
  int option = 0, limit_s = Update_Tool_Limit_Ms / 1000;
  bool no_read_back = false;
  auto* update = app.add_subcommand("update", "Build the image, test the device with ICMP echo and run the update tool");
  update->add_option("NAME", name, "Configuration")->required();
  update->add_option("--ip", ip, "Device address, numeric IPv4 (A.B.C.D)")->required();
  update->add_option("--option", option, "0 firmware + configuration, 1 firmware, 2 configuration")
      ->check(CLI::Range(0, 2));
  update->add_flag("--no-read-back", no_read_back, "Do not read the device back after writing");
  update->add_option("--limit", limit_s, "Seconds to wait for the update tool (default 150)")->check(CLI::Range(1, 3600));
  std::string host = Web_Host;
  auto* check_version = app.add_subcommand("check-version", "Ask the web server whether a newer configurator exists");
  check_version->add_option("--host", host, "HOST[:PORT] to ask instead of the maker's server (for a trial)");
  auto* inspect = app.add_subcommand("inspect", "Decode a configuration image and check its size and checksum");
  inspect->add_option("FILE", file, "Image file (bank.bin)")->required();
  std::string other;
  auto* copy = app.add_subcommand("copy", "A new configuration with another one's files and optional changes");
  copy->add_option("SRC", name, "Configuration to copy")->required();
  copy->add_option("DST", other, "Name of the new configuration")->required();
  copy->add_option("ELEMENT=TEXT", assignments, "Values to change, as set takes them");
  auto* diff = app.add_subcommand("diff", "What differs between two configurations or images, as the device would get them");
  diff->add_option("A", name, "Configuration name or bank.bin path")->required();
  diff->add_option("B", other, "Configuration name or bank.bin path")->required();
  auto* import = app.add_subcommand("import", "A new configuration recreated from a configuration image");
  import->add_option("IMAGE", file, "Image file (bank.bin)")->required();
  import->add_option("NAME", name, "Name of the new configuration")->required();
  auto* plan = app.add_subcommand("plan", "Site plans: one row per converter, in a spreadsheet's CSV");
  plan->require_subcommand(1);
  bool dry_run = false;
  std::string maps_dir, out_file;
  std::vector<std::string> names;
  auto* plan_apply = plan->add_subcommand("apply", "Check every row, then create or update each configuration and build its image");
  plan_apply->add_option("PLAN", file, "The plan (.csv)")->required();
  plan_apply->add_flag("--dry-run", dry_run, "Check and show what would change; write nothing");
  plan_apply->add_option("--maps", maps_dir, "Also write each configuration's maps export into this folder");
  auto* plan_export = plan->add_subcommand("export", "Write the plan of existing configurations");
  plan_export->add_option("NAMES", names, "Configurations (default: all)");
  plan_export->add_option("-o", out_file, "File to write (default: standard output)");
  auto* report = app.add_subcommand("report", "A printable HTML report of configurations, for the customer");
  report->add_option("NAMES", names, "Configurations")->required();
  report->add_option("-o", out_file, "File to write (default: standard output)");
  std::string program;
  auto* echo_check = app.add_subcommand("echo-check", "Say whether this user may run the echo test before an update"
                                                      " (opens an ICMP socket, sends nothing); exit status 4 when not");
  echo_check->add_option("PROGRAM", program, "The program the hint names (default: this tool)");
  auto* lang_check = app.add_subcommand("lang-check", "Read a language file as the configurator does, line by line");
  lang_check->add_option("FILE", file, "Language file (.lng)")->required();

  // A subcommand is needed, unless only the version is asked for.
  app.require_subcommand(0, 1);
  try {
#ifdef _WIN32
    // The arguments as typed, in UTF-8 like every text of the program: the
    // narrow argv of Windows is in the ANSI code page and loses "ü" in other ones.
    (void)argc;
    (void)argv;
    std::vector<std::string> utf8_args;
    int wide_count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wide_count)) {
      for (int i = 0; i < wide_count; ++i) utf8_args.push_back(Path_Text(Std_Path(wide[i])));
      LocalFree(wide);
    }
    std::vector<char*> utf8_argv;
    for (std::string& a : utf8_args) utf8_argv.push_back(a.data());
    app.parse(static_cast<int>(utf8_argv.size()), utf8_argv.data());
#else
    app.parse(argc, argv);
#endif
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? Exit_Done : Exit_Usage;
  }
  if (!version && app.get_subcommands().empty())
    return Usage_Error("A subcommand is required\nRun with --help for more information.");

  auto dispatch = [&]() -> int {
    if (*inspect) return Cmd_Inspect(file);
    if (*check_version) {
      const Version_Answer answer = Ask_Version(host);
      std::cout << (answer.Newer ? "newer version available" : "no update available") << "\n";
      if (answer.Answered) return Exit_Done;
      // The verdict stays as the windows give it; the status tells a script that nobody answered.
      std::cerr << "no answer from " << host << ": " << answer.Error << "\n";
      return Exit_Failed;
    }
    if (*lang_check) return Cmd_Lang_Check(file);
    if (*echo_check) {
      const std::string refusal = Icmp_Socket_Refusal(program);
      if (refusal.empty()) return Exit_Done;
      std::cerr << refusal << "\n";
      return Exit_Failed;
    }

    std::string why;
    const std::string dir_program = Program_Folder(&why);
    if (dir_program.empty() && root.empty()) return File_Error(Message_Text(Msg_No_Program_Folder, {why}));
    const Data_Location where = Locate_Data(dir_program);
    if (where.Dir_Data.empty() && root.empty()) return File_Error(Message_Text(Msg_No_Data_Folder, {where.Why}));
    if (version) {
      std::cout << "cx40215-cli " << Version_SW << "\n"
                << Message_Text(Msg_About_Data_Folder, {Version_SW, root.empty() ? where.Dir_Data : Absolute_Folder(root)})
                << "\n";
      return Exit_Done;
    }
    const bool writes = *create || *set || *select || *maps || *build || *update || *copy || *import ||
                        (*plan_apply && !dry_run);
    // Only an installed copy looks beside the program too (its shipped languages, an administrator's update tool).
    Cli_Context c(root.empty() ? where.Dir_Data : root, where.Installed ? dir_program : std::string(), where.Installed,
                  writes);
    c.Lock_Wait = static_cast<int>(lock_wait_s * 1000);
    if (*list) return Cmd_List(c);
    if (*create) return Cmd_New(c, name);
    if (*show) return Cmd_Show(c, name);
    if (*set) return Cmd_Set(c, name, assignments);
    if (*select) return Cmd_Select(c, name, list_text);
    if (*maps) return Cmd_Maps(c, name, file, force);
    if (*build) return Cmd_Build(c, name);
    if (*update) return Cmd_Update(c, name, ip, option, !no_read_back, limit_s);
    if (*copy) return Cmd_Copy(c, name, other, assignments);
    if (*diff) return Cmd_Diff(c, name, other);
    if (*import) return Cmd_Import(c, file, name);
    if (*plan_apply) return Cmd_Plan_Apply(c, file, dry_run, maps_dir);
    if (*plan_export) return Cmd_Plan_Export(c, names, out_file);
    if (*report) return Cmd_Report(c, names, out_file);
    return Exit_Usage;
  };
  return Guarded_Exit(dispatch, std::cerr);
}
