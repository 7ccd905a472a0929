#pragma once

#include <cstdint>
#include <vector>

#include "core/dali/DALI_Access.h"
#include "core/params/Par_Gen.h"
#include "core/text/Result.h"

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
