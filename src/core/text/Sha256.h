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

// The same of bytes given piece by piece (a file as it is written).
class Sha256_Stream {
 public:
  void Add(std::string_view bytes);
  // Of every byte added; the stream starts again after it.
  std::array<uint8_t, 32> Digest();
  std::string Hex();

 private:
  uint32_t H_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  uint8_t Pending_[64] = {};
  size_t Pending_Size_ = 0;
  uint64_t Total_ = 0;
};
