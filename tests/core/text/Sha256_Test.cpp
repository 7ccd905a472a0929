#include "core/text/Sha256.h"

#include <cstring>
#include <random>
#include <string>

#include "core/text/Sha256_Blocks.h"

#include <gtest/gtest.h>

namespace {

// The published test vectors, whole and given in pieces of every size around a block.
TEST(Sha256, KnownDigestsWholeAndInPieces) {
  const struct {
    std::string Bytes;
    const char* Hex;
  } vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& v : vectors) {
    EXPECT_EQ(Sha256_Hex(v.Bytes), v.Hex) << v.Bytes.size();
    for (size_t piece : {1u, 55u, 63u, 64u, 65u, 4096u}) {
      Sha256_Stream stream;
      for (size_t at = 0; at < v.Bytes.size(); at += piece) stream.Add(std::string_view(v.Bytes).substr(at, piece));
      EXPECT_EQ(stream.Hex(), v.Hex) << v.Bytes.size() << " in pieces of " << piece;
      stream.Add("abc");  // the stream starts again after its digest
      EXPECT_EQ(stream.Hex(), vectors[1].Hex);
    }
  }
}

// Where the processor has SHA instructions the stream uses them: they must
// leave the state the portable rounds leave, block after block.
TEST(Sha256, ProcessorInstructionsGiveThePortableState) {
  std::mt19937 random(7);
  std::string bytes(64 * 37, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  uint32_t portable[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  uint32_t fast[8];
  std::memcpy(fast, portable, sizeof fast);
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!Sha256_Blocks_Extensions(fast, p, 1)) GTEST_SKIP() << "no SHA instructions here";
  Sha256_Blocks_Portable(portable, p, 1);
  ASSERT_EQ(0, std::memcmp(fast, portable, sizeof fast));
  ASSERT_TRUE(Sha256_Blocks_Extensions(fast, p + 64, 36));
  Sha256_Blocks_Portable(portable, p + 64, 36);
  EXPECT_EQ(0, std::memcmp(fast, portable, sizeof fast));
}

}  // namespace
