// Dotted addresses, as the update window reads the remembered one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text/IPv4.h"
#include "core/text/Str_Util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string parts[4];
  if (Split_IP_Address(text, parts))
    for (const std::string& p : parts) {
      // The default 1000 is out of range, so a part that is not a number traps too.
      const int32_t n = Str_To_Int_Def(p, 1000);
      if (n < 0 || n > 255) __builtin_trap();
    }
  // Split_IP_Address must accept whatever Parse_IPv4 accepts; the reverse is not demanded.
  if (Parse_IPv4(text) && !Split_IP_Address(text, parts)) __builtin_trap();
  return 0;
}
