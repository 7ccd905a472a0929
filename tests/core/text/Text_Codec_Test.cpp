#include "core/text/Text_Codec.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, DecodesTheHighRangeAndKeepsUnassignedBytes) {
  EXPECT_EQ(Cp1252_To_Utf8("caf\xE9 \x80 \x9F"), "caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8");
  // 0x81 has no character: it becomes U+0081 and survives the round trip.
  EXPECT_EQ(Utf8_To_Cp1252(Cp1252_To_Utf8("\x81\x8D")), "\x81\x8D");
}

TEST(Cp1252, RoundTripsEveryByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8_To_Cp1252(Cp1252_To_Utf8(all)), all);
}

TEST(Cp1252, UnmappableCharactersAndBrokenUtf8BecomeQuestionMarks) {
  EXPECT_EQ(Utf8_To_Cp1252("\xE4\xB8\xAD|\xC3|\xF0\x9F\x98\x80"), "?|?|?");
}

TEST(Decode_Text_File, ByteOrderMarkSelectsTheEncoding) {
  EXPECT_EQ(Decode_Text_File("\xEF\xBB\xBF\xC2\xB6x"), "\xC2\xB6x");
  EXPECT_EQ(Decode_Text_File(std::string("\xFF\xFE\xB6\x00x\x00", 6)), "\xC2\xB6x");
  EXPECT_EQ(Decode_Text_File(std::string("\xFE\xFF\x00\xB6\x00x", 6)), "\xC2\xB6x");
  // A surrogate pair in UTF-16 LE.
  EXPECT_EQ(Decode_Text_File(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)), "\xF0\x9F\x98\x80");
  // No mark: Windows-1252.
  EXPECT_EQ(Decode_Text_File("\xB6x"), "\xC2\xB6x");
}

}  // namespace
