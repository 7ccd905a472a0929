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

// What a command states about a configuration's parameters, so that what it
// says is what the device gets: ParGen.xml as the editor shows it where the file
// has the element, and the value the image takes where it has not (the block's
// own values when there is no file at all). The input size is the builder's
// (none without the file), the output size follows DALI_Access.xml. Values
// written back into ParGen.xml take Par_Gen_As_Written. The selection and the
// image come from the same reading, so no caller reads the files again.
struct Stated_Par_Gen {
  Par_Gen_Texts Values;
  bool Has_File = false;  // ParGen.xml is there: without it the image carries no parameters
  // The first failure of reading either file; a value in ParGen.xml that the
  // editor would refuse is Refused, naming the file and the element, as the
  // image builder refuses it.
  Result<> Status = Result<>::Success();
  DALI_Selection Selection{};
  std::vector<uint8_t> Image = {};  // the image the files give now
  // ParGen.xml's values as they are in the file (the image's where an element
  // is missing): what a change of some values keeps of the others.
  Par_Gen_Texts Stored = {};
};
Stated_Par_Gen Read_Stated_Par_Gen(const std::string& file_par_gen, const std::string& file_dali_access);

// Values as they go into ParGen.xml: the input size the image will then hold.
Par_Gen_Texts Par_Gen_As_Written(Par_Gen_Texts values);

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
