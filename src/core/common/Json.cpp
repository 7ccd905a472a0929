/*
 * Turns text into a quoted JSON literal in one pass, copying whole UTF-8 sequences and escaping or
 * replacing the rest.
 */
#include "common/Json.h"

#include <cstdio>

#include "common/Str_Util.h"

std::string Json_String(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8_Sequence_Length(text, i);
    if (n == 0) {
      out += "\\ufffd";
      // One byte is skipped, so a valid sequence right after a bad byte is kept.
      ++i;
      continue;
    }
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b < 0x20 || b == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", b);
      out += esc;
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out + "\"";
}
