/*
 * Turns bytes into a SHA-256 digest, in one call or piece by piece. The stream hands whole 64-byte
 * blocks to the compression as soon as it has them and keeps the rest for the next call; the
 * digest step pads that rest, compresses it and writes out the state. Each run of blocks is
 * offered to the processor's SHA instructions first and takes the portable rounds when these
 * refuse it. Both ways read the same constant table and leave the state in the same word order.
 */
#include "core/text/Sha256.h"

#include <algorithm>
#include <cstring>

#include "core/text/Sha256_Blocks.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define CX_SHA256_X86 1
#endif

namespace {

constexpr uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01,
    0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc,
    0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
    0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08,
    0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
    0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// N must be 1 to 31: with 0 the left shift would be by 32, which is undefined.
uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void One_Block(uint32_t h[8], const uint8_t* p) {
  uint32_t w[64];
  // The words are big-endian in the message. Shifts build them alike on every processor, and P
  // needs no alignment: bytes 61 62 63 80 give 0x61626380.
  for (int i = 0; i < 16; ++i)
    w[i] = static_cast<uint32_t>(p[4 * i]) << 24 | static_cast<uint32_t>(p[4 * i + 1]) << 16 |
           static_cast<uint32_t>(p[4 * i + 2]) << 8 | p[4 * i + 3];
  // Each further word needs words up to 16 places back, so they are made in rising order; the sums
  // wrap modulo 2^32.
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 = k + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
    const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // Shifted from the back, so that each variable takes its neighbour's old value; e must read d
    // before d is overwritten.
    k = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The block's result is added to the state it started from, which is why the rounds work on
  // copies.
  h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += k;
}

#ifdef CX_SHA256_X86
// The processor's SHA extensions (and SSSE3, SSE4.1 for the shuffles): about
// ten times the portable rounds; asked once.
bool Has_Sha_Extensions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  // Taken out now, because the next query overwrites c.
  const bool ssse3 = (c & (1u << 9)) != 0, sse41 = (c & (1u << 19)) != 0;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return ssse3 && sse41 && (b & (1u << 29)) != 0;
}
#endif

}  // namespace

void Sha256_Blocks_Portable(uint32_t h[8], const uint8_t* p, size_t blocks) {
  for (; blocks > 0; --blocks, p += 64) One_Block(h, p);
}

#ifdef CX_SHA256_X86
// The attribute lets this function alone use these instructions, so nothing may call for them
// before the processor has been asked.
__attribute__((target("sha,ssse3,sse4.1"))) bool Sha256_Blocks_Extensions(uint32_t h[8], const uint8_t* p, size_t blocks) {
  static const bool present = Has_Sha_Extensions();
  if (!present) return false;
  // Reverses the bytes within each 32-bit lane, since the message words are big-endian and the
  // lanes little-endian.
  const __m128i order = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // The state as the instructions hold it: ABEF and CDGH.
  __m128i t = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[0])), 0xB1);
  __m128i s1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[4])), 0x1B);
  __m128i s0 = _mm_alignr_epi8(t, s1, 8);
  s1 = _mm_blend_epi16(s1, t, 0xF0);
  for (; blocks > 0; --blocks, p += 64) {
    const __m128i abef = s0, cdgh = s1;
    __m128i w[16];
    for (int g = 0; g < 16; ++g) {
      // The first four groups are the message itself. Each later one computes four schedule words
      // at once from the four groups before it, by the same formula as One_Block.
      if (g < 4)
        w[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * g)), order);
      else
        w[g] = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w[g - 4], w[g - 3]), _mm_alignr_epi8(w[g - 1], w[g - 2], 4)),
                                    w[g - 1]);
      // Four rounds a group: each instruction does two, with the lower two sums of m, so the
      // shuffle brings the upper two down. After two rounds the old ABEF is the new CDGH, hence
      // the swapped roles of s0 and s1.
      const __m128i m = _mm_add_epi32(w[g], _mm_loadu_si128(reinterpret_cast<const __m128i*>(&K[4 * g])));
      s1 = _mm_sha256rnds2_epu32(s1, s0, m);
      s0 = _mm_sha256rnds2_epu32(s0, s1, _mm_shuffle_epi32(m, 0x0E));
    }
    s0 = _mm_add_epi32(s0, abef);
    s1 = _mm_add_epi32(s1, cdgh);
  }
  // Undoes the rearrangement made before the loop, back to a..d and e..h in memory order.
  t = _mm_shuffle_epi32(s0, 0x1B);
  s1 = _mm_shuffle_epi32(s1, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[0]), _mm_blend_epi16(t, s1, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[4]), _mm_alignr_epi8(s1, t, 8));
  return true;
}
#else
bool Sha256_Blocks_Extensions(uint32_t*, const uint8_t*, size_t) { return false; }
#endif

namespace {

void Blocks(uint32_t h[8], const uint8_t* p, size_t blocks) {
  // A refusal leaves H as it was, so the portable rounds start from the same state.
  if (!Sha256_Blocks_Extensions(h, p, blocks)) Sha256_Blocks_Portable(h, p, blocks);
}

}  // namespace

void Sha256_Stream::Add(std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t n = bytes.size();
  Total_ += n;
  // An earlier rest is completed first: with 60 bytes pending and 10 added, 4 fill the block and 6
  // become the new rest.
  if (Pending_Size_ > 0) {
    const size_t take = std::min(n, sizeof Pending_ - Pending_Size_);
    std::memcpy(Pending_ + Pending_Size_, p, take);
    Pending_Size_ += take;
    p += take;
    n -= take;
    // All input is used up here; going on would set Pending_Size_ to 0 and lose the bytes
    // gathered.
    if (Pending_Size_ < sizeof Pending_) return;
    Blocks(H_, Pending_, 1);
    Pending_Size_ = 0;
  }
  // Whole blocks are read straight from the input, without a copy through Pending_.
  Blocks(H_, p, n / 64);
  p += n / 64 * 64;
  n %= 64;
  if (n > 0) std::memcpy(Pending_, p, n);
  Pending_Size_ = n;
}

std::array<uint8_t, 32> Sha256_Stream::Digest() {
  uint8_t last[128] = {};
  const size_t n = Pending_Size_;
  std::memcpy(last, Pending_, n);
  last[n] = 0x80;
  // The padding takes 9 bytes, 0x80 and an eight-byte length: 55 pending bytes still fit one
  // block, 56 need two.
  const size_t size = n + 9 <= 64 ? 64 : 128;
  const uint64_t bits = Total_ * 8;
  // The message length in bits, big-endian, fills the last eight bytes.
  for (int i = 0; i < 8; ++i) last[size - 1 - static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
  Blocks(H_, last, size / 64);
  std::array<uint8_t, 32> out{};
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) out[static_cast<size_t>(4 * i + j)] = static_cast<uint8_t>(H_[i] >> (24 - 8 * j));
  *this = Sha256_Stream();
  return out;
}

std::string Sha256_Stream::Hex() {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (const uint8_t b : Digest()) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

std::array<uint8_t, 32> Sha256(std::string_view bytes) {
  Sha256_Stream stream;
  stream.Add(bytes);
  return stream.Digest();
}

std::string Sha256_Hex(std::string_view bytes) {
  Sha256_Stream stream;
  stream.Add(bytes);
  return stream.Hex();
}
