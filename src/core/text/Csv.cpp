/*
 * Reads separated text record by record and prepares single values for writing. The caller of
 * Next_Csv_Record keeps the position between calls and repeats them until false comes back.
 * Csv_Field and Csv_Unguarded share one set of formula characters.
 */
#include "core/text/Csv.h"

#include "core/text/Str_Util.h"

namespace {

// What a spreadsheet reads as the start of a formula.
constexpr std::string_view Formula_Starts = "=+-@\t\r";

}  // namespace

bool Next_Csv_Record(std::string_view text, size_t& pos, char sep, std::vector<std::string>& fields) {
  fields.clear();
  if (pos >= text.size()) return false;
  std::string field;
  bool quoted = false, was_quoted = false;
  while (pos < text.size()) {
    const char ch = text[pos++];
    if (quoted) {
      if (ch == '"') {
        if (pos < text.size() && text[pos] == '"') {
          field += '"';
          ++pos;
        } else {
          quoted = false;
        }
      } else {
        field += ch;
      }
    } else if (ch == '"' && field.empty() && !was_quoted) {
      // A quote opens quoting only as a field's first character, so ab"c keeps its quote as text.
      quoted = was_quoted = true;
    } else if (ch == sep) {
      fields.push_back(was_quoted ? field : Trim(field));
      field.clear();
      was_quoted = false;
    } else if (ch == '\r' || ch == '\n') {
      // CR LF is one line end; otherwise the LF would yield an extra record.
      if (ch == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
      break;
    } else {
      field += ch;
    }
  }
  // No separator follows the last field; a blank line thus gives one empty field.
  fields.push_back(was_quoted ? field : Trim(field));
  return true;
}

std::string Csv_Field(std::string text) {
  if (!text.empty() && Formula_Starts.find(text[0]) != std::string_view::npos) text.insert(0, 1, '\'');
  if (text.find_first_of(",;\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string Csv_Unguarded(std::string field) {
  if (field.size() > 1 && field[0] == '\'' && Formula_Starts.find(field[1]) != std::string_view::npos) field.erase(0, 1);
  return field;
}
