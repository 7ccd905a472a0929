#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the fuzz input to a file of that name in a private folder and returns its path.
std::string Fuzz_File(const char* name, const uint8_t* data, size_t size);
