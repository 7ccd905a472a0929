#pragma once

#include <string>
#include <vector>

#include "core/image/Image_Import.h"

// One value that differs between two configurations.
struct Configuration_Difference {
  std::string Name;  // the element of ParGen.xml or DALI_Access.xml
  std::string A;
  std::string B;
};
// Every parameter in the editor's order, then every device, that differs; then,
// where both hold their image, every other field of it (by its name, or the
// byte's offset) whose bytes differ: what the files cannot say differs too.
std::vector<Configuration_Difference> Compare_Configurations(const Image_Configuration& a, const Image_Configuration& b);
