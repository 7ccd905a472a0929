// Text to integer: anything accepted must read back as the same number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text/Str_Util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int32_t a = Str_To_Int_Def(text, -7);
  const int32_t b = Str_To_Int_Def(text, 7);
  if (a != b) {
    // Only a refused text may give the two defaults.
    if (a != -7 || b != 7) __builtin_trap();
  } else if (Str_To_Int_Def(std::to_string(a), a == 0 ? 1 : 0) != a) {
    __builtin_trap();
  }
  return 0;
}
