// cx40215-cli: the configurator's jobs for scripts and batch commissioning.
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#endif

#include "cli/Command_Line.h"
#include "core/system/Paths.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  // The arguments as typed, in UTF-8 like every text of the program (the narrow
  // argv of Windows is in the ANSI code page and loses "ü" in other ones).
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
  return Run_Command_Line(static_cast<int>(utf8_argv.size()), utf8_argv.data());
#else
  return Run_Command_Line(argc, argv);
#endif
}
