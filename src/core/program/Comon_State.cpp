#include "core/program/Comon_State.h"

#include "core/system/Paths.h"

std::vector<std::string> Comon_State::Language_Dirs() const {
  std::vector<std::string> dirs{Dir_Language};
  // An installed copy reads the languages it ships from its own folder too.
  if (Installed && !Dir_Program.empty()) dirs.push_back(Join_Path(Dir_Program, "LANGUAGE"));
  return dirs;
}
