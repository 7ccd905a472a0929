#pragma once

#include <string>
#include <vector>

// True for "Name.lng" (on Windows the extension in any letter case).
bool Has_Language_Extension(const std::string& file_name);

// File names ("Name.lng") of the language files in Dir, sorted without regard
// to case of a to z (the options window sorts them again by the locale's rules). Folders, links and read-only files (no write permission at all) are left out.
std::vector<std::string> Language_Files(const std::string& dir);

constexpr int Languages_Per_Page = 6;
// Pages of six for Count languages: (Count + 5) / 6, so 0 for none.
int Language_Pages(int count);
