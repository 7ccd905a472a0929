#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/system/File_Lock.h"
#include "core/text/Result.h"
#include "core/fleet/Copy.h"
#include "core/dali/DALI_Access.h"
#include "core/image/Image_Import.h"
#include "core/image/Stated_Par_Gen.h"
#include "core/params/Check_Parameters.h"
#include "core/params/Par_Gen.h"
#include "core/lang/Message_Text.h"
#include "core/program/Projects.h"
#include "core/program/Comon_State.h"

// What every command runs in: the options given before it and, for a command
// that works in the program folder, that folder as the configurator sees it
// (folders, settings read and never written, the catalogue in the chosen language).
class Cli_Context {
 public:
  Cli_Context(bool json, int lock_wait_ms, bool progress = false)
      : Json(json), Lock_Wait(lock_wait_ms), Progress_Wanted(progress) {}
  ~Cli_Context();
  Cli_Context(const Cli_Context&) = delete;
  Cli_Context& operator=(const Cli_Context&) = delete;

  // Root: the folder to work in; Dir_Program: the folder of this program.
  // Writes: the command writes a configuration, so it may make the folders;
  // the others read what is there and make nothing. Problems are said as warnings.
  void Open_Folder(const std::string& root, const std::string& dir_program, bool installed, bool writes);
  // Only the user's language, for a command that works in no folder: read
  // quietly (the folder is none of its business), English where it cannot be.
  void Use_Language(const std::string& root, const std::string& dir_program, bool installed);

  // Entry's text on stderr; Exit_Refused.
  int Refuse(int entry) const;

  // Makes Name the active configuration when its folder exists.
  bool Open(const std::string& name);

  // Holds the configuration's lock until the command ends, so two writers never
  // mix their files; Exit_Done, or a file error saying who holds it.
  int Lock(const std::string& name);

  const bool Json;     // --json: one JSON document on stdout instead of lines
  const int Lock_Wait;  // --lock-wait, in milliseconds
  const bool Progress_Wanted;  // --progress: say how far long work has come even when stderr is no terminal
  Comon_State St;
  Configuration_Lock Held;
  File_Lock Folder_Held;

 private:
  bool Folder_Open_ = false;
};

// How far long work has come, on standard error: on a terminal one line
// written over a few times a second and cleared at the end; elsewhere nothing,
// unless Forced (--progress), then a line a few times a second. Entry is the
// catalogue's "%1 of %2 ..." text.
class Progress_Line {
 public:
  Progress_Line(bool forced, int entry);
  ~Progress_Line();
  Progress_Line(const Progress_Line&) = delete;
  Progress_Line& operator=(const Progress_Line&) = delete;
  void operator()(size_t done, size_t total);
  // Clears the line (before other text goes to standard error).
  void Clear();

 private:
  bool Terminal_ = false;
  bool On_ = false;
  bool Shown_ = false;
  int Entry_;
  long long Last_Ms_ = -1000000;
};

// A value as one line of text, as Printable (text/Str_Util.h) shows it, with
// each backslash doubled so that the value reads back unambiguously.
std::string Printable_Value(const std::string& value);

// A failure's message on stderr; its exit status (Exit_Status_Of): the one way
// a command ends on a failure.
int Failure_Exit(const Outcome& failed);

// Message on stderr; Exit_Usage.
int Usage_Error(const std::string& message);

// A file the user named, whole: unlike the program's own files, one that is
// not there is a failure too, naming it.
Result<std::string> Read_Named(const std::string& file, size_t limit);
// The same, said on stderr: Exit_Done or Exit_File.
int Read_Named_File(const std::string& file, size_t limit, std::string& bytes);

// An image file read back into a configuration. A damaged image is Refused;
// otherwise the reading's failure.
Result<Image_Configuration> Read_Image_File(const std::string& file);

// Creates the configuration Name and makes it the open one: a name refused is
// input refused, a folder that cannot be made a file error naming it.
int Create_Or_Refuse(Cli_Context& c, const std::string& name);

// Opens Name (the message names it when it is no configuration) and reads its
// parameters as its image gets them; Exit_Done or the failure's status.
int Open_Stated(Cli_Context& c, const std::string& name, Stated_Par_Gen& stated);

// Text into Out_File (atomically, naming the file on stdout), or onto stdout when none is given.
int Write_Output(const std::string& out_file, const std::string& text);

// JSON output: one document per command, on one line.
using Json_Value = nlohmann::ordered_json;
Json_Value Json_Parameters(const Par_Gen_Texts& values);
Json_Value Json_Devices(const DALI_Selection& selection);
// Doc on stdout; bytes that are not UTF-8 become U+FFFD, so the document stays valid.
void Print_Json(const Json_Value& doc);

// Warnings about values that were saved all the same, on stderr, each after "warning: ".
void Say_Warnings(const std::vector<Parameter_Warning>& warnings);
Json_Value Json_Warnings(const std::vector<Parameter_Warning>& warnings);

// ELEMENT=TEXT assignments in the form the file keeps; Exit_Done, or the exit
// status of the first that names no element one may set (already said, with the
// element it probably meant). Their values are checked with the rest of the configuration's.
int Parse_Changes(const std::vector<std::string>& assignments, Par_Gen_Changes& changes);
// The elements an assignment may name, for a command's --help.
std::string Settable_Elements_Help();
