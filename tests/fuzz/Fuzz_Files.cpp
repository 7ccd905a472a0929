/*
 * Puts each fuzz input on disk, overwriting the file of that name; the folder is made once and
 * carries the process id, so parallel fuzzers stay apart.
 */
#include "Fuzz_Files.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

std::string Fuzz_File(const char* name, const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    const auto d = std::filesystem::temp_directory_path() / ("cx40215-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
  }();
  const std::string path = dir + "/" + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}
