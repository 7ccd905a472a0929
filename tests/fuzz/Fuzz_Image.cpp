// ParGen.xml and DALI_Access.xml through the image builder: the input is split
// at its first NUL byte into the two files.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Fuzz_Files.h"
#include "core/dali/DALI_Access.h"
#include "core/image/Image_Builder.h"
#include "core/params/Par_Gen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t first = nul ? static_cast<size_t>(nul - data) : size;
  const std::string par_gen = Fuzz_File("ParGen.xml", data, first);
  const std::string dali = nul ? Fuzz_File("DALI_Access.xml", nul + 1, size - first - 1) : Fuzz_File("DALI_Access.xml", data, 0);
  Image_Builder b;
  if (b.Build_Bin(par_gen, dali).Ok()) {
    const std::vector<uint8_t> img = b.Image();
    if (img.size() != static_cast<size_t>(Image_Size) || !Describe_Image(img).Checksum_Ok) __builtin_trap();
  }
  (void)Read_Par_Gen(par_gen);
  (void)Read_DALI_Selection(dali);
  (void)Read_Par_Gen_As_Edited(par_gen, dali);
  return 0;
}
