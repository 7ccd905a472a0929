// Version texts and the server's answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/options/Version_Check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int v = Conv_Version(text);
  // The result must lie between -1 and 9999.
  if (v < -1 || v > 9999) __builtin_trap();
  // The result is ignored: this call only has to survive the input.
  Newer_Version_In_Reply(text, "1.100");
  return 0;
}
