#include "core/shell/UComon.h"

#include "core/text/IPv4.h"
#include "core/common/Paths.h"
#include "core/text/Str_Util.h"

Comon_State Comon;

bool Split_IP_Address(const std::string& text, std::string parts[4]) {
  if (!Split_Dotted(text, parts)) return false;
  for (int i = 0; i < 4; ++i) {
    const int32_t v = Str_To_Int_Def(parts[i], 1000);
    if (v < 0 || v > 255) return false;
  }
  return true;
}

std::vector<std::string> Comon_State::Language_Dirs() const {
  std::vector<std::string> dirs{Dir_Language};
  // An installed copy reads the languages it ships from its own folder too.
  if (Installed && !Dir_Program.empty()) dirs.push_back(Join_Path(Dir_Program, "LANGUAGE"));
  return dirs;
}
