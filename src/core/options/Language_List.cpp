#include "core/options/Language_List.h"

#include <algorithm>
#include <filesystem>

#include "core/system/File_Read.h"
#include "core/system/Paths.h"
#include "core/text/Str_Util.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

bool Is_Listed(const std::filesystem::directory_entry& e) {
  std::error_code ec;
  if (e.is_symlink(ec) || !e.is_regular_file(ec)) return false;
#ifdef _WIN32
  // Any attribute outside this list, such as read-only, rules the file out.
  const DWORD a = GetFileAttributesW(e.path().c_str());
  const DWORD allowed = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                        FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  return a != INVALID_FILE_ATTRIBUTES && (a & ~allowed) == 0;
#else
  using std::filesystem::perms;
  // One write bit for owner, group or others is enough; it need not be the current user's.
  const perms p = e.status(ec).permissions();
  return (p & (perms::owner_write | perms::group_write | perms::others_write)) != perms::none;
#endif
}

}  // namespace

bool Has_Language_Extension(const std::string& file_name) {
  // A bare ".lng" would leave an empty language name; the test also keeps the subtraction below
  // from wrapping.
  if (file_name.size() <= 4) return false;
  const std::string ext = file_name.substr(file_name.size() - 4);
#ifdef _WIN32
  // Windows folders ignore case: "Deutsch.LNG" opens as "Deutsch.lng".
  return Lower_Ascii(ext) == ".lng";
#else
  return ext == ".lng";
#endif
}

std::vector<std::string> Language_Files(const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> keyed;
  std::error_code ec;
  // The error_code forms do not throw, so a missing folder gives an empty list and an error midway
  // keeps the names found so far.
  for (std::filesystem::directory_iterator it(To_Path(dir), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = Path_Text(it->path().filename());
    if (!Has_Language_Extension(name) || !Is_Listed(*it)) continue;
    keyed.emplace_back(Lower_Ascii(name), std::move(name));
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::string> out;
  for (auto& k : keyed) out.push_back(std::move(k.second));
  return out;
}

std::vector<Language_Entry> Language_Entries(const std::vector<std::string>& dirs) {
  std::vector<Language_Entry> out;
  for (const std::string& dir : dirs) {
    for (std::string& file : Language_Files(dir)) {
      std::string name = file.substr(0, file.size() - 4);
      // Names are compared with their case, so "Deutsch" and "deutsch" from two folders both stay.
      const bool known = std::any_of(out.begin(), out.end(), [&](const Language_Entry& e) { return e.Name == name; });
      if (!known) out.push_back({std::move(name), Join_Path(dir, file)});
    }
  }
  // Each folder's names were appended as a block, so several folders need one more sort.
  if (dirs.size() > 1)
    std::stable_sort(out.begin(), out.end(),
                     [](const Language_Entry& a, const Language_Entry& b) { return Lower_Ascii(a.Name) < Lower_Ascii(b.Name); });
  return out;
}

// The language's own picture is tried in every folder before the default one is tried in any.
std::string Language_Flag_Bytes(const std::vector<std::string>& dirs, const std::string& name) {
  for (const std::string& file : {name + ".bmp", std::string("DefaultFlag.bmp")})
    for (const std::string& dir : dirs)
      if (Result<std::string> read = Read_Bounded_File(To_Path(Join_Path(dir, file)), Picture_File_Limit); read.Ok())
        return std::move(read.Value());
  return {};
}

// Rounds up: 13 languages give (13 + 5) / 6 = 3 pages.
int Language_Pages(int count) { return (count + Languages_Per_Page - 1) / Languages_Per_Page; }
