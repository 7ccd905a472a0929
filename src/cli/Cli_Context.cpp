/*
 * Fills the state a command runs on: the folder paths go into St first, then the settings and
 * language are read through them, and last the message catalogue is pointed at the language held
 * in St. Exists, Open and Lock look names up in that same St, so a folder has to be opened before
 * they are called.
 */
#include "cli/Cli_Context.h"

#include <iostream>
#include <vector>

#include "core/lang/Message_Text.h"
#include "core/program/Data_Folder.h"
#include "core/program/Settings.h"
#include "core/program/Startup.h"

Cli_Context::~Cli_Context() {
  // The catalogue in use points into St, so it is let go before St is destroyed.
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
  // Folder problems found earlier are held back until here, so that their warnings are worded in
  // the language just read.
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

Result<> Cli_Context::Exists(const std::string& name) const {
  if (!Configuration_Exists(St, name)) return Result<>::Failure(No_Configuration(St, name), Failure_Kind::Refused);
  return Result<>::Success();
}

Result<> Cli_Context::Open(const std::string& name) {
  if (Result<> there = Exists(name); !there.Ok()) return there;
  Open_Configuration(St, name);
  return Result<>::Success();
}

Result<> Cli_Context::Lock(const std::string& name) { return Lock_Configuration(St, name, Held, Lock_Wait); }
