#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text to a 32-bit signed integer, or Def when the text is not one.
// Accepted: leading spaces, an optional sign, then decimal digits or a
// hexadecimal number after "$", "x", "X", "0x" or "0X". Anything else
// (empty text, trailing blanks, stray characters, out of range) gives Def.
int32_t Str_To_Int_Def(std::string_view text, int32_t def);

// The one reading of what a settings or parameter file stores for a choice,
// exact to the character (no blank, sign or other notation): a flag is "1" on
// and "0" off, and a position in a list of Count is "0" to Count - 1 in
// decimal. A flag reads as on only for "1"; any text not stored so is no flag
// (Is_Stored_Flag) and selects no position (-1).
inline bool Flag_On(std::string_view text) { return text == "1"; }
inline bool Is_Stored_Flag(std::string_view text) { return text == "0" || text == "1"; }
inline const char* Flag_Text(bool on) { return on ? "1" : "0"; }
int List_Position(std::string_view text, int count);

// Bytes as base64 (RFC 4648: the standard alphabet, padded with "=").
std::string Base64(std::string_view bytes);

// Removes every character with a code up to 32 from both ends.
std::string Trim(std::string_view text);
// The same, as a view into Text (inline: the language files trim every line).
inline std::string_view Trim_View(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return text.substr(b, e - b);
}

// Compares the letters a to z without regard to case; every other byte exactly.
bool Same_Text_Ascii_Ci(std::string_view a, std::string_view b);

// Compares two UTF-8 names as a folder listing that ignores case does: ASCII,
// Latin-1, Latin Extended-A, Greek and Cyrillic letters without regard to case.
bool Same_Name_Ignoring_Case(std::string_view a, std::string_view b);
// A key equal for two names exactly when Same_Name_Ignoring_Case holds, for lookups.
std::u32string Name_Case_Key(std::string_view name);

// The letters a to z folded one way or the other; every other byte stays.
char Lower_Ascii(char c);
char Upper_Ascii(char c);
std::string Lower_Ascii(std::string_view text);
std::string Upper_Ascii(std::string_view text);

// The program's one UTF-8 decoder: the code point of the well-formed sequence at
// Text[Pos], its length (1 to 4) in Length; Length 0 when none starts there (a
// stray byte, an overlong form, a surrogate, beyond U+10FFFF).
char32_t Utf8_Code_Point(std::string_view text, size_t pos, size_t& length);
size_t Utf8_Sequence_Length(std::string_view text, size_t pos);
bool Is_Valid_Utf8(std::string_view text);

// True when Text can stand as character data in an XML 1.0 document and be read
// back unchanged in meaning: well-formed UTF-8, no control character but tab,
// CR and LF, no U+FFFE or U+FFFF.
bool Is_Xml_Storable(std::string_view text);

// Orders names as people read the numbers in them: "Halle 2" before "Halle 10";
// otherwise as Same_Name_Ignoring_Case folds letters, then byte by byte.
bool Natural_Less(std::string_view a, std::string_view b);
// Sorts Names into Natural_Less's order, each name read once (a listing of
// 20,000 names is sorted while a window opens): every name is made a key whose
// bytes compare as Natural_Less compares the names.
void Natural_Sort(std::vector<std::string>& names);

// Text from outside the program (a name, a path, a lock holder's words, a value
// from a file others may write) as the terminal and the windows show it: one
// line that cannot steer what shows it. C0 controls, DEL and bytes that are not
// UTF-8 become \xNN, C1 controls (U+0080..U+009F) and the bidirectional
// controls (U+202A..U+202E, U+2066..U+2069) \uNNNN. A text of more than Limit
// characters keeps its first Limit and ends with "...", as one character.
std::string Printable(std::string_view text, size_t limit = std::string_view::npos);

// How many columns a terminal gives UTF-8 text: one per character, two for the
// wide East Asian ones, none for combining marks; a stray byte counts one.
size_t Display_Width(std::string_view text);

// The edit distance of two ASCII texts, letters compared without case.
size_t Edit_Distance_Ci(std::string_view a, std::string_view b);
