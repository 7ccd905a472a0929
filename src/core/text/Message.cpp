/*
 * Puts arguments into numbered placeholders in one pass. Both public overloads share the template
 * Fill, and inserted text is not scanned again, so a "%1" inside an argument stays as it is.
 */
#include "core/text/Message.h"

namespace {

template <class List>
std::string Fill(std::string_view text, const List& args) {
  std::string out;
  out.reserve(text.size() + 32);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto k = static_cast<size_t>(text[i + 1] - '1');
      // A placeholder without an argument is copied literally; "%10" is %1 followed by "0".
      if (k < args.size()) {
        out += *(args.begin() + static_cast<std::ptrdiff_t>(k));
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::string Fill_Placeholders(std::string_view text, const std::vector<std::string>& args) { return Fill(text, args); }

std::string Fill_Placeholders(std::string_view text, std::initializer_list<std::string_view> args) {
  return Fill(text, args);
}
