/*
 * Turns the raw bytes of a site sheet into UTF-8 text with a separator, and offers tests for names
 * and lists that a spreadsheet may have altered. Decode_Sheet narrows down in a fixed order: file
 * signatures, encoding marks, validity as UTF-8, then Windows-1252 as the last resort; the decoded
 * text must still pass a search for control characters before the separator is taken from it. The
 * other public functions each judge strings alone, share no state and need no order of calls.
 */
#include "core/fleet/Sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/text/Entries.h"
#include "core/text/Str_Util.h"
#include "core/text/Text_Codec.h"

namespace {

// True when Bytes hold a well-formed UTF-8 sequence of more than one byte.
bool Holds_Utf8_Sequence(std::string_view bytes) {
  // The scan moves on by a single byte, whatever it finds, so a stray Windows-1252 byte cannot
  // hide a real sequence that starts right after it.
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) continue;
    size_t n = 0;
    Utf8_Code_Point(bytes, i, n);
    if (n > 1) return true;
  }
  return false;
}

bool Starts(std::string_view bytes, std::string_view with) { return bytes.substr(0, with.size()) == with; }

// The first C1 control character in UTF-8 Text, or 0.
char32_t First_C1(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t n = 0;
    const char32_t c = Utf8_Code_Point(text, i, n);
    if (c >= 0x80 && c <= 0x9F) return c;
    // A length of 0 still moves on by one byte; without that the loop would never end.
    i += n ? n : 1;
  }
  return 0;
}

}  // namespace

Result<Sheet_Text> Decode_Sheet(std::string_view bytes) {
  using Decoded = Result<Sheet_Text>;
  // A spreadsheet's own file: a zip (.xlsx, .ods) or an OLE compound file (.xls).
  if (Starts(bytes, "PK\x03\x04"))
    return Decoded::Failure(Message(Msg_Plan_Spreadsheet, {"zip: .xlsx or .ods"}), Failure_Kind::Refused);
  if (Starts(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
    return Decoded::Failure(Message(Msg_Plan_Spreadsheet, {".xls"}), Failure_Kind::Refused);
  // Marks are tested before plain UTF-8 because a UTF-8 mark is itself valid UTF-8: tested later,
  // it would stay in the text as part of the first column's name.
  Sheet_Text sheet;
  if (Starts(bytes, "\xEF\xBB\xBF"))
    sheet.Text = std::string(bytes.substr(3));
  else if (Starts(bytes, "\xFF\xFE"))
    sheet.Text = Utf16_Text_To_Utf8(bytes.substr(2), false);
  else if (Starts(bytes, "\xFE\xFF"))
    sheet.Text = Utf16_Text_To_Utf8(bytes.substr(2), true);
  else if (Is_Valid_Utf8(bytes))
    sheet.Text = std::string(bytes);
  else if (Holds_Utf8_Sequence(bytes))
    return Decoded::Failure(Message(Msg_Plan_Mixed), Failure_Kind::Refused);
  else
    sheet.Text = Cp1252_To_Utf8(bytes);
  // This runs on the result of every decoding, UTF-8 and UTF-16 included, not just on the
  // Windows-1252 guess.
  if (const char32_t c1 = First_C1(sheet.Text); c1 != 0) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c1));
    return Decoded::Failure(Message(Msg_Plan_Code_Page, {hex}), Failure_Kind::Refused);
  }
  // Excel's own line that names the separator, which it does not show as a row.
  std::string_view text = sheet.Text;
  // The fifth character is the separator, whatever it is. A bare "sep=" names none and is handled
  // as an ordinary header.
  if (text.size() >= 5 && Same_Text_Ascii_Ci(text.substr(0, 4), "sep=") && text[4] != '\r' && text[4] != '\n') {
    sheet.Separator = text[4];
    const size_t end = text.find_first_of("\r\n");
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end != std::string_view::npos && text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    // text is a view into sheet.Text, so the erase comes after its last use. With CR LF both
    // characters go; with no line end the whole text does.
    sheet.Text.erase(0, next);
    return sheet;
  }
  // Only the first line counts, and the earliest of the three characters wins: "a;b,c" gives a
  // semicolon. With none of them the comma stays.
  const std::string_view header = text.substr(0, text.find_first_of("\r\n"));
  const size_t at = header.find_first_of(",;\t");
  if (at != std::string_view::npos) sheet.Separator = header[at];
  return sheet;
}

// Reads the name twice, with a comma as decimal sign each time, but with dots as decimal signs
// first and as grouping second. "1.000" gives 1 and 1000; "1.234,5" gives 1234.5 alone, as its
// first reading has two decimal points. "3,5" gives 3.5 twice, so callers must expect duplicates.
std::vector<double> Numbers_Read_From(const std::string& name) {
  std::vector<double> out;
  // Besides sorting out text early, this keeps strtod from accepting "inf", "nan", hexadecimal or
  // leading blanks.
  if (name.empty() || name.find_first_not_of("0123456789.,eE+-") != std::string::npos) return out;
  auto read = [&out](std::string text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be used up: "1-2" would otherwise count as 1.
    if (!text.empty() && end == text.c_str() + text.size()) out.push_back(v);
  };
  std::string dotted = name, grouped;
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  read(dotted);
  for (char c : name)
    if (c != '.') grouped += c == ',' ? '.' : c;
  read(grouped);
  return out;
}

// Compares each item's start with the end of the one before. "3,1" is true since 1 is not above 3;
// "0-3,5" is false. A repeated number is true as well.
bool Looks_Like_A_Read_Number(const std::string& list) {
  if (list.find(',') == std::string::npos) return false;
  int last = -1;
  std::string item;
  // The extra round at i == size closes the last item as a comma would.
  for (size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] != ',' && list[i] != ' ') {
      item += list[i];
      continue;
    }
    if (item.empty()) continue;
    const int first = Str_To_Int_Def(item.substr(0, item.find('-')), -1);
    if (first <= last) return true;
    last = Str_To_Int_Def(item.substr(item.find('-') == std::string::npos ? 0 : item.find('-') + 1), -1);
    item.clear();
  }
  return false;
}

// "0,20" is true, "1,2,3" and "3, 10" are not. A properly ordered "3,10" is true too, so the
// answer means ambiguous rather than wrong.
bool Two_Numbers_With_A_Comma(const std::string& list) {
  const std::string t = Trim(list);
  const size_t comma = t.find(',');
  if (comma == std::string::npos || comma == 0 || comma + 1 == t.size()) return false;
  const std::string a = t.substr(0, comma), b = t.substr(comma + 1);
  auto digits = [](const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; };
  return digits(a) && digits(b);
}

std::string Probably_Meant(const std::string& header, const std::vector<std::string>& known) {
  std::string best;
  size_t best_distance = 0;
  for (const std::string& k : known) {
    // A letter off in a short name, up to a quarter of the letters in a long one.
    const size_t allowed = std::max<size_t>(1, k.size() / 4);
    const size_t d = Edit_Distance_Ci(header, k);
    // Strictly less, so the earlier name in Known wins a tie.
    if (d <= allowed && (best.empty() || d < best_distance)) {
      best = k;
      best_distance = d;
    }
  }
  return best;
}
