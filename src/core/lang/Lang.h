#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/system/File_Read.h"
#include "core/system/Paths.h"
#include "core/text/Result.h"

constexpr int Default_Num_Lang_Str = 2000;
// The language built in, and the one chosen where nothing else is.
constexpr const char* Default_Language = "English";

// The numbered text catalogue every window and message reads from: the
// entries a language file set, and the built-in English for every other one
// (made into a string when first asked for, once per process, so a start
// copies no 2000 texts it may never show).
struct Lang_Catalogue {
  int Num_Lang_Str = 0;  // 0 until the built-in English is loaded
  std::string Loaded_Language = Default_Language;  // the language Set_Language loaded last
  // Own[n] is entry n where Is_Own[n]; both empty until a file sets an entry.
  std::vector<std::string> Own;
  std::vector<bool> Is_Own;

  // Entry N, or "" for a number outside the catalogue (never a crash).
  const std::string& Text(int n) const;
};

struct Default_Text {
  int Entry;
  const char* Text;
};
extern const Default_Text Default_Texts[];
extern const size_t Default_Texts_Count;

// Empties the catalogue and fills it with the 2000 built-in English texts.
// (An entry a file never set reads as the built-in one: " " where it has none.)
void Load_Default_Language(Lang_Catalogue& cat);

// What one line of a language file does.
struct Language_Line {
  bool Sets = false;        // the line sets Entry to Text
  int Entry = -1;
  std::string Text;
  Message Ignored_Why;      // when it sets nothing: why (empty for lines that are no entry at all)
  bool Lost_Digit = false;  // "STR15=Text": a digit stood right before "=" and was dropped
};
Language_Line Parse_Language_Line(std::string_view line, int num_lang_str);

// Applies one line of a language file; true when it set an entry.
bool Load_Language_Line(Lang_Catalogue& cat, std::string_view line);

// Applies every line of the file at Path (UTF-8 or UTF-16 by byte-order mark,
// else Windows-1252; CR LF, LF or CR line ends). A file that cannot be read sets nothing.
Result<> Load_Language_File(Lang_Catalogue& cat, const Std_Path& path);
// The decoded lines of a language file, split at CR LF, LF or CR.
std::vector<std::string> Language_File_Lines(std::string_view file_bytes);
void Load_Language_Text(Lang_Catalogue& cat, std::string_view file_bytes);

// Defaults, then Dir_Language/Language.lng; when that file is missing (or the
// name would leave the folder), Language becomes Default_Language and its file applies if present.
// A language file that is there but cannot be read leaves the built-in English
// (Language unchanged) and is reported.
Result<> Set_Language(Lang_Catalogue& cat, const std::string& dir_language, std::string& language);
// The same over several folders, the first holding the file winning (the user's
// own LANGUAGE before the languages an installed copy ships).
Result<> Set_Language(Lang_Catalogue& cat, const std::vector<std::string>& dirs, std::string& language);

// The locale code ("it", "pt_BR") of a language file's name, written in its own
// language or in English ("Italiano", "Italian"), letters in any case; "" when unknown.
// The window toolkit's own texts (standard buttons) follow it.
std::string Language_Locale(const std::string& language);

// The path of a language's file.
std::string Language_File(const std::string& dir_language, const std::string& language);
