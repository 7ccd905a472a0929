/*
 * Parses, compares, sorts, measures and encodes text, some of it as plain ASCII bytes and some as
 * UTF-8. Utf8_Code_Point does the decoding and reports a broken sequence by a length of 0; its
 * callers then refuse the text, escape the byte or let it stand for itself. Comparisons of names
 * fold case by code point with Fold_Case, and the natural order exists twice, as a direct
 * comparison and as sort keys, which must agree. Nothing is kept between calls.
 */
#include "core/text/Str_Util.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The digit's value, or -1 when it is none in this base: 'a' is 10 in base 16 but -1 in base 10.
int Digit_Value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace

// Bytes above 0x7F pass unchanged and no locale is asked, so UTF-8 sequences stay whole.
char Lower_Ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper_Ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Lower_Ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower_Ascii(c);
  return out;
}

int List_Position(std::string_view text, int count) {
  // Only the plain spelling of an index is taken: "7" but not "07", "+7" or " 7". Nine digits at
  // most keep the sum below within an int.
  if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return -1;
  int position = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    position = position * 10 + (c - '0');
  }
  return position < count ? position : -1;
}

// Takes leading spaces, a sign, then decimal digits or a hexadecimal number marked by $, x or 0x:
// "-$10" is -16. Anything else gives Def, a trailing blank included. Hexadecimal is held to the
// same range, so "$FFFFFFFF" gives Def and not -1.
int32_t Str_To_Int_Def(std::string_view text, int32_t def) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix without digits is no number.
  if (i >= text.size()) return def;
  // Magnitude up to 2^31 fits: the negative end of the range needs it.
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = Digit_Value(text[i], base);
    if (d < 0) return def;
    value = value * base + d;
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
    if (value > limit) return def;
  }
  // Negated in 64 bits, so that -2147483648 is reached without overflow.
  return static_cast<int32_t>(negative ? -value : value);
}

std::string Trim(std::string_view text) { return std::string(Trim_View(text)); }

bool Same_Text_Ascii_Ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower_Ascii(a[i]) != Lower_Ascii(b[i])) return false;
  return true;
}

std::string Upper_Ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper_Ascii(c);
  return out;
}

namespace {

// Next code point; a byte that starts no valid sequence stands for itself, apart from every letter.
uint32_t Next_Code_Point(std::string_view s, size_t& i) {
  size_t n = 0;
  const char32_t cp = Utf8_Code_Point(s, i, n);
  // 0x110000 lies just past the last code point: a stray byte E9 becomes 0x1100E9 and never equals
  // the letter U+00E9. Moving on by one byte keeps the callers' loops going forward.
  if (n == 0) return 0x110000u + static_cast<unsigned char>(s[i++]);
  i += n;
  return cp;
}

// One code point gives one code point, so nothing that folds to several letters is handled.
// Characters outside the listed ranges stay as they are.
uint32_t Fold_Case(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // 0xD7 is the multiplication sign; adding 32 would make it equal to the division sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;                      // Latin-1
  // Pairs with the capital on the even code: 0x100 becomes 0x101, and 0x101 stays. 0x130, the
  // dotted capital I, is left out because 0x131 is a different letter, not its small form.
  if (c >= 0x100 && c <= 0x137 && c != 0x130) return c | 1;                    // Latin Extended-A, even upper
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;  // odd upper
  if (c >= 0x14A && c <= 0x177) return c | 1;
  // The small form of this letter lies back in Latin-1.
  if (c == 0x178) return 0xFF;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;                   // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 32;                                 // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

}  // namespace

std::u32string Name_Case_Key(std::string_view name) {
  std::u32string key;
  // A name never has more code points than bytes, so this is always enough.
  key.reserve(name.size());
  for (size_t i = 0; i < name.size();) key += static_cast<char32_t>(Fold_Case(Next_Code_Point(name, i)));
  return key;
}

bool Same_Name_Ignoring_Case(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  // Folds both names in step, which gives the same answer as comparing their Name_Case_Key without
  // building the keys.
  while (i < a.size() && j < b.size())
    if (Fold_Case(Next_Code_Point(a, i)) != Fold_Case(Next_Code_Point(b, j))) return false;
  // Both must end together; otherwise "ab" would equal "ABC".
  return i == a.size() && j == b.size();
}

// Length is the verdict: 0 for a broken sequence or a position past the end. The returned 0 alone
// does not tell, since U+0000 is valid with length 1.
char32_t Utf8_Code_Point(std::string_view s, size_t i, size_t& length) {
  length = 0;
  if (i >= s.size()) return 0;
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    length = 1;
    return b0;
  }
  size_t len = 0;
  char32_t cp = 0, min = 0;
  // The lead byte gives the length and the first bits; min is the smallest code point that needs
  // that length. C3 A9 gives 3 << 6 | 0x29 = 0xE9.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // The text ends inside the sequence.
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms (C0 80 would give 0, below 0x80), surrogates and values past the end of
  // Unicode.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  length = len;
  return cp;
}

size_t Utf8_Sequence_Length(std::string_view s, size_t i) {
  size_t n = 0;
  (void)Utf8_Code_Point(s, i, n);
  return n;
}

bool Is_Valid_Utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8_Sequence_Length(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool Is_Xml_Storable(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t len = Utf8_Sequence_Length(text, i);
    if (len == 0) return false;
    const auto b = static_cast<unsigned char>(text[i]);
    // XML 1.0 cannot hold the other control characters, not even as character references.
    if (len == 1 && b < 32 && b != '\t' && b != '\n' && b != '\r') return false;
    // U+FFFE and U+FFFF: EF BF BE, EF BF BF.
    if (len == 3 && b == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
        static_cast<unsigned char>(text[i + 2]) >= 0xBE)
      return false;
    i += len;
  }
  return true;
}

// Orders names as a reader expects, with digit runs as numbers and case ignored: "Item 9" comes
// before "item 10". Natural_Sort must order alike, so a change here belongs in Append_Natural_Key
// too.
bool Natural_Less(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool da = a[i] >= '0' && a[i] <= '9', db = b[j] >= '0' && b[j] <= '9';
    if (da && db) {
      size_t ei = i, ej = j;
      while (ei < a.size() && a[ei] >= '0' && a[ei] <= '9') ++ei;
      while (ej < b.size() && b[ej] >= '0' && b[ej] <= '9') ++ej;
      // Compared as numbers: leading zeros aside, the longer is the larger.
      size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      // Digits are counted, never converted, so a run of any length works: "007" has one digit
      // that counts and comes before "12" with two.
      if (ei - si != ej - sj) return ei - si < ej - sj;
      // With equal lengths, the order of the digits as text is their order as numbers.
      if (const int c = a.substr(si, ei - si).compare(b.substr(sj, ej - sj)); c != 0) return c < 0;
      i = ei;
      j = ej;
      continue;
    }
    // Two ASCII characters (most names are): folded here, as Fold_Case folds them.
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    if (ca < 0x80 && cb < 0x80) {
      const unsigned fa = ca >= 'A' && ca <= 'Z' ? ca + 32u : ca, fb = cb >= 'A' && cb <= 'Z' ? cb + 32u : cb;
      if (fa != fb) return fa < fb;
      ++i;
      ++j;
      continue;
    }
    // One character each, compared as Name_Case_Key compares them (no string made: a sort calls this often).
    const uint32_t ka = Fold_Case(Next_Code_Point(a, i)), kb = Fold_Case(Next_Code_Point(b, j));
    if (ka != kb) return ka < kb;
  }
  // One name is used up: the shorter one comes first.
  if ((i < a.size()) != (j < b.size())) return j < b.size();
  return a < b;  // equal but for case or leading zeros: a stable order all the same
}

namespace {

// Name's key for Natural_Sort, appended to Keys: each character its folded code
// point in three bytes; a run of digits the code of '0' (whose place among the
// other characters is every digit's), the run's length without leading zeros in
// four bytes, then those digits. A name that ends first is a prefix: the smaller.
void Append_Natural_Key(std::string& keys, std::string_view name) {
  // Highest byte first, so that comparing keys byte by byte compares the values.
  auto put = [&keys](uint32_t value, int bytes) {
    for (int b = bytes - 1; b >= 0; --b) keys.push_back(static_cast<char>((value >> (8 * b)) & 0xFF));
  };
  for (size_t i = 0; i < name.size();) {
    if (name[i] >= '0' && name[i] <= '9') {
      size_t end = i;
      while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
      while (i + 1 < end && name[i] == '0') ++i;
      // "a07" becomes 00 00 61, then 00 00 30, 00 00 00 01 and the digit 7. The length stands
      // before the digits, so 9 sorts before 10.
      put('0', 3);
      put(static_cast<uint32_t>(end - i), 4);
      keys.append(name.substr(i, end - i));
      i = end;
      continue;
    }
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      put(c >= 'A' && c <= 'Z' ? c + 32u : c, 3);
      ++i;
    } else {
      put(Fold_Case(Next_Code_Point(name, i)), 3);
    }
  }
}

}  // namespace

void Natural_Sort(std::vector<std::string>& names) {
  std::string keys;
  // Offsets rather than views, because Keys may move in memory as it grows.
  std::vector<std::pair<size_t, size_t>> key_of(names.size());  // where each name's key is in Keys, and its length
  for (size_t n = 0; n < names.size(); ++n) {
    const size_t start = keys.size();
    Append_Natural_Key(keys, names[n]);
    key_of[n] = {start, keys.size() - start};
  }
  std::vector<size_t> order(names.size());
  for (size_t n = 0; n < order.size(); ++n) order[n] = n;
  // Sorts indexes, so the names stay in place while the comparison reads them.
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    const std::string_view kx(keys.data() + key_of[x].first, key_of[x].second);
    const std::string_view ky(keys.data() + key_of[y].first, key_of[y].second);
    const int c = kx.compare(ky);
    return c != 0 ? c < 0 : names[x] < names[y];  // equal but for case or leading zeros: byte by byte
  });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  // Order holds each index once, so each name is moved out once.
  for (const size_t n : order) sorted.push_back(std::move(names[n]));
  names = std::move(sorted);
}

std::string Printable(std::string_view text, size_t limit) {
  // Printable ASCII is shown as it is, one byte a character.
  if (text.size() <= limit && std::all_of(text.begin(), text.end(), [](char ch) { return ch >= 0x20 && ch < 0x7F; }))
    return std::string(text);
  std::string out;
  size_t shown = 0;
  for (size_t i = 0; i < text.size(); ++shown) {
    // Asked only while text is left, so exactly Limit characters get no ellipsis. The limit counts
    // characters of the input; an escape counts as one although it is longer.
    if (shown == limit) {
      out += "\u2026";
      break;
    }
    size_t n = 0;
    const char32_t c = Utf8_Code_Point(text, i, n);
    char esc[16];
    // Broken bytes and ASCII control characters are shown as a byte in hexadecimal: a line feed
    // becomes \x0A.
    if (n == 0 || c < 0x20 || c == 0x7F) {
      std::snprintf(esc, sizeof esc, "\\x%02X", static_cast<unsigned char>(text[i]));
      out += esc;
      i += n == 0 ? 1 : n;
    } else if ((c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) {
      // These are valid characters, but they can control a terminal or reverse the direction of
      // the text around them, so their code is shown instead.
      std::snprintf(esc, sizeof esc, "\\u%04X", static_cast<unsigned>(c));
      out += esc;
      i += n;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

// Counts the columns of a fixed-width display: 0 for combining and zero-width characters, 2 for
// wide East Asian ones and emoji, 1 for the rest and for each broken byte. An "e" followed by
// U+0301 takes 1.
size_t Display_Width(std::string_view text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    size_t n = 0;
    const char32_t c = Utf8_Code_Point(text, i, n);
    if (n == 0) {
      ++width;
      ++i;
      continue;
    }
    i += n;
    const bool combining = (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x20D0 && c <= 0x20FF) ||
                           (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200B || c == 0x200C || c == 0x200D;
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
    width += combining ? 0 : wide ? 2 : 1;
  }
  return width;
}

// The fewest insertions, deletions and replacements that turn A into B: "Lst" and "list" are 1
// apart. It works on bytes, so a letter outside ASCII can count more than once.
size_t Edit_Distance_Ci(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  // Reaching the first j bytes of B from nothing takes j insertions.
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // One row serves for the whole table: diagonal keeps the previous row's value at j - 1, which
    // row[j - 1] no longer holds.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const bool same = Lower_Ascii(a[i - 1]) == Lower_Ascii(b[j - 1]);
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string Base64(std::string_view bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Bytes past the end read as 0, which fills up an incomplete last group.
  auto at = [&](size_t i) { return i < bytes.size() ? static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) : 0u; };
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += digits[v >> 18];
    out += digits[(v >> 12) & 63];
    // Padding replaces the digits that no input byte reaches: "M" is 0x4D0000, giving digits 19
    // and 16, so "TQ==".
    out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? digits[v & 63] : '=';
  }
  return out;
}
