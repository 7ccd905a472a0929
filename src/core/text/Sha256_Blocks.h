#pragma once

#include <cstddef>
#include <cstdint>

// SHA-256's compression of Blocks whole 64-byte blocks at P into the state H,
// two ways: the portable rounds, and the processor's SHA instructions where it
// has them (false, H untouched, where it has not). Sha256_Stream takes the
// second where it can; both give the same state.
void Sha256_Blocks_Portable(uint32_t h[8], const uint8_t* p, size_t blocks);
bool Sha256_Blocks_Extensions(uint32_t h[8], const uint8_t* p, size_t blocks);
