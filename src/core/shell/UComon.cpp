#include "shell/UComon.h"

#include "common/Paths.h"
#include "common/Str_Util.h"

Comon_State Comon;

bool Split_IP_Address(const std::string& text, std::string parts[4]) {
  std::string rest = Trim(text);
  for (int i = 0; i < 3; ++i) {
    const size_t dot = rest.find('.');
    if (dot == std::string::npos) return false;
    parts[i] = Trim(std::string_view(rest).substr(0, dot));
    rest = Trim(std::string_view(rest).substr(dot + 1));
  }
  parts[3] = rest;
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
