/*
 * Shapes values and table columns for text output.
 */
#include "cli/Printable.h"

#include "core/text/Str_Util.h"

std::string Printable_Value(const std::string& value) {
  // Doubling comes before Printable, so only the value's own backslashes are doubled.
  if (value.find('\\') == std::string::npos) return Printable(value);
  std::string doubled;
  for (const char c : value) {
    if (c == '\\') doubled += '\\';
    doubled += c;
  }
  return Printable(doubled);
}

std::string Padded(const std::string& text, size_t width) {
  const size_t shown = Display_Width(text);
  // Width 8 and 5 columns shown give 3 blanks; the test also keeps the unsigned subtraction from
  // wrapping.
  return text + std::string(shown < width ? width - shown : 1, ' ');
}
