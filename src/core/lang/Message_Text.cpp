#include "core/lang/Message_Text.h"

#include <atomic>
#include <vector>

#include "core/lang/Lang.h"
#include "core/text/Str_Util.h"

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

// A catalogue with zero entries has not been loaded yet, so it counts as unset.
const Lang_Catalogue& In_Use() {
  const Lang_Catalogue* cat = Active.load();
  return !cat || cat->Num_Lang_Str == 0 ? Built_In() : *cat;
}

}  // namespace

void Use_Message_Catalogue(const Lang_Catalogue* cat) { Active = cat; }

std::string Message_Text(int entry, std::initializer_list<std::string_view> args) {
  return Fill_Placeholders(In_Use().Text(entry), args);
}

std::string Text_Of(const Message& message) {
  if (message.Entry() == 0 && message.Args().empty()) return message.Text();
  std::vector<std::string> args;
  args.reserve(message.Args().size());
  // A text put into a sentence comes from outside (a path, a name, a holder's
  // words, the system's reason): shown as one line that cannot steer what shows it.
  for (const Message& a : message.Args())
    args.push_back(a.Entry() == 0 && a.Args().empty() ? Printable(a.Text()) : Text_Of(a));
  return Fill_Placeholders(message.Entry() == 0 ? message.Text() : In_Use().Text(message.Entry()), args);
}

std::string Text_Of(const Outcome& result) { return Text_Of(result.Why()); }
