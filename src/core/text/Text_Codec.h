#pragma once

#include <string>
#include <string_view>

// Windows-1252, the code page of files written without a byte-order mark.
// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character there; they map to
// the C1 control of the same number so that nothing read is lost.
std::string Cp1252_To_Utf8(std::string_view bytes);

// Characters that Windows-1252 cannot hold become '?'. Invalid UTF-8 bytes too.
std::string Utf8_To_Cp1252(std::string_view utf8);

// A text file's bytes as UTF-8: a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark
// selects that encoding (and is dropped); without one the bytes are Windows-1252.
std::string Decode_Text_File(std::string_view bytes);

// UTF-16 text (after its byte-order mark) as UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16_Text_To_Utf8(std::string_view bytes, bool big_endian);

// Appends the UTF-8 form of a code point (invalid ones become U+FFFD).
void Append_Utf8(std::string& out, char32_t cp);
