/*
 * Delivers a command's text either to stdout or to a file.
 */
#include "cli/Output_File.h"

#include <iostream>

#include "core/system/Atomic_File.h"
#include "core/system/Paths.h"

Ending Write_Output(const std::string& out_file, const std::string& text) {
  if (out_file.empty()) {
    // Written as it is: the text must bring its own last newline.
    std::cout << text;
    return Ending::Done();
  }
  const Result<> saved = Atomic_Write(To_Path(out_file), text);
  if (!saved.Ok()) return Ending::Of(saved);
  // Reached only after the write succeeded, so a printed name means a saved file.
  std::cout << out_file << "\n";
  return Ending::Done();
}
