#pragma once

#include <string>
#include <vector>

// True for "Name.lng" (on Windows the extension in any letter case).
bool Has_Language_Extension(const std::string& file_name);

// File names ("Name.lng") of the language files in Dir, sorted without regard
// to case of a to z (the options window sorts them again by the locale's rules).
// Folders, links and read-only files (no write permission at all) are left out.
std::vector<std::string> Language_Files(const std::string& dir);

// A language the options window offers: its name (the file name without
// ".lng", as the settings remember it) and its file.
struct Language_Entry {
  std::string Name;
  std::string File;
};
// Language_Files of each folder as entries, the first folder's file winning
// where two hold the same name (the user's own before the ones a copy ships).
std::vector<Language_Entry> Language_Entries(const std::vector<std::string>& dirs);

// The picture shown beside a language: Name.bmp from the first folder that has
// it, else "DefaultFlag.bmp" likewise; its bytes, empty when none can be read
// (read like every other file).
std::string Language_Flag_Bytes(const std::vector<std::string>& dirs, const std::string& name);

constexpr int Languages_Per_Page = 6;
// Pages of six for Count languages: (Count + 5) / 6, so 0 for none.
int Language_Pages(int count);
