/*
 * Table-driven checks of three small text helpers: number parsing with a default, trimming, and
 * comparison that ignores ASCII case.
 */
#include "core/text/Str_Util.h"

#include <gtest/gtest.h>

namespace {

struct Int_Case {
  const char* Text;
  int32_t Expected;  // -7 is the default passed in
};

// Blanks are accepted before a number but not after it. Hexadecimal may start with $, x or 0x and
// obeys the signed 32-bit range: $80000000 is 2147483648, one too many, and is refused, not
// wrapped to a negative number.
const Int_Case Int_Cases[] = {
    {"0", 0},
    {"255", 255},
    {"   42", 42},
    {"+42", 42},
    {"-1", -1},
    {"007", 7},
    {"$FF", 255},
    {"xff", 255},
    {"X10", 16},
    {"0x1A", 26},
    {"0XaB", 171},
    {"-$10", -16},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"$7FFFFFFF", 2147483647},
    // Refused: the default comes back.
    {"", -7},
    {"   ", -7},
    {"10 ", -7},
    {"\t10", -7},
    {"1 0", -7},
    {"12a", -7},
    {"abc", -7},
    {"+", -7},
    {"-", -7},
    {"$", -7},
    {"0x", -7},
    {"$G", -7},
    {"--1", -7},
    {"2147483648", -7},
    {"-2147483649", -7},
    {"$80000000", -7},
    {"99999999999999999999", -7},
    {"1.5", -7},
    {"1e3", -7},
};

TEST(Str_To_Int_Def, Table) {
  for (const auto& c : Int_Cases) EXPECT_EQ(Str_To_Int_Def(c.Text, -7), c.Expected) << "text \"" << c.Text << "\"";
}

// Where char is signed, bytes above 127 are negative, so a plain comparison with 32 would wrongly
// strip the UTF-8 bytes in the last check.
TEST(Trim, RemovesBlanksAndControlsAtBothEndsOnly) {
  EXPECT_EQ(Trim(" \t\r\n a b \x01\x1f "), "a b");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim(" \t "), "");
  // Bytes above 32 (UTF-8 sequences) stay.
  EXPECT_EQ(Trim("\xC2\xB6x\xC2\xB6"), "\xC2\xB6x\xC2\xB6");
}

TEST(Same_Text_Ascii_Ci, IgnoresCaseOfAsciiLettersOnly) {
  EXPECT_TRUE(Same_Text_Ascii_Ci("Plant1", "pLANT1"));
  EXPECT_FALSE(Same_Text_Ascii_Ci("Plant1", "Plant2"));
  // A prefix is not a match; the lengths must agree.
  EXPECT_FALSE(Same_Text_Ascii_Ci("Plant", "Plant1"));
  // Non-ASCII letters are compared exactly: "É" is not "é".
  EXPECT_FALSE(Same_Text_Ascii_Ci("\xC3\x89", "\xC3\xA9"));
}

}  // namespace
