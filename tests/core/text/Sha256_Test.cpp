#include "core/text/Sha256.h"

#include <string>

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

}  // namespace
