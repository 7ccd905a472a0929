#pragma once

#include <string>

#include "core/program/Comon_State.h"
#include "core/program/Projects.h"
#include "core/system/File_Lock.h"
#include "core/text/Result.h"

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

  // Makes Name the active configuration when its folder exists; refused,
  // naming it and where it was looked for, when there is none.
  Result<> Open(const std::string& name);
  // Open's refusal, changing nothing (for work on many configurations side by side).
  Result<> Exists(const std::string& name) const;

  // Holds the configuration's lock until the command ends, so two writers never
  // mix their files; a file error saying who holds it.
  Result<> Lock(const std::string& name);

  const bool Json;     // --json: one JSON document on stdout instead of lines
  const int Lock_Wait;  // --lock-wait, in milliseconds
  const bool Progress_Wanted;  // --progress: say how far long work has come even when stderr is no terminal
  Comon_State St;
  Configuration_Lock Held;
  File_Lock Folder_Held;

 private:
  bool Folder_Open_ = false;
};
