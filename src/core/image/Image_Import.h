#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Result.h"
#include "dali/DALI_Access.h"
#include "params/Par_Gen.h"

// A configuration as an image holds it: the parameter set as the editor writes
// it and every device's selection and options. Building these files gives the
// same image again, byte for byte.
struct Image_Configuration {
  Par_Gen_Texts Values;
  DALI_Settings Devices{};
  // False for an image built without ParGen.xml (its input size is then 0 and
  // its other fields keep the block's own defaults): such a configuration has no
  // parameter file, and writing one would change the image.
  bool Has_Par_Gen = true;
  // What the image holds that the files cannot, or the files hold that the image
  // does not (the gateway address of an image with the gateway off, say).
  std::vector<std::string> Notes;
};

// Reads an image back into a configuration; an image of the wrong size or
// with a wrong checksum is refused.
Read_Of<Image_Configuration> Configuration_From_Image(const std::vector<uint8_t>& bytes);

// A configuration's files as the device would get them: built into an image,
// then read back.
Read_Of<Image_Configuration> Configuration_As_Built(const std::string& file_par_gen,
                                                    const std::string& file_dali_access);

// One value that differs between two configurations.
struct Configuration_Difference {
  std::string Name;  // the element of ParGen.xml or DALI_Access.xml
  std::string A;
  std::string B;
};
// Every parameter in the editor's order, then every device, that differs.
std::vector<Configuration_Difference> Compare_Configurations(const Image_Configuration& a, const Image_Configuration& b);
