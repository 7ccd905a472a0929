/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, with UTF-8 as the form that decoding
 * produces. Decode_Text_File picks a decoder from the leading bytes, and the UTF-16 and
 * Windows-1252 decoders hand their code points to Append_Utf8, which replaces what UTF-8 cannot
 * hold. The way back to Windows-1252 searches the same table that decoding indexes, so the two
 * directions stay in step.
 */
#include "core/text/Text_Codec.h"

#include <cstdint>

#include "core/text/Str_Util.h"

namespace {

// 0x80..0x9F of Windows-1252; zero where the code page has no character.
constexpr char16_t Cp1252_High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Decodes one UTF-8 sequence at pos; returns U+FFFD and advances one byte when invalid.
char32_t Next_Code_Point(std::string_view s, size_t& pos) {
  // A length of zero means no valid sequence; stepping one byte even then is what lets the loop in
  // Utf8_To_Cp1252 end.
  size_t n = 0;
  const char32_t cp = Utf8_Code_Point(s, pos, n);
  pos += n == 0 ? 1 : n;
  return n == 0 ? 0xFFFD : cp;
}

std::string Utf16_To_Utf8(std::string_view bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](size_t i) -> char16_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(big_endian ? (a << 8) | b : (b << 8) | a);
  };
  // A last odd byte has no partner and is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t u = unit(i);
    // A high surrogate joins the low one after it: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        Append_Utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // An unpaired surrogate lands here and Append_Utf8 replaces it; the unit after it is then read
    // on its own.
    Append_Utf8(out, u);
  }
  return out;
}

}  // namespace

void Append_Utf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp1252_To_Utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b < 0xA0 && Cp1252_High[b - 0x80] != 0)
      Append_Utf8(out, Cp1252_High[b - 0x80]);
    else
      Append_Utf8(out, b);
  }
  return out;
}

std::string Utf8_To_Cp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = Next_Code_Point(utf8, pos);
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    char mapped = '?';
    for (int k = 0; k < 32; ++k) {
      const char16_t table = Cp1252_High[k];
      // A zero slot matches the control of its own number, so U+0081 goes back to byte 0x81, while
      // U+0080 becomes '?' because slot 0 holds U+20AC.
      if ((table != 0 && table == cp) || (table == 0 && cp == char32_t(0x80 + k))) {
        mapped = static_cast<char>(0x80 + k);
        break;
      }
    }
    out += mapped;
  }
  return out;
}

std::string Utf16_Text_To_Utf8(std::string_view bytes, bool big_endian) { return Utf16_To_Utf8(bytes, big_endian); }

std::string Decode_Text_File(std::string_view bytes) {
  // The rest of the bytes is passed on as it is, without a check that it is valid UTF-8.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return Utf16_To_Utf8(bytes.substr(2), false);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return Utf16_To_Utf8(bytes.substr(2), true);
  return Cp1252_To_Utf8(bytes);
}
