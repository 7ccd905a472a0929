// Language files: any bytes, any encoding mark, any line ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/lang/Lang.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Loaded once and copied for each input, so no input sees texts left by an earlier one.
  static Lang_Catalogue defaults = [] {
    Lang_Catalogue c;
    Load_Default_Language(c);
    return c;
  }();
  Lang_Catalogue cat = defaults;
  Load_Language_Text(cat, std::string_view(reinterpret_cast<const char*>(data), size));
  // Whatever the input holds, the catalogue must keep its 2000 entries.
  if (cat.Num_Lang_Str != 2000) __builtin_trap();
  for (int n = 0; n < 2000; ++n) (void)cat.Text(n);
  return 0;
}
