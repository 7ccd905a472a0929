#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/Result.h"
#include "core/dali/DALI_Access.h"
#include "core/params/Par_Gen.h"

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
  std::vector<Message> Notes;
  // The image's bytes, for a comparison of everything the device gets (empty
  // for a configuration not read from an image).
  std::vector<uint8_t> Image = {};
};

// Reads an image back into a configuration; an image of the wrong size or
// with a wrong checksum is refused.
Result<Image_Configuration> Configuration_From_Image(const std::vector<uint8_t>& bytes);

// A configuration's files as the device would get them: built into an image,
// then read back.
Result<Image_Configuration> Configuration_As_Built(const std::string& file_par_gen,
                                                   const std::string& file_dali_access);
