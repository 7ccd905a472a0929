#include "lang/Message_Text.h"

#include <atomic>
#include <vector>

#include "lang/Lang.h"

namespace {

std::atomic<const Lang_Catalogue*> Active{nullptr};

const Lang_Catalogue& Built_In() {
  static const Lang_Catalogue cat = [] {
    Lang_Catalogue c;
    Load_Default_Language(c);
    return c;
  }();
  return cat;
}

}  // namespace

void Use_Message_Catalogue(const Lang_Catalogue* cat) { Active = cat; }

std::string Fill_Placeholders(std::string_view text, std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> list(args);
  std::string out;
  out.reserve(text.size() + 32);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto k = static_cast<size_t>(text[i + 1] - '1');
      if (k < list.size()) {
        out += list[k];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string Message_Text(int entry, std::initializer_list<std::string_view> args) {
  const Lang_Catalogue* cat = Active.load();
  if (!cat || cat->Items.empty()) cat = &Built_In();
  return Fill_Placeholders(cat->Text(entry), args);
}
