/*
 * Small text helpers that ignore the locale: integer parsing with a fallback value, trimming, and
 * ASCII case handling. They share no state, and the case helpers change only ASCII letters, so
 * UTF-8 bytes pass through unaltered.
 */
#include "common/Str_Util.h"

namespace {

int Digit_Value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

char Lower_Ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int32_t Str_To_Int_Def(std::string_view text, int32_t def) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  // The sign comes before the prefix: "$1F", "x1F" and "0x1F" give 31, "-$10" gives -16.
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Empty text, or a sign or prefix without digits, yields def.
  if (i >= text.size()) return def;
  // Magnitude up to 2^31 fits: the negative end of the range needs it.
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = Digit_Value(text[i], base);
    // Leading spaces are skipped, but a trailing one lands here, so "12 " yields def.
    if (d < 0) return def;
    value = value * base + d;
    // Checking after each digit keeps value small enough that the next multiplication cannot
    // overflow 64 bits.
    if (value > limit) return def;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

std::string Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return std::string(text.substr(b, e - b));
}

bool Same_Text_Ascii_Ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower_Ascii(a[i]) != Lower_Ascii(b[i])) return false;
  return true;
}

std::string Upper_Ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}
