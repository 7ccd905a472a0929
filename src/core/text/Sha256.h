#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// SHA-256 (FIPS 180-4): what a file's bytes were, to tell whether they changed
// and to name an image in the update record.
std::array<uint8_t, 32> Sha256(std::string_view bytes);
// The same as 64 lower-case hexadecimal digits.
std::string Sha256_Hex(std::string_view bytes);
