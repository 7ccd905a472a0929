#include "core/program/Data_Folder.h"

#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

#include "core/system/Paths.h"

const char* const Installed_Marker = "cx40215.installed";

#ifndef _WIN32
namespace {

// $HOME, else the password database's; "" when neither names an absolute folder.
std::string Home_Folder() {
  if (const char* env = std::getenv("HOME"); env && env[0] == '/') return env;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

}  // namespace
#endif

Result<std::string> User_Data_Folder() {
#ifdef _WIN32
  // The known folder, not %LOCALAPPDATA%: the environment may be changed or missing.
  PWSTR wide = nullptr;
  const HRESULT hr = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &wide);
  if (FAILED(hr) || !wide) {
    if (wide) CoTaskMemFree(wide);
    return Result<std::string>::Failure(Message::Verbatim(std::system_category().message(static_cast<int>(hr))), Failure_Kind::Failed,
                                        static_cast<int>(hr));
  }
  const std::string base = Path_Text(Std_Path(wide));
  CoTaskMemFree(wide);
  return Join_Path(base, "CX40215");
#else
  // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return Join_Path(xdg, "cx40215");
  const std::string home = Home_Folder();
  if (home.empty()) return Result<std::string>::Failure(Message(Msg_No_Home_Folder));
  return Join_Path(Join_Path(Join_Path(home, ".local"), "share"), "cx40215");
#endif
}

#ifndef _WIN32
Result<std::string> User_Runtime_Folder() {
  // Relative values are ignored, as the base directory rules say.
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/') return Join_Path(run, "cx40215");
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') return Join_Path(cache, "cx40215");
  const std::string home = Home_Folder();
  if (home.empty()) return Result<std::string>::Failure(Message(Msg_No_Home_Folder));
  return Join_Path(Join_Path(home, ".cache"), "cx40215");
}
#endif

Data_Location Locate_Data(const std::string& dir_program) {
  Data_Location out;
  out.Dir_Program = dir_program;
  out.Installed = File_Exists(Join_Path(dir_program, Installed_Marker));
  if (!out.Installed) {
    out.Dir_Data = dir_program;
  } else if (const Result<std::string> data = User_Data_Folder(); data.Ok()) {
    out.Dir_Data = data.Value();
  } else {
    out.Why = data.Why();
  }
  return out;
}
