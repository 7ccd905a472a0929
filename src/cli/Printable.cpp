#include "cli/Printable.h"

#include "core/text/Str_Util.h"

std::string Printable_Value(const std::string& value) {
  if (value.find('\\') == std::string::npos) return Printable(value);
  std::string doubled;
  for (const char c : value) {
    if (c == '\\') doubled += '\\';
    doubled += c;
  }
  return Printable(doubled);
}
