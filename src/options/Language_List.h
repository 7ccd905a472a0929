#pragma once

#include <string>
#include <vector>

// File names ("Name.lng") of the language files in Dir, sorted without regard
// to case. Folders, links and read-only files (no write permission at all) are left out.
std::vector<std::string> Language_Files(const std::string& dir);

constexpr int Languages_Per_Page = 6;
// Pages of six for Count languages: (Count + 5) / 6, so 0 for none.
int Language_Pages(int count);
