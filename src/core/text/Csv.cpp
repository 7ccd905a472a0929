#include "core/text/Csv.h"

#include <algorithm>

#include "core/text/Str_Util.h"

namespace {

// What a spreadsheet reads as the start of a formula.
constexpr std::string_view Formula_Starts = "=+-@\t\r";

}  // namespace

bool Next_Csv_Record(std::string_view text, size_t& pos, char sep, std::vector<std::string>& fields) {
  if (pos >= text.size()) {
    fields.clear();
    return false;
  }
  // The fields' strings are kept from record to record: a long file is read
  // without a new allocation a field. Runs of plain characters are copied whole.
  size_t count = 0;
  const auto next_field = [&]() -> std::string& {
    if (count == fields.size()) fields.emplace_back();
    std::string& field = fields[count++];
    field.clear();
    return field;
  };
  const auto finish = [](std::string& field, bool was_quoted) {
    if (was_quoted) return;
    const std::string_view trimmed = Trim_View(field);
    if (trimmed.size() != field.size()) field = std::string(trimmed);
  };
  const auto run_end = [&](size_t from) {
    while (from < text.size()) {
      const char ch = text[from];
      if (ch == sep || ch == '"' || ch == '\r' || ch == '\n') break;
      ++from;
    }
    return from;
  };
  std::string* field = &next_field();
  bool was_quoted = false;
  while (pos < text.size()) {
    const size_t stop = run_end(pos);
    field->append(text, pos, stop - pos);
    pos = stop;
    if (pos == text.size()) break;
    const char ch = text[pos++];
    if (ch == '"' && field->empty() && !was_quoted) {
      // A quoted field: "" is one quote, the next lone quote ends it.
      was_quoted = true;
      while (pos < text.size()) {
        const size_t quote = std::min(text.find('"', pos), text.size());
        field->append(text, pos, quote - pos);
        pos = quote;
        if (pos == text.size()) break;
        ++pos;
        if (pos < text.size() && text[pos] == '"') {
          *field += '"';
          ++pos;
        } else {
          break;
        }
      }
    } else if (ch == '"') {
      *field += '"';
    } else if (ch == sep) {
      finish(*field, was_quoted);
      field = &next_field();
      was_quoted = false;
    } else {  // the end of the record
      if (ch == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
      break;
    }
  }
  finish(*field, was_quoted);
  fields.resize(count);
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
