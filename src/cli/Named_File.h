#pragma once

#include <cstddef>
#include <string>

#include "core/image/Image_Import.h"
#include "core/text/Result.h"

// A file the user named, whole: unlike the program's own files, one that is
// not there is a failure too, naming it.
Result<std::string> Read_Named(const std::string& file, size_t limit);

// An image file the user named, read back into a configuration. A damaged
// image is Refused, naming the file; otherwise the reading's failure.
Result<Image_Configuration> Read_Image_File(const std::string& file);
